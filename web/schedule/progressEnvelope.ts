// The progress envelope: besides the planned and actual curves, one curve with every task as
// early as its FS links allow from the project start, and one with every task as late as they
// allow before the deadline. The band between them is what the actual curve is judged against.

import {
  addWorkingDayNumbers,
  dayNumberIso,
  isoDayNumber,
  isoDiff,
  nextWorkingDayNumber,
  prevWorkingDayNumber,
  taskWeights,
} from '../rules';
import type { Curve, DateSpan, EnvelopeInput, ProgressEnvelope, ProgressEnvelopeResult } from './analysisTypes';
import { todayIso } from './isoDays';
import { buildFsGraph, type FsGraph } from './fsGraph';
import { latePass, workingLengths } from './latePass';
import { actualCurve, CurveBuilder } from './progressCurves';

/** Date texts of the days from `first` on, each written once however many spans share it. */
function dayTexts(first: number): (n: number) => string {
  const texts: string[] = [];
  return (n) => (texts[n - first] ??= dayNumberIso(n));
}

function spansOf(ids: readonly { id: string }[], starts: Float64Array, ends: Float64Array, text: (n: number) => string): Map<string, DateSpan> {
  const spans = new Map<string, DateSpan>();
  ids.forEach((t, i) => spans.set(t.id, { start: text(starts[i]), end: text(ends[i]) }));
  return spans;
}

/** The days and curves of the envelope, which follow from placing every task early and late. */
interface Placement {
  startDate: string;
  dayCount: number;
  planned: Curve;
  actual: Curve;
  early: Curve;
  late: Curve;
  earlySpans: () => Map<string, DateSpan>;
  lateSpans: () => Map<string, DateSpan>;
}

/** `graph` is that of the input's tasks and links, for a caller that already built it. */
export function computeProgressEnvelope(input: EnvelopeInput, graph: FsGraph = buildFsGraph(input.tasks, input.dependencies)): ProgressEnvelope {
  const { project } = input;
  const { tasks: considered, order, inStart } = graph;
  const n = considered.length;
  if (n === 0) return { ok: false, reason: 'no-tasks' };
  if (!order) return { ok: false, reason: 'cycle' };
  let noPredecessorCount = 0;
  for (let i = 0; i < n; i++) if (inStart[i + 1] === inStart[i]) noPredecessorCount++;

  let firstPlanned = considered[0].planned_start as string;
  let lastPlanned = considered[0].planned_end as string;
  for (const t of considered) {
    if ((t.planned_start as string) < firstPlanned) firstPlanned = t.planned_start as string;
    if ((t.planned_end as string) > lastPlanned) lastPlanned = t.planned_end as string;
  }
  const firstDay = project.start_date && project.start_date < firstPlanned ? project.start_date : firstPlanned;
  const deadlineSource = project.planned_end ? 'contract' : 'plan';
  const deadlineISO = project.planned_end || lastPlanned;
  const todayISO = input.todayISO ?? todayIso();

  // The placement and its curves are made when first read: the basis summary shows only the
  // figures beside them, the curves are drawn by the S-curve view and written by the workbook.
  let placement: Placement | undefined;
  const placed = () => (placement ??= placeTasks(input, graph, order, { firstDay, lastPlanned, deadlineISO, todayISO }));
  const result: ProgressEnvelopeResult = {
    get startDate() {
      return placed().startDate;
    },
    get dayCount() {
      return placed().dayCount;
    },
    get planned() {
      return placed().planned;
    },
    get actual() {
      return placed().actual;
    },
    get early() {
      return placed().early;
    },
    get late() {
      return placed().late;
    },
    deadlineISO,
    deadlineSource,
    planOverrunDays: project.planned_end && project.planned_end < lastPlanned ? isoDiff(project.planned_end, lastPlanned) : 0,
    fsEdgeCount: graph.edgeCount,
    noPredecessorCount,
    datedCount: n,
    get earlySpans() {
      return placed().earlySpans();
    },
    get lateSpans() {
      return placed().lateSpans();
    },
  };
  return { ok: true, result };
}

/** Every task as early as its links allow from the plan's first day, and as late as they allow before the deadline. */
function placeTasks(
  input: EnvelopeInput,
  graph: FsGraph,
  order: Int32Array,
  days: { firstDay: string; lastPlanned: string; deadlineISO: string; todayISO: string },
): Placement {
  const { tasks, rules } = input;
  const { firstDay, lastPlanned, deadlineISO, todayISO } = days;
  const { tasks: considered, inStart, inTask, inLag } = graph;
  const n = considered.length;
  const length = workingLengths(graph, rules);

  // Early pass from the first working day of the plan.
  const planStart = nextWorkingDayNumber(isoDayNumber(firstDay), rules);
  const earlyStart = new Float64Array(n);
  const earlyEnd = new Float64Array(n);
  for (const i of order) {
    let start = planStart;
    for (let e = inStart[i]; e < inStart[i + 1]; e++) {
      const s = nextWorkingDayNumber(earlyEnd[inTask[e]] + 1 + inLag[e], rules);
      if (s > start) start = s;
    }
    earlyStart[i] = start;
    earlyEnd[i] = addWorkingDayNumbers(start, length[i], rules);
  }

  // Late pass back from the deadline.
  const { lateStart, lateEnd } = latePass(graph, order, length, prevWorkingDayNumber(isoDayNumber(deadlineISO), rules), rules);

  let rangeStart = isoDayNumber(firstDay);
  let rangeEnd = isoDayNumber(deadlineISO > lastPlanned ? deadlineISO : lastPlanned);
  for (let i = 0; i < n; i++) {
    rangeStart = Math.min(rangeStart, earlyStart[i], lateStart[i]);
    rangeEnd = Math.max(rangeEnd, earlyEnd[i], lateEnd[i]);
  }
  const startDate = dayNumberIso(rangeStart);
  const dayCount = Math.max(rangeEnd - rangeStart + 1, 2);

  // Only dated construction tasks weigh anything and have a planned span: the graph's tasks,
  // in the same order, with their planned days already read.
  const weights = taskWeights(tasks);
  const planned = new CurveBuilder(startDate, dayCount);
  const early = new CurveBuilder(startDate, dayCount);
  const late = new CurveBuilder(startDate, dayCount);
  considered.forEach((task, i) => {
    const weight = weights.get(task.id) ?? 0;
    if (!(weight > 0)) return;
    planned.spreadDays(weight, graph.start[i] - rangeStart, graph.end[i] - rangeStart);
    early.spreadDays(weight, earlyStart[i] - rangeStart, earlyEnd[i] - rangeStart);
    late.spreadDays(weight, lateStart[i] - rangeStart, lateEnd[i] - rangeStart);
  });

  // The spans by task are written out only when read: no view shows them.
  const text = dayTexts(rangeStart);
  let earlySpans: Map<string, DateSpan> | undefined;
  let lateSpans: Map<string, DateSpan> | undefined;
  return {
    startDate,
    dayCount,
    planned: planned.build(),
    actual: actualCurve(tasks, weights, startDate, dayCount, todayISO),
    early: early.build(),
    late: late.build(),
    earlySpans: () => (earlySpans ??= spansOf(considered, earlyStart, earlyEnd, text)),
    lateSpans: () => (lateSpans ??= spansOf(considered, lateStart, lateEnd, text)),
  };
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
