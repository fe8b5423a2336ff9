// The backward pass over the FS graph: every task as late as its successors' latest starts
// allow, none finishing after a given last day. The critical path and the progress envelope
// both place tasks this way.

import { countWorkingDayNumbers, prevWorkingDayNumber, subtractWorkingDayNumbers, type CalendarRules } from '../rules';
import type { FsGraph } from './fsGraph';

/** Working days of each graph task's planned span, at least one. */
export function workingLengths(graph: FsGraph, rules: CalendarRules): Float64Array {
  const lengths = new Float64Array(graph.tasks.length);
  for (let i = 0; i < lengths.length; i++) lengths[i] = Math.max(countWorkingDayNumbers(graph.start[i], graph.end[i], rules), 1);
  return lengths;
}

/** Latest start and end day of each graph task, by task number, when none ends after `lastDay`. */
export function latePass(
  graph: FsGraph,
  order: Int32Array,
  lengths: Float64Array,
  lastDay: number,
  rules: CalendarRules,
): { lateStart: Float64Array; lateEnd: Float64Array } {
  const { outStart, outTask, outLag } = graph;
  const n = graph.tasks.length;
  const lateStart = new Float64Array(n);
  const lateEnd = new Float64Array(n);
  // Successors first: the topological order walked backwards.
  for (let k = n - 1; k >= 0; k--) {
    const i = order[k];
    let end = lastDay;
    for (let e = outStart[i]; e < outStart[i + 1]; e++) {
      const f = prevWorkingDayNumber(lateStart[outTask[e]] - (1 + outLag[e]), rules);
      if (f < end) end = f;
    }
    lateEnd[i] = end;
    lateStart[i] = subtractWorkingDayNumbers(end, lengths[i], rules);
  }
  return { lateStart, lateEnd };
}
