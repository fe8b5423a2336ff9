// Float and critical tasks from a backward pass over the FS links of the dated construction
// tasks: each task's latest finish is what its successors' latest starts allow.

import {
  countWorkingDayNumbers,
  isoDayNumber,
  prevWorkingDayNumber,
  subtractWorkingDayNumbers,
  type CalendarRules,
} from '../rules';
import type { Dependency, Task } from '../data/types';
import type { CriticalPathResult } from './analysisTypes';
import { buildFsGraph, type FsGraph } from './fsGraph';
import { IndexedValues, IndexedZeros } from './indexedViews';

export function computeCriticalPath(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
  graph: FsGraph = buildFsGraph(tasks, links),
): CriticalPathResult {
  const { tasks: considered, order, outStart, outTask, outLag, start, end } = graph;
  const result: CriticalPathResult = {
    floats: new Map(),
    critical: new Set(),
    projectEndISO: null,
    hasCycle: false,
    fsEdgeCount: graph.edgeCount,
    datedCount: considered.length,
  };
  if (considered.length === 0) return result;
  if (!order) {
    result.hasCycle = true;
    return result;
  }

  let projectEnd = '';
  for (const t of considered) if ((t.planned_end as string) > projectEnd) projectEnd = t.planned_end as string;
  result.projectEndISO = projectEnd;
  const projectEndDay = isoDayNumber(projectEnd);

  // Successors first: the topological order walked backwards. The floats stay in an array by
  // task number; the result answers by id through the graph's own numbering.
  const latestStart = new Float64Array(considered.length);
  const floats = new Float64Array(considered.length);
  for (let k = order.length - 1; k >= 0; k--) {
    const i = order[k];
    let finish = Infinity;
    for (let e = outStart[i]; e < outStart[i + 1]; e++) {
      const f = prevWorkingDayNumber(latestStart[outTask[e]] - (1 + outLag[e]), rules);
      if (f < finish) finish = f;
    }
    if (finish === Infinity) finish = projectEndDay;
    const n = Math.max(countWorkingDayNumbers(start[i], end[i], rules), 1);
    latestStart[i] = subtractWorkingDayNumbers(finish, n, rules);
    floats[i] = finish > end[i] ? countWorkingDayNumbers(end[i] + 1, finish, rules) : 0;
  }
  result.floats = new IndexedValues(graph.indexOf, floats);
  result.critical = new IndexedZeros(graph.indexOf, floats);
  return result;
}
