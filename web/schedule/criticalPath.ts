// Float and critical tasks from a backward pass over the FS links of the dated construction
// tasks: each task's latest finish is what its successors' latest starts allow.

import { countWorkingDayNumbers, isoDayNumber, type CalendarRules } from '../rules';
import type { Dependency, Task } from '../data/types';
import type { CriticalPathResult } from './analysisTypes';
import { buildFsGraph, type FsGraph } from './fsGraph';
import { IndexedValues, IndexedZeros } from './indexedViews';
import { latePass, workingLengths } from './latePass';

export function computeCriticalPath(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
  graph: FsGraph = buildFsGraph(tasks, links),
): CriticalPathResult {
  const { tasks: considered, order, end } = graph;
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

  // The floats stay in an array by task number; the result answers by id through the graph's
  // own numbering.
  const { lateEnd } = latePass(graph, order, workingLengths(graph, rules), projectEndDay, rules);
  const floats = new Float64Array(considered.length);
  for (let i = 0; i < floats.length; i++) floats[i] = lateEnd[i] > end[i] ? countWorkingDayNumbers(end[i] + 1, lateEnd[i], rules) : 0;
  result.floats = new IndexedValues(graph.indexOf, floats);
  result.critical = new IndexedZeros(graph.indexOf, floats);
  return result;
}
