// The FS link graph of the dated construction tasks in index form, for the analyses that walk
// it forwards and backwards at every edit: tasks numbered from 0, links as adjacency arrays
// with their effective lag, planned days as day numbers and one topological order. Walking
// arrays of numbers keeps the passes linear and free of per-step string dates.

import { isNoteTask, isoDayNumber, taskKind } from '../rules';
import type { Dependency, Task } from '../data/types';
import { indexLinks, isFs, leadDaysOf, linkLagDays } from './fsLinks';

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

export interface FsGraph {
  /** Dated tasks that are not note rows, in their given order. */
  tasks: Task[];
  /** FS links between them. */
  edgeCount: number;
  /** Successor links of task i: positions outStart[i] up to outStart[i + 1] in outTask and outLag. */
  outStart: Int32Array;
  outTask: Int32Array;
  outLag: Int32Array;
  /** Predecessor links of task i, laid out the same way. */
  inStart: Int32Array;
  inTask: Int32Array;
  inLag: Int32Array;
  /** Day numbers of the planned start and end. */
  start: Float64Array;
  end: Float64Array;
  /** Tasks with predecessors after them all; null when the links run in a loop. */
  order: Int32Array | null;
}

export function buildFsGraph(allTasks: readonly Task[], links: readonly Dependency[]): FsGraph {
  const tasks = allTasks.filter((t) => isDated(t) && !isNoteTask(t));
  const n = tasks.length;
  const indexOf = new Map<string, number>();
  tasks.forEach((t, i) => indexOf.set(t.id, i));
  const edges = links.filter((l) => isFs(l) && indexOf.has(l.predecessor_id) && indexOf.has(l.successor_id));
  // `effectiveLag` by task: an application waits its lead days whatever the link's lag.
  const lead = tasks.map((t) => (taskKind(t) === 'application' ? leadDaysOf(t) : -1));

  const from = new Int32Array(edges.length);
  const to = new Int32Array(edges.length);
  const lag = new Int32Array(edges.length);
  const outStart = new Int32Array(n + 1);
  const inStart = new Int32Array(n + 1);
  edges.forEach((l, k) => {
    from[k] = indexOf.get(l.predecessor_id) as number;
    to[k] = indexOf.get(l.successor_id) as number;
    lag[k] = lead[from[k]] >= 0 ? lead[from[k]] : linkLagDays(l);
    outStart[from[k] + 1]++;
    inStart[to[k] + 1]++;
  });
  for (let i = 0; i < n; i++) {
    outStart[i + 1] += outStart[i];
    inStart[i + 1] += inStart[i];
  }
  const outTask = new Int32Array(edges.length);
  const outLag = new Int32Array(edges.length);
  const inTask = new Int32Array(edges.length);
  const inLag = new Int32Array(edges.length);
  const outFill = outStart.slice(0, n);
  const inFill = inStart.slice(0, n);
  for (let k = 0; k < edges.length; k++) {
    const o = outFill[from[k]]++;
    outTask[o] = to[k];
    outLag[o] = lag[k];
    const p = inFill[to[k]]++;
    inTask[p] = from[k];
    inLag[p] = lag[k];
  }

  const start = new Float64Array(n);
  const end = new Float64Array(n);
  tasks.forEach((t, i) => {
    start[i] = isoDayNumber(t.planned_start as string);
    end[i] = isoDayNumber(t.planned_end as string);
  });

  // Kahn's order: a task once all its predecessors are placed.
  const waiting = new Int32Array(n);
  const order = new Int32Array(n);
  let placed = 0;
  for (let i = 0; i < n; i++) {
    waiting[i] = inStart[i + 1] - inStart[i];
    if (waiting[i] === 0) order[placed++] = i;
  }
  for (let q = 0; q < placed; q++) {
    const i = order[q];
    for (let e = outStart[i]; e < outStart[i + 1]; e++) if (--waiting[outTask[e]] === 0) order[placed++] = outTask[e];
  }

  return { tasks, edgeCount: edges.length, outStart, outTask, outLag, inStart, inTask, inLag, start, end, order: placed === n ? order : null };
}
