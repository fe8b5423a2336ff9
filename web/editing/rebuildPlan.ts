// What the quantity rebuild dialog derives from its row edits: new durations, the rebuild,
// the crew-proposal basis, the patches it writes and the texts it shows.
import { measureEntryRefused, NEGATIVE_MEASURE_MESSAGE, numberOrNull, type CalendarRules } from '../rules';
import type { Dependency, ProductivityRate, Task, WorkCategory } from '../data/types';
import type { CrewBasisRow, CrewProposal, RebuildResult } from '../schedule/analysisTypes';
import { crewDailyOutput, daysFromRate, parsePositiveNumber } from '../schedule/rateArithmetic';
import { searchRates } from '../schedule/rateSearch';
import { isoDayDiff, rebuildSchedule } from '../schedule/rebuild';
import type { TaskPatch } from '../schedule/projectStore';
import { taskWritesProblem } from '../schedule/storeDateCheck';

export interface RowEdit {
  quantity: string;
  rateId: number | null;
  crew: string;
}

export type RowEdits = Record<string, RowEdit>;

export function initialEdits(tasks: readonly Task[]): RowEdits {
  const edits: RowEdits = {};
  for (const t of tasks) {
    edits[t.id] = {
      quantity: t.quantity === null || t.quantity === undefined ? '' : String(t.quantity),
      rateId: t.productivity_id ?? null,
      crew: '1',
    };
  }
  return edits;
}

export const CREW_ENTRY_MESSAGE = '1 以上の整数を入力してください。';

/** A typed crew count that cannot stand: no whole number of 1 or more (empty is fine: 1 crew). */
export function crewEntryRefused(text: string): boolean {
  if (text.trim() === '') return false;
  const n = numberOrNull(text);
  return n === null || n < 1 || !Number.isInteger(n);
}

/** Crew count of a row: the whole number typed; an empty or refused text counts as 1. */
export function crewOf(text: string): number {
  return text.trim() === '' || crewEntryRefused(text) ? 1 : Number(text);
}

/** The additional-worker limit: a whole number above 0, else no limit. */
export function workerLimitOf(text: string): number | null {
  const n = Math.trunc(Number(text.trim()));
  return text.trim() !== '' && Number.isFinite(n) && n > 0 ? n : null;
}

function rateOfEdit(edit: RowEdit | undefined, rates: ReadonlyMap<number, ProductivityRate>): ProductivityRate | null {
  return edit && edit.rateId !== null ? (rates.get(edit.rateId) ?? null) : null;
}

export function newDurations(
  tasks: readonly Task[],
  edits: RowEdits,
  rates: ReadonlyMap<number, ProductivityRate>,
): Map<string, number> {
  const durations = new Map<string, number>();
  for (const t of tasks) {
    const edit = edits[t.id];
    const rate = rateOfEdit(edit, rates);
    const quantity = parsePositiveNumber(edit?.quantity);
    if (!rate || quantity === null || crewEntryRefused(edit.crew)) continue;
    const days = daysFromRate(quantity, rate, crewOf(edit.crew));
    if (days >= 1) durations.set(t.id, days);
  }
  return durations;
}

export interface RebuildPlan {
  durations: Map<string, number>;
  result: RebuildResult;
  /** Calendar days past the planned end; null without a planned end or schedule end. */
  overrun: number | null;
  base: CrewBasisRow[];
  patches: TaskPatch[];
  /** Task id → why the row cannot be run (a refused entry, or a date beyond 1900–2200); the run stays off. */
  problems: Map<string, RowProblem>;
}

/** What is wrong with a row: the field it is in, and the text naming the task. */
export interface RowProblem {
  field: 'quantity' | 'crew' | 'dates';
  text: string;
}

export function rebuildPlan(input: {
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  rules: CalendarRules;
  plannedEnd: string | null;
  edits: RowEdits;
  rates: ReadonlyMap<number, ProductivityRate>;
}): RebuildPlan {
  const { tasks, dependencies, rules, plannedEnd, edits, rates } = input;
  const durations = newDurations(tasks, edits, rates);
  const result = rebuildSchedule({ tasks, dependencies, rules, durations });
  const end = result.projectEndISO;
  const overrun = isoDayDiff(end, plannedEnd);
  const patches = rebuildPatches(tasks, edits, rates, result);
  return {
    durations,
    result,
    overrun,
    base: proposalBase(tasks, edits, rates, result),
    patches,
    problems: rowProblems(tasks, edits, result, patches),
  };
}

/**
 * The rows the run would refuse, in task order: a refused entry in a row that takes part (its
 * inputs are open), else the store's refusal of the row's patch, found before the run.
 */
function rowProblems(tasks: readonly Task[], edits: RowEdits, result: RebuildResult, patches: readonly TaskPatch[]): Map<string, RowProblem> {
  const patchOf = new Map(patches.map((entry) => [entry.id, entry]));
  const problems = new Map<string, RowProblem>();
  for (const t of tasks) {
    const edit = edits[t.id];
    const editable = !!t.planned_start && !!t.planned_end && !result.pinned.has(t.id);
    if (editable && edit && measureEntryRefused(edit.quantity)) {
      problems.set(t.id, { field: 'quantity', text: `「${t.name}」の数量は${NEGATIVE_MEASURE_MESSAGE}` });
    } else if (editable && edit && edit.rateId !== null && crewEntryRefused(edit.crew)) {
      problems.set(t.id, { field: 'crew', text: `「${t.name}」の班数は${CREW_ENTRY_MESSAGE}` });
    } else {
      const entry = patchOf.get(t.id);
      const problem = entry ? taskWritesProblem(tasks, [entry]) : null;
      if (problem !== null) problems.set(t.id, { field: 'dates', text: problem });
    }
  }
  return problems;
}

/** The footer's line for the refused rows: the first one, and how many more. */
export function rebuildProblemText(problems: ReadonlyMap<string, RowProblem>): string | null {
  const first = problems.values().next().value?.text;
  if (first === undefined) return null;
  const more = problems.size > 1 ? `（ほか ${problems.size - 1} 件）` : '';
  return `⚠ 実行できません: ${first}${more} 数量・歩掛・班数を見直してください。`;
}

export function proposalBase(
  tasks: readonly Task[],
  edits: RowEdits,
  rates: ReadonlyMap<number, ProductivityRate>,
  result: RebuildResult,
): CrewBasisRow[] {
  const base: CrewBasisRow[] = [];
  for (const t of tasks) {
    if (!t.planned_start || !t.planned_end || result.pinned.has(t.id)) continue;
    const edit = edits[t.id];
    const rate = rateOfEdit(edit, rates);
    const quantity = parsePositiveNumber(edit?.quantity);
    if (!rate || quantity === null || crewEntryRefused(edit.crew)) continue;
    base.push({
      taskId: t.id,
      quantity,
      rate: crewDailyOutput(rate),
      crew: crewOf(edit.crew),
      crewSize: rate.crew_size,
    });
  }
  return base;
}

/** One entry per task with anything to change; crew counts are never stored. */
export function rebuildPatches(
  tasks: readonly Task[],
  edits: RowEdits,
  rates: ReadonlyMap<number, ProductivityRate>,
  result: RebuildResult,
): TaskPatch[] {
  const patches: TaskPatch[] = [];
  for (const t of tasks) {
    const patch: Partial<Task> = {};
    const dates = result.updates.get(t.id);
    if (dates) Object.assign(patch, dates);
    const protectedTask = result.pinned.has(t.id) || !!t.actual_start || !!t.actual_end;
    const edit = edits[t.id];
    if (!protectedTask && edit) {
      const quantity = parsePositiveNumber(edit.quantity);
      if (quantity !== null && quantity !== t.quantity) patch.quantity = quantity;
      const rate = rateOfEdit(edit, rates);
      if (edit.rateId !== null && edit.rateId !== t.productivity_id && rate) {
        patch.productivity_id = edit.rateId;
        if (rate.unit) patch.quantity_unit = rate.unit;
      }
    }
    if (Object.keys(patch).length > 0) patches.push({ id: t.id, patch });
  }
  return patches;
}

/** The crews of a proposal written into the row edits (an edit is made where there is none). */
export function applyProposalCrews(edits: RowEdits, proposal: CrewProposal, tasks: readonly Task[]): RowEdits {
  const next: RowEdits = { ...edits };
  for (const item of proposal.items) {
    const task = tasks.find((t) => t.id === item.taskId);
    const current = next[item.taskId] ?? {
      quantity: task?.quantity == null ? '' : String(task.quantity),
      rateId: task?.productivity_id ?? null,
      crew: '1',
    };
    next[item.taskId] = { ...current, crew: String(item.toCrew) };
  }
  return next;
}

export function workdaySummary(rules: CalendarRules): string {
  const mark = (on: boolean) => (on ? '○' : '休');
  return `稼働: 土曜${mark(rules.saturdayWork)}・日曜${mark(rules.sundayWork)}・祝日${mark(rules.holidayWork)}`;
}

export interface RateOption {
  rate: ProductivityRate;
  label: string;
}

export function rateOptionLabel(rate: ProductivityRate, categoryName: string): string {
  const condition = rate.condition ? `｜${rate.condition}` : '';
  return `${categoryName}${condition}（${rate.rate}${rate.unit}）`;
}

/** Up to 6 rates found for the task's name; its stored rate first when it exists but was not found. */
export function rateOptions(
  task: Task,
  rates: readonly ProductivityRate[],
  categories: readonly WorkCategory[],
): RateOption[] {
  const names = new Map(categories.map((c) => [c.id, c.name]));
  const hits = searchRates(task.name, rates, categories, 6).map((h) => ({
    rate: h.rate,
    label: rateOptionLabel(h.rate, h.categoryName),
  }));
  const stored = task.productivity_id != null ? rates.find((r) => r.id === task.productivity_id) : undefined;
  if (stored && !hits.some((h) => h.rate.id === stored.id)) {
    hits.unshift({ rate: stored, label: rateOptionLabel(stored, names.get(stored.category_id) ?? `#${stored.category_id}`) });
  }
  return hits;
}

export function backupSuffix(todayIso: string): string {
  return `（再作成前 ${todayIso}）`;
}

export function rebuildDoneMessage(count: number, before: string | null, after: string | null, backup: string): string {
  return [
    `${count} 件の作業を更新しました。`,
    `竣工（最終作業の終了）: ${before ?? '—'} → ${after ?? '—'}`,
    `バックアップ: ${backup}`,
    '直前の状態には ↶戻る（Ctrl+Z）でも戻せます。',
  ].join('\n');
}
