// Form state of the task editor and every change its controls make, as pure functions of the
// form, the stored rows, the calendar rules and today's date ("YYYY-MM-DD" texts throughout).
import type { Dependency, Project, Task, TaskStatus, TaskStepType } from '../data/types';
import {
  dateEntryProblem,
  isDateInEntryRange,
  isoDiff,
  MAX_ENTRY_YEAR,
  measureEntryProblem,
  numberOrNull,
  parseOffDays,
  serializeOffDays,
  shiftIso,
  taskKind,
  type CalendarRules,
} from '../rules';
import { fsPredecessorLinks } from '../schedule/dependencyRules';
import { indexLinks, isFs, linksOf } from '../schedule/fsLinks';
import { addWorkingIso, countWorkingIso, isIsoDate, nextWorkingIso } from '../schedule/isoDays';
import { daysFromRate, parsePositiveNumber } from '../schedule/rateArithmetic';
import type { LinkChanges, TaskPatch } from '../schedule/projectStore';
import type { ProductivityRate } from '../data/types';

export type RowMode = 'keep' | 'split';

export interface TaskEditorForm {
  name: string;
  barText: string;
  rowMode: RowMode;
  offDays: ReadonlySet<string>;
  description: string;
  plannedStart: string;
  plannedEnd: string;
  duration: string;
  status: TaskStatus;
  actualStart: string;
  actualEnd: string;
  kind: TaskStepType;
  leadDays: string;
  /** 0..1 */
  progress: number;
  completedQuantity: string;
  assignee: string;
  quantity: string;
  unit: string;
  cost: string;
  workersPerDay: string;
  rateId: number | null;
  /** Ids of the FS predecessors, in the order chosen. */
  predecessors: string[];
  /** The actual end was filled in by the completion rule (shows the note until edited). */
  autoEnd: boolean;
}

export const TASK_STATUS_OPTIONS: ReadonlyArray<{ value: TaskStatus; label: string }> = [
  { value: 'pending', label: '未着手' },
  { value: 'active', label: '進行中' },
  { value: 'completed', label: '完了' },
  { value: 'delayed', label: '遅延' },
];

export const STEP_TYPE_OPTIONS: ReadonlyArray<{ value: TaskStepType; label: string }> = [
  { value: 'work', label: '作業' },
  { value: 'inspection', label: '検査' },
  { value: 'application', label: '申請・届出' },
  { value: 'curing', label: '養生' },
  { value: 'note', label: '調整・注記（工事外）' },
];

export const NAME_REQUIRED = '作業名を入力してください。';
export const END_BEFORE_START = '終了日は開始日以降の日付にしてください。';
export const ACTUAL_END_BEFORE_START = '実績終了日は実績開始日以降の日付にしてください。';
export const PLANNED_PAIR = '開始日と終了日は、両方入れるか両方空欄にしてください。';
export const DURATION_TOO_LONG = `日数が長すぎます。終了日が${MAX_ENTRY_YEAR}年12月31日を過ぎます。`;

/** The duration message when n working days from start end past 2200, else null. */
export function durationProblem(start: string, n: number, rules: CalendarRules): string | null {
  return isDateInEntryRange(start) && !isDateInEntryRange(addWorkingIso(start, n, rules)) ? DURATION_TOO_LONG : null;
}

const text = (value: number | null | undefined) => (value == null ? '' : String(value));
const clamp01 = (value: number) => Math.min(Math.max(value, 0), 1);

/** Month "/" day without leading zeros; "日付なし" for no date. */
export function shortDateLabel(iso: string | null | undefined): string {
  if (!iso) return '日付なし';
  const [, month, day] = iso.split('-');
  return `${Number(month)}/${Number(day)}`;
}

/** A whole number of at least 1, else null. */
export function wholeDays(value: string): number | null {
  const n = numberOrNull(value);
  return n !== null && Number.isInteger(n) && n >= 1 ? n : null;
}

/** Where a new task of the section starts: the first working day after its latest planned end. */
export function defaultStart(sectionTasks: readonly Task[], project: Pick<Project, 'start_date'> | null, rules: CalendarRules, today: string): string {
  let latest: string | null = null;
  for (const t of sectionTasks) if (t.planned_end && (latest === null || t.planned_end > latest)) latest = t.planned_end;
  if (latest !== null) return nextWorkingIso(shiftIso(latest, 1), rules);
  return project?.start_date || today;
}

export function initialForm(task: Task | null, links: readonly Dependency[], start: string): TaskEditorForm {
  if (!task) {
    return {
      name: '',
      barText: '',
      rowMode: 'keep',
      offDays: new Set(),
      description: '',
      plannedStart: start,
      plannedEnd: start,
      duration: '1',
      status: 'pending',
      actualStart: '',
      actualEnd: '',
      kind: 'work',
      leadDays: '0',
      progress: 0,
      completedQuantity: '',
      assignee: '',
      quantity: '',
      unit: '',
      cost: '',
      workersPerDay: '',
      rateId: null,
      predecessors: [],
      autoEnd: false,
    };
  }
  return {
    name: task.name,
    barText: task.bar_text ?? '',
    rowMode: 'keep',
    offDays: parseOffDays(task),
    description: task.description ?? '',
    plannedStart: task.planned_start ?? '',
    plannedEnd: task.planned_end ?? '',
    duration: text(task.duration_days),
    status: task.status,
    actualStart: task.actual_start ?? '',
    actualEnd: task.actual_end ?? '',
    kind: taskKind(task),
    leadDays: String(task.lead_days ?? 0),
    progress: task.progress ?? 0,
    completedQuantity: text(task.completed_quantity),
    assignee: task.assignee ?? '',
    quantity: text(task.quantity),
    unit: task.quantity_unit ?? '',
    cost: text(task.cost),
    workersPerDay: text(task.workers_per_day),
    rateId: task.productivity_id,
    predecessors: fsPredecessorLinks(links, task.id).map((l) => l.predecessor_id),
    autoEnd: false,
  };
}

// ---- dates ----

function endFromDuration(form: TaskEditorForm, rules: CalendarRules): TaskEditorForm {
  const n = wholeDays(form.duration);
  if (!isIsoDate(form.plannedStart) || n === null) return form;
  return { ...form, plannedEnd: addWorkingIso(form.plannedStart, n, rules) };
}

export function setPlannedStart(form: TaskEditorForm, value: string, rules: CalendarRules): TaskEditorForm {
  return endFromDuration({ ...form, plannedStart: value }, rules);
}

export function setDuration(form: TaskEditorForm, value: string, rules: CalendarRules): TaskEditorForm {
  return endFromDuration({ ...form, duration: value }, rules);
}

export function setPlannedEnd(form: TaskEditorForm, value: string, rules: CalendarRules): TaskEditorForm {
  const next = { ...form, plannedEnd: value };
  if (!isIsoDate(form.plannedStart) || !isIsoDate(value)) return next;
  return { ...next, duration: String(Math.max(1, countWorkingIso(form.plannedStart, value, rules))) };
}

/** The predecessor picker's "開始日を … に合わせる": the end follows from the duration (1 when empty). */
export function alignStart(form: TaskEditorForm, start: string, rules: CalendarRules): TaskEditorForm {
  const duration = form.duration.trim() === '' ? '1' : form.duration;
  return endFromDuration({ ...form, plannedStart: start, duration }, rules);
}

/** "日数 ← 数量": the duration from the quantity at one crew of the rate, never below 1. */
export function durationFromRate(form: TaskEditorForm, rate: ProductivityRate | undefined, rules: CalendarRules): TaskEditorForm {
  const quantity = numberOrNull(form.quantity);
  if (!rate || quantity === null || quantity <= 0) return form;
  const days = Math.max(1, daysFromRate(quantity, rate, 1));
  return endFromDuration({ ...form, duration: String(days), unit: rate.unit }, rules);
}

/** The off-day picker shows the span's days when it is 2 to 93 days long. */
export function offDayPickerDays(form: TaskEditorForm): string[] {
  if (form.kind === 'note' || !isIsoDate(form.plannedStart) || !isIsoDate(form.plannedEnd)) return [];
  const span = isoDiff(form.plannedStart, form.plannedEnd);
  if (span < 1 || span > 92) return [];
  return Array.from({ length: span + 1 }, (_, i) => shiftIso(form.plannedStart, i));
}

export function toggleOffDaySet(form: TaskEditorForm, day: string): TaskEditorForm {
  const offDays = new Set(form.offDays);
  if (offDays.has(day)) offDays.delete(day);
  else offDays.add(day);
  return { ...form, offDays };
}

// ---- progress and status ----

/** Completion: an empty actual start takes the planned start (else today); an empty end the later of today and it. */
function complete(form: TaskEditorForm, today: string): TaskEditorForm {
  const actualStart = form.actualStart || form.plannedStart || today;
  if (form.actualEnd) return { ...form, status: 'completed', actualStart };
  const actualEnd = actualStart > today ? actualStart : today;
  return { ...form, status: 'completed', actualStart, actualEnd, autoEnd: true };
}

function followProgress(form: TaskEditorForm, today: string): TaskEditorForm {
  if (form.progress >= 1 && form.status !== 'completed') return complete(form, today);
  if (form.progress > 0 && form.progress < 1 && form.status === 'pending') return { ...form, status: 'active' };
  return form;
}

export function setStatus(form: TaskEditorForm, status: TaskStatus, today: string): TaskEditorForm {
  if (status === 'completed') return complete(form, today);
  return { ...form, status };
}

export function setCompletedQuantity(form: TaskEditorForm, value: string, today: string): TaskEditorForm {
  const next = { ...form, completedQuantity: value };
  const quantity = numberOrNull(form.quantity);
  const done = numberOrNull(value);
  if (quantity === null || quantity <= 0 || done === null) return next;
  return followProgress({ ...next, progress: clamp01(done / quantity) }, today);
}

/** "📅 経過日数から": calendar days since the planned start over the duration. */
export function progressFromElapsed(form: TaskEditorForm, today: string): TaskEditorForm {
  const n = numberOrNull(form.duration);
  if (!isIsoDate(form.plannedStart) || n === null || !Number.isInteger(n) || n <= 0) return form;
  const elapsed = isoDiff(form.plannedStart, today) + 1;
  return followProgress({ ...form, progress: clamp01(elapsed / n) }, today);
}

export function setActualEnd(form: TaskEditorForm, value: string): TaskEditorForm {
  return { ...form, actualEnd: value, autoEnd: false };
}

// ---- name and row ----

/** Tasks of the same section with the same name, the task itself included. */
export function rowBarCount(task: Task | null, sectionTasks: readonly Task[]): number {
  if (!task) return 0;
  let count = 0;
  for (const t of sectionTasks) if (t.name === task.name) count += 1;
  return count;
}

export interface BarNaming {
  name: string;
  bar_text: string | null;
  /** The bar moves into a row of its own (or another row of that name). */
  splits: boolean;
}

export function resolveBarNaming(form: Pick<TaskEditorForm, 'name' | 'barText' | 'rowMode'>, task: Task | null, barCount: number): BarNaming {
  const name = form.name.trim();
  const barText = form.barText.trim();
  const barTextFor = (resolved: string) => (barText !== '' && barText !== resolved ? barText : null);
  if (task && barCount >= 2) {
    if (form.rowMode === 'keep') return { name: task.name, bar_text: barTextFor(task.name), splits: false };
    const resolved = name || task.name;
    return { name: resolved, bar_text: null, splits: resolved !== task.name };
  }
  return { name, bar_text: barTextFor(name), splits: false };
}

const bySortOrder = (a: Task, b: Task) => a.sort_order - b.sort_order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

/**
 * Sort orders that put a bar split off its row right below that row: after the row's first
 * bar, or, when it was the first bar itself, after the bar that now leads the row.
 */
export function splitRowOrder(sectionTasks: readonly Task[], taskId: string, oldName: string, newName: string): TaskPatch[] {
  if (newName === oldName) return [];
  const ordered = [...sectionTasks].sort(bySortOrder);
  if (ordered.filter((t) => t.name === oldName).length < 2) return [];
  if (ordered.some((t) => t.id !== taskId && t.name === newName)) return [];
  const index = ordered.findIndex((t) => t.id === taskId);
  if (index < 0) return [];
  const [split] = ordered.splice(index, 1);
  const firstOfRow = ordered.findIndex((t) => t.name === oldName);
  if (firstOfRow > index) {
    // The split bar led the row: its next bar moves up into the row's place.
    const [next] = ordered.splice(firstOfRow, 1);
    ordered.splice(index, 0, next, split);
  } else {
    ordered.splice(firstOfRow + 1, 0, split);
  }
  const patches: TaskPatch[] = [];
  ordered.forEach((t, i) => {
    if (t.sort_order !== i + 1) patches.push({ id: t.id, patch: { sort_order: i + 1 } });
  });
  return patches;
}

// ---- save ----

export function validateTaskForm(form: TaskEditorForm, rules: CalendarRules): string | null {
  if (form.name.trim() === '') return NAME_REQUIRED;
  // A duration that runs past the range leaves no end to show: say so before the empty end.
  const days = wholeDays(form.duration);
  const tooLong = days === null ? null : durationProblem(form.plannedStart, days, rules);
  if (tooLong !== null) return tooLong;
  const outOfRange =
    dateEntryProblem('開始日', form.plannedStart) ??
    dateEntryProblem('終了日', form.plannedEnd) ??
    dateEntryProblem('実績開始日', form.actualStart) ??
    dateEntryProblem('実績終了日', form.actualEnd);
  if (outOfRange !== null) return outOfRange;
  if ((form.plannedStart === '') !== (form.plannedEnd === '')) return PLANNED_PAIR;
  const badQuantity = measureEntryProblem(form.quantity) ?? measureEntryProblem(form.completedQuantity);
  if (badQuantity !== null) return badQuantity;
  if (form.plannedStart && form.plannedEnd && form.plannedEnd < form.plannedStart) return END_BEFORE_START;
  if (form.actualStart && form.actualEnd && form.actualEnd < form.actualStart) return ACTUAL_END_BEFORE_START;
  return null;
}

const trimmedOrNull = (value: string) => {
  const t = value.trim();
  return t === '' ? null : t;
};

function leadDaysOf(value: string): number {
  const n = numberOrNull(value);
  return n !== null && n >= 0 ? Math.floor(n) : 0;
}

/**
 * The columns that a save writes. A duration the user left as it was keeps its stored value,
 * so a fractional length (0.5 day) survives opening and saving.
 */
export function taskPatchOf(form: TaskEditorForm, task: Task | null, naming: BarNaming, initialDuration: string): Partial<Task> {
  const plannedStart = form.plannedStart || null;
  const plannedEnd = form.plannedEnd || null;
  const untouched = task !== null && form.duration === initialDuration;
  const stepTypePrev =
    form.kind === 'note' ? (task ? (task.step_type === 'note' ? task.step_type_prev : task.step_type) : null) : null;
  return {
    name: naming.name,
    bar_text: naming.bar_text,
    off_days: serializeOffDays(form.offDays, plannedStart, plannedEnd),
    description: trimmedOrNull(form.description),
    planned_start: plannedStart,
    planned_end: plannedEnd,
    duration_days: untouched ? task.duration_days : wholeDays(form.duration),
    status: form.status,
    actual_start: form.actualStart || null,
    actual_end: form.actualEnd || null,
    step_type: form.kind,
    step_type_prev: stepTypePrev,
    lead_days: form.kind === 'application' ? leadDaysOf(form.leadDays) : 0,
    progress: form.progress,
    completed_quantity: numberOrNull(form.completedQuantity),
    cost: numberOrNull(form.cost),
    assignee: trimmedOrNull(form.assignee),
    quantity_unit: trimmedOrNull(form.unit),
    quantity: numberOrNull(form.quantity),
    workers_per_day: parsePositiveNumber(form.workersPerDay),
    productivity_id: form.rateId,
  };
}

/** Links to add and remove so that the task's FS predecessors are exactly the chosen ones. */
export function predecessorChanges(form: Pick<TaskEditorForm, 'kind' | 'predecessors'>, taskId: string | null, links: readonly Dependency[]): {
  addFrom: string[];
  removeIds: string[];
} {
  if (form.kind === 'note') return { addFrom: [], removeIds: [] };
  // The link index the predecessor picker built for the same list answers without a scan.
  const current = taskId ? linksOf(indexLinks(links).into, taskId).filter(isFs) : [];
  const chosen = new Set(form.predecessors);
  const linked = new Set(current.map((l) => l.predecessor_id));
  return {
    addFrom: form.predecessors.filter((id) => !linked.has(id)),
    removeIds: current.filter((l) => !chosen.has(l.predecessor_id)).map((l) => l.id),
  };
}

export function linkChangesFor(changes: { addFrom: string[]; removeIds: string[] }, successorId: string): LinkChanges {
  return {
    add: changes.addFrom.map((predecessor_id) => ({ predecessor_id, successor_id: successorId })),
    removeIds: changes.removeIds,
  };
}

/** The sort order of a new task: after the highest of its section. */
export function nextSortOrder(sectionTasks: readonly Task[]): number {
  let highest = 0;
  for (const t of sectionTasks) if (t.sort_order > highest) highest = t.sort_order;
  return highest + 1;
}

/** The fields a new row cannot take at insert; written right after it when the form holds any. */
export function followUpFields(patch: Partial<Task>): Partial<Task> | null {
  const fields = {
    status: patch.status,
    progress: patch.progress,
    actual_start: patch.actual_start,
    actual_end: patch.actual_end,
    completed_quantity: patch.completed_quantity,
  };
  const needed =
    fields.status !== 'pending' ||
    (fields.progress ?? 0) > 0 ||
    !!fields.actual_start ||
    !!fields.actual_end ||
    fields.completed_quantity != null;
  return needed ? fields : null;
}
