// Form state of the actual-progress dialog and every change its controls make, as pure
// functions of the form, the task as stored and today's date ("YYYY-MM-DD" texts throughout).
import type { Task, TaskStatus } from '../data/types';
import { dateEntryProblem, diffDays, measureEntryProblem, numberOrNull, parseIsoDate, shiftIso } from '../rules';

export interface ActualsForm {
  actualStart: string;
  actualEnd: string;
  /** 0..1 */
  progress: number;
  completedQuantity: string;
  status: TaskStatus;
  memo: string;
  /** The actual end was filled in by the completion rule (shows the note until edited). */
  autoEnd: boolean;
}

/** The stored fields the dialog reads beyond the form itself. */
export type ActualsTask = Pick<
  Task,
  | 'planned_start'
  | 'planned_end'
  | 'duration_days'
  | 'actual_start'
  | 'actual_end'
  | 'progress'
  | 'completed_quantity'
  | 'status'
  | 'description'
  | 'quantity'
>;

export const STATUS_BUTTONS: ReadonlyArray<{ value: TaskStatus; label: string }> = [
  { value: 'pending', label: '未着手' },
  { value: 'active', label: '進行中' },
  { value: 'completed', label: '完了' },
  { value: 'delayed', label: '遅延' },
];

export const ACTUAL_END_BEFORE_START = '実績終了日は実績開始日以降の日付にしてください。';

export function initialActualsForm(task: ActualsTask): ActualsForm {
  return {
    actualStart: task.actual_start ?? '',
    actualEnd: task.actual_end ?? '',
    progress: task.progress ?? 0,
    completedQuantity: task.completed_quantity == null ? '' : String(task.completed_quantity),
    status: task.status,
    memo: task.description ?? '',
    autoEnd: false,
  };
}

/** Calendar days from `from` to `to`, both ends counted. */
export function inclusiveDays(from: string, to: string): number {
  return diffDays(parseIsoDate(from), parseIsoDate(to), true);
}

export function dayBefore(today: string): string {
  return shiftIso(today, -1);
}

const clamp01 = (value: number) => Math.min(Math.max(value, 0), 1);

/**
 * Completion: an empty actual start takes the planned start (else today); an empty actual end
 * takes the later of today and that start, and the note tells the user it was filled in.
 */
function complete(form: ActualsForm, task: ActualsTask, today: string): ActualsForm {
  const actualStart = form.actualStart || task.planned_start || today;
  if (form.actualEnd) return { ...form, status: 'completed', actualStart };
  const actualEnd = actualStart > today ? actualStart : today;
  return { ...form, status: 'completed', actualStart, actualEnd, autoEnd: true };
}

/** Status steps after a new progress: full completes, partial starts a pending task. */
function followProgress(form: ActualsForm, task: ActualsTask, today: string): ActualsForm {
  if (form.progress >= 1 && form.status !== 'completed') return complete(form, task, today);
  if (form.progress > 0 && form.progress < 1 && form.status === 'pending') return { ...form, status: 'active' };
  return form;
}

/** "▶ 本日作業開始" */
export function startToday(form: ActualsForm, today: string): ActualsForm {
  return {
    ...form,
    actualStart: today,
    status: form.status === 'pending' ? 'active' : form.status,
    progress: form.progress === 0 ? 0.05 : form.progress,
  };
}

/** A start that would lie after the end it is completed on becomes that end. */
const notAfter = (start: string, end: string) => (start > end ? end : start);

/** "✓ 本日完了" */
export function finishToday(form: ActualsForm, task: ActualsTask, today: string): ActualsForm {
  return {
    ...form,
    actualStart: notAfter(form.actualStart || task.planned_start || today, today),
    actualEnd: today,
    progress: 1,
    status: 'completed',
    autoEnd: false,
  };
}

/** "✓ この日で完了": completes on the actual end already entered. */
export function finishOnActualEnd(form: ActualsForm, task: ActualsTask): ActualsForm {
  if (!form.actualEnd) return form;
  return {
    ...form,
    actualStart: notAfter(form.actualStart || task.planned_start || form.actualEnd, form.actualEnd),
    progress: 1,
    status: 'completed',
    autoEnd: false,
  };
}

/** "↺ 進捗リセット" */
export function resetProgress(form: ActualsForm): ActualsForm {
  return { ...form, actualStart: '', actualEnd: '', completedQuantity: '', progress: 0, status: 'pending', autoEnd: false };
}

/** Typing in the end field, or "今日"/"昨日": the end is the user's own from now on. */
export function setActualEnd(form: ActualsForm, value: string): ActualsForm {
  return { ...form, actualEnd: value, autoEnd: false };
}

/** Length of the planned work in calendar days for the elapsed-days estimate; 0 when unknown. */
export function plannedLength(task: ActualsTask): number {
  if (task.duration_days != null && task.duration_days > 0) return task.duration_days;
  if (task.planned_start && task.planned_end) return Math.max(inclusiveDays(task.planned_start, task.planned_end), 0);
  return 0;
}

/** "📅 経過日数から": elapsed days since the stored actual (else planned) start over the length. */
export function progressFromElapsed(form: ActualsForm, task: ActualsTask, today: string): ActualsForm {
  const base = task.actual_start || task.planned_start;
  const length = plannedLength(task);
  if (!base || length <= 0) return form;
  const progress = clamp01(inclusiveDays(base, today) / length);
  return followProgress({ ...form, progress }, task, today);
}

/** The completed-quantity input: progress follows the share of the stored quantity. */
export function setCompletedQuantity(form: ActualsForm, task: ActualsTask, text: string, today: string): ActualsForm {
  const next = { ...form, completedQuantity: text };
  const done = numberOrNull(text);
  if (task.quantity == null || !(task.quantity > 0) || done === null) return next;
  return followProgress({ ...next, progress: clamp01(done / task.quantity) }, task, today);
}

/** The slider and the percent buttons. */
export function setProgressPercent(form: ActualsForm, task: ActualsTask, percent: number, today: string): ActualsForm {
  return followProgress({ ...form, progress: clamp01(percent / 100) }, task, today);
}

/** A status button; "完了" also fills the missing actual dates. */
export function setStatus(form: ActualsForm, task: ActualsTask, status: TaskStatus, today: string): ActualsForm {
  if (status === 'completed') return complete(form, task, today);
  return { ...form, status };
}

/** The error text that stops a save, or null. */
export function validateActuals(form: ActualsForm): string | null {
  const outOfRange = dateEntryProblem('実績開始日', form.actualStart) ?? dateEntryProblem('実績終了日', form.actualEnd);
  if (outOfRange !== null) return outOfRange;
  const badQuantity = measureEntryProblem(form.completedQuantity);
  if (badQuantity !== null) return badQuantity;
  if (form.actualStart && form.actualEnd && form.actualEnd < form.actualStart) return ACTUAL_END_BEFORE_START;
  return null;
}

/** The memo as stored: trimmed, null when nothing is left. */
export function memoDescription(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

export type ActualsPatch = Pick<
  Task,
  'actual_start' | 'actual_end' | 'progress' | 'status' | 'completed_quantity' | 'description'
>;

export function actualsPatch(form: ActualsForm): ActualsPatch {
  return {
    actual_start: form.actualStart || null,
    actual_end: form.actualEnd || null,
    progress: form.progress,
    status: form.status,
    completed_quantity: numberOrNull(form.completedQuantity),
    description: memoDescription(form.memo),
  };
}

export interface SpanSummary {
  /** null when a planned date is missing ("未設定"). */
  planned: { start: string; end: string; durationDays: number | null } | null;
  /** Only with both actual dates, the end not before the start. */
  actual: { start: string; end: string; days: number } | null;
  /** Actual minus planned calendar days; null without a valid planned span. */
  difference: number | null;
}

export function spanSummary(task: ActualsTask, form: Pick<ActualsForm, 'actualStart' | 'actualEnd'>): SpanSummary {
  const planned =
    task.planned_start && task.planned_end
      ? { start: task.planned_start, end: task.planned_end, durationDays: task.duration_days }
      : null;
  const actual =
    form.actualStart && form.actualEnd && form.actualEnd >= form.actualStart
      ? { start: form.actualStart, end: form.actualEnd, days: inclusiveDays(form.actualStart, form.actualEnd) }
      : null;
  const plannedValid = planned !== null && planned.end >= planned.start;
  const difference = actual && plannedValid ? actual.days - inclusiveDays(planned.start, planned.end) : null;
  return { planned, actual, difference };
}
