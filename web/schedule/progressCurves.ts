// Cumulative progress curves (S-curves): each task's weight spread evenly over the calendar
// days of its span, summed day by day and accumulated.

import { actualProgressSpan, dayNumber, ENTRY_RANGE_DAYS, isNoteTask, isoDayNumber, parseIsoDate, shiftIso, taskWeights, isoDiff } from '../rules';
import type { Project, Task } from '../data/types';
import type { ChartRange, Curve, DateSpan, ProgressAtToday, ProgressCurves } from './analysisTypes';
import { todayIso } from './isoDays';

/** Accumulates per-day shares of a curve that starts at a given day. */
export class CurveBuilder {
  /** Second differences: the per-day value is the running sum of this array. */
  private readonly delta: Float64Array;
  /** Day number of the curve's first day. */
  private readonly first: number;

  constructor(
    startISO: string,
    readonly length: number,
  ) {
    this.delta = new Float64Array(Math.max(length, 0) + 1);
    this.first = isoDayNumber(startISO);
  }

  /** Spreads an amount evenly over the calendar days of a span; days outside the curve are dropped. */
  spread(amount: number, span: DateSpan): void {
    if (!(amount > 0) || this.length <= 0) return;
    this.spreadDays(amount, isoDayNumber(span.start) - this.first, isoDayNumber(span.end) - this.first);
  }

  /** `spread` over a span given as day offsets from the curve's first day. */
  spreadDays(amount: number, first: number, last: number): void {
    if (!(amount > 0) || this.length <= 0) return;
    if (first !== first || last !== last) return;
    const days = Math.max(last - first + 1, 1);
    const share = amount / days;
    const from = Math.max(first, 0);
    const to = Math.min(Math.max(last, first), this.length - 1);
    if (from > to) return;
    this.delta[from] += share;
    this.delta[to + 1] -= share;
  }

  /** The cumulative curve, each value clamped to 0..1. */
  build(): Curve {
    const curve: Curve = new Array(Math.max(this.length, 0));
    let perDay = 0;
    let sum = 0;
    for (let i = 0; i < curve.length; i++) {
      perDay += this.delta[i];
      sum += perDay;
      curve[i] = clampShare(sum);
    }
    return curve;
  }
}

export function clampShare(value: number): number {
  if (!Number.isFinite(value)) return 0;
  return value < 0 ? 0 : value > 1 ? 1 : value;
}

export function plannedSpan(task: Task): DateSpan | null {
  return task.planned_start && task.planned_end ? { start: task.planned_start, end: task.planned_end } : null;
}

/** The actual curve: weight × progress of each task spread over its actual span. */
export function actualCurve(
  tasks: readonly Task[],
  weights: ReadonlyMap<string, number>,
  startISO: string,
  dayCount: number,
  today: string,
): Curve {
  const builder = new CurveBuilder(startISO, dayCount);
  const todayDay = parseIsoDate(today);
  const first = isoDayNumber(startISO);
  for (const task of tasks) {
    const weight = weights.get(task.id) ?? 0;
    if (!(weight > 0)) continue;
    const span = actualProgressSpan(task, todayDay);
    if (span) builder.spreadDays(weight * span.progress, dayNumber(span.start) - first, dayNumber(span.end) - first);
  }
  return builder.build();
}

/** Planned and actual cumulative shares, one per calendar day from the start day. */
export function progressCurves(
  tasks: readonly Task[],
  startISO: string,
  dayCount: number,
  today: string = todayIso(),
): ProgressCurves {
  if (tasks.length === 0 || dayCount <= 0) {
    const zeros = () => new Array<number>(Math.max(dayCount, 0)).fill(0);
    return { planned: zeros(), actual: zeros() };
  }
  const weights = taskWeights(tasks);
  const planned = new CurveBuilder(startISO, dayCount);
  for (const task of tasks) {
    const span = plannedSpan(task);
    if (span) planned.spread(weights.get(task.id) ?? 0, span);
  }
  return { planned: planned.build(), actual: actualCurve(tasks, weights, startISO, dayCount, today) };
}

/** Days the curves cover: from the earlier of the project start and the first task to the last end. */
export function chartRange(project: Pick<Project, 'start_date' | 'planned_end'>, tasks: readonly Task[]): ChartRange {
  let first: string | null = null;
  let last: string | null = null;
  for (const t of tasks) {
    if (t.planned_start && (first === null || t.planned_start < first)) first = t.planned_start;
    if (t.planned_end && (last === null || t.planned_end > last)) last = t.planned_end;
  }
  const startDate = first !== null && first < project.start_date ? first : project.start_date;
  const endDate = last ?? project.planned_end ?? project.start_date;
  // Never longer than the range of dates a write may store, however far a stored date lies.
  const span = isoDiff(startDate, endDate) + 1;
  const dayCount = span === span ? Math.min(Math.max(span, 2), ENTRY_RANGE_DAYS) : 2;
  return { startDate, endDate: dayCount === ENTRY_RANGE_DAYS ? shiftIso(startDate, dayCount - 1) : endDate, dayCount };
}

/** The curves' values at today (the last values after the range, 0 before it). */
export function progressAtToday(
  curves: ProgressCurves,
  tasks: readonly Task[],
  startISO: string,
  today: string = todayIso(),
): ProgressAtToday {
  const todayIndex = isoDiff(startISO, today);
  const length = curves.planned.length;
  const inRange = todayIndex >= 0 && todayIndex < length;
  let planned = 0;
  let actual = 0;
  if (length > 0 && todayIndex >= 0) {
    const i = Math.min(todayIndex, length - 1);
    planned = curves.planned[i] ?? 0;
    actual = curves.actual[i] ?? 0;
  }
  return {
    todayIndex,
    inRange,
    planned,
    actual,
    diff: actual - planned,
    workCount: tasks.filter((t) => !isNoteTask(t)).length,
  };
}
