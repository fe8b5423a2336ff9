// Float and critical tasks from a backward pass over the FS links of the dated construction
// tasks: each task's latest finish is what its successors' latest starts allow.

import { isNoteTask, type CalendarRules, shiftIso } from '../rules';
import type { Dependency, Task } from '../data/types';
import type { CriticalPathResult } from './analysisTypes';
import { effectiveLag, indexLinks, isFs, linksOf, taskMapOf } from './fsLinks';
import { countWorkingIso, fsLatestFinish, subtractWorkingIso } from './isoDays';

export function isDated(task: Task): boolean {
  return !!task.planned_start && !!task.planned_end;
}

/** Dated tasks that are not note rows, and the FS links among them. */
export function scheduledGraph(tasks: readonly Task[], links: readonly Dependency[]) {
  const considered = tasks.filter((t) => isDated(t) && !isNoteTask(t));
  const ids = new Set(considered.map((t) => t.id));
  const edges = links.filter((l) => isFs(l) && ids.has(l.predecessor_id) && ids.has(l.successor_id));
  return { considered, edges, index: indexLinks(edges) };
}

export function computeCriticalPath(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): CriticalPathResult {
  const { considered, edges, index } = scheduledGraph(tasks, links);
  const result: CriticalPathResult = {
    floats: new Map(),
    critical: new Set(),
    projectEndISO: null,
    hasCycle: false,
    fsEdgeCount: edges.length,
    datedCount: considered.length,
  };
  if (considered.length === 0) return result;

  // Successors first.
  const remaining = new Map<string, number>();
  for (const t of considered) remaining.set(t.id, linksOf(index.out, t.id).length);
  const order = considered.filter((t) => remaining.get(t.id) === 0).map((t) => t.id);
  for (let i = 0; i < order.length; i++) {
    for (const l of linksOf(index.into, order[i])) {
      const left = (remaining.get(l.predecessor_id) as number) - 1;
      remaining.set(l.predecessor_id, left);
      if (left === 0) order.push(l.predecessor_id);
    }
  }
  if (order.length < considered.length) {
    result.hasCycle = true;
    return result;
  }

  const map = taskMapOf(considered);
  let projectEnd = '';
  for (const t of considered) if ((t.planned_end as string) > projectEnd) projectEnd = t.planned_end as string;
  result.projectEndISO = projectEnd;

  const latestStart = new Map<string, string>();
  for (const id of order) {
    const task = map.get(id) as Task;
    const start = task.planned_start as string;
    const end = task.planned_end as string;
    const n = Math.max(countWorkingIso(start, end, rules), 1);
    let latestFinish: string | null = null;
    for (const l of linksOf(index.out, id)) {
      const finish = fsLatestFinish(latestStart.get(l.successor_id) as string, effectiveLag(l, map), rules);
      if (latestFinish === null || finish < latestFinish) latestFinish = finish;
    }
    const finish = latestFinish ?? projectEnd;
    latestStart.set(id, subtractWorkingIso(finish, n, rules));
    const float = finish > end ? countWorkingIso(shiftIso(end, 1), finish, rules) : 0;
    result.floats.set(id, float);
    if (float === 0) result.critical.add(id);
  }
  return result;
}
