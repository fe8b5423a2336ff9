// The progress envelope: besides the planned and actual curves, one curve with every task as
// early as its FS links allow from the project start, and one with every task as late as they
// allow before the deadline. The band between them is what the actual curve is judged against.

import { taskWeights, isoDiff } from '../rules';
import type { DateSpan, EnvelopeInput, ProgressEnvelope, ProgressEnvelopeResult } from './analysisTypes';
import { effectiveLag, linksOf, taskMapOf } from './fsLinks';
import { addWorkingIso, fsEarliestStart, fsLatestFinish, nextWorkingIso, prevWorkingIso, spanWorkdays, subtractWorkingIso, todayIso } from './isoDays';
import { scheduledGraph } from './criticalPath';
import { actualCurve, CurveBuilder, plannedSpan } from './progressCurves';

function earliest(values: Iterable<string>, start: string): string {
  let r = start;
  for (const v of values) if (v < r) r = v;
  return r;
}

function latest(values: Iterable<string>, start: string): string {
  let r = start;
  for (const v of values) if (v > r) r = v;
  return r;
}

export function computeProgressEnvelope(input: EnvelopeInput): ProgressEnvelope {
  const { project, tasks, dependencies, rules } = input;
  const { considered, edges, index } = scheduledGraph(tasks, dependencies);
  if (considered.length === 0) return { ok: false, reason: 'no-tasks' };
  const map = taskMapOf(considered);

  const remaining = new Map<string, number>();
  for (const t of considered) remaining.set(t.id, linksOf(index.into, t.id).length);
  const order = considered.filter((t) => remaining.get(t.id) === 0).map((t) => t.id);
  const noPredecessorCount = order.length;
  for (let i = 0; i < order.length; i++) {
    for (const l of linksOf(index.out, order[i])) {
      const left = (remaining.get(l.successor_id) as number) - 1;
      remaining.set(l.successor_id, left);
      if (left === 0) order.push(l.successor_id);
    }
  }
  if (order.length < considered.length) return { ok: false, reason: 'cycle' };

  const length = new Map<string, number>();
  for (const t of considered) length.set(t.id, spanWorkdays(t.planned_start as string, t.planned_end as string, rules));

  // Early pass from the first working day of the plan.
  const firstPlanned = earliest(
    considered.map((t) => t.planned_start as string),
    considered[0].planned_start as string,
  );
  const firstDay = project.start_date && project.start_date < firstPlanned ? project.start_date : firstPlanned;
  const planStart = nextWorkingIso(firstDay, rules);
  const earlySpans = new Map<string, DateSpan>();
  for (const id of order) {
    let start = planStart;
    for (const l of linksOf(index.into, id)) {
      const s = fsEarliestStart((earlySpans.get(l.predecessor_id) as DateSpan).end, effectiveLag(l, map), rules);
      if (s > start) start = s;
    }
    earlySpans.set(id, { start, end: addWorkingIso(start, length.get(id) as number, rules) });
  }

  // Late pass back from the deadline.
  const lastPlanned = latest(
    considered.map((t) => t.planned_end as string),
    considered[0].planned_end as string,
  );
  const deadlineSource = project.planned_end ? 'contract' : 'plan';
  const deadlineISO = project.planned_end || lastPlanned;
  const lastWorking = prevWorkingIso(deadlineISO, rules);
  const lateSpans = new Map<string, DateSpan>();
  for (let i = order.length - 1; i >= 0; i--) {
    const id = order[i];
    let end = lastWorking;
    for (const l of linksOf(index.out, id)) {
      const f = fsLatestFinish((lateSpans.get(l.successor_id) as DateSpan).start, effectiveLag(l, map), rules);
      if (f < end) end = f;
    }
    lateSpans.set(id, { start: subtractWorkingIso(end, length.get(id) as number, rules), end });
  }

  let rangeStart = firstDay;
  let rangeEnd = latest([deadlineISO], lastPlanned);
  for (const spans of [earlySpans, lateSpans]) {
    for (const span of spans.values()) {
      if (span.start < rangeStart) rangeStart = span.start;
      if (span.end > rangeEnd) rangeEnd = span.end;
    }
  }
  const dayCount = Math.max(isoDiff(rangeStart, rangeEnd) + 1, 2);

  const weights = taskWeights(tasks);
  const planned = new CurveBuilder(rangeStart, dayCount);
  const early = new CurveBuilder(rangeStart, dayCount);
  const late = new CurveBuilder(rangeStart, dayCount);
  for (const task of tasks) {
    const weight = weights.get(task.id) ?? 0;
    if (!(weight > 0)) continue;
    const span = plannedSpan(task);
    if (span) planned.spread(weight, span);
    const e = earlySpans.get(task.id);
    if (e) early.spread(weight, e);
    const l = lateSpans.get(task.id);
    if (l) late.spread(weight, l);
  }

  const result: ProgressEnvelopeResult = {
    startDate: rangeStart,
    dayCount,
    planned: planned.build(),
    actual: actualCurve(tasks, weights, rangeStart, dayCount, input.todayISO ?? todayIso()),
    early: early.build(),
    late: late.build(),
    deadlineISO,
    deadlineSource,
    planOverrunDays: project.planned_end && project.planned_end < lastPlanned ? isoDiff(project.planned_end, lastPlanned) : 0,
    fsEdgeCount: edges.length,
    noPredecessorCount,
    datedCount: considered.length,
    earlySpans,
    lateSpans,
  };
  return { ok: true, result };
}

/** True when the early and late curves lie too far apart to tell anything. */
export function isEnvelopeUninformative(result: ProgressEnvelopeResult): boolean {
  if (result.datedCount <= 1) return false;
  return result.fsEdgeCount === 0 || result.noPredecessorCount * 2 > result.datedCount;
}

/** Days from the first day up to today on which the actual curve lies below the late curve. */
export function countDaysBelowLate(result: ProgressEnvelopeResult, today: string): number {
  const last = Math.min(isoDiff(result.startDate, today), result.dayCount - 1);
  let count = 0;
  for (let d = 0; d <= last; d++) if (result.actual[d] < result.late[d] - 1e-9) count++;
  return count;
}
