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
  /** The number of each of those tasks by id. */
  indexOf: ReadonlyMap<string, number>;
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

// Plain loops over the lists: the graph is rebuilt after every edit of a large project, and
// one lookup per link end and no per-link objects keep that a few milliseconds.
export function buildFsGraph(allTasks: readonly Task[], links: readonly Dependency[]): FsGraph {
  const tasks: Task[] = [];
  const indexOf = new Map<string, number>();
  for (const t of allTasks) {
    if (!isDated(t) || isNoteTask(t)) continue;
    indexOf.set(t.id, tasks.length);
    tasks.push(t);
  }
  const n = tasks.length;
  // `effectiveLag` by task: an application waits its lead days whatever the link's lag.
  const lead = new Int32Array(n);
  const start = new Float64Array(n);
  const end = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    const t = tasks[i];
    lead[i] = taskKind(t) === 'application' ? leadDaysOf(t) : -1;
    start[i] = isoDayNumber(t.planned_start as string);
    end[i] = isoDayNumber(t.planned_end as string);
  }

  const from = new Int32Array(links.length);
  const to = new Int32Array(links.length);
  const lag = new Int32Array(links.length);
  const outStart = new Int32Array(n + 1);
  const inStart = new Int32Array(n + 1);
  let m = 0;
  for (const l of links) {
    if (!isFs(l)) continue;
    const a = indexOf.get(l.predecessor_id);
    if (a === undefined) continue;
    const b = indexOf.get(l.successor_id);
    if (b === undefined) continue;
    from[m] = a;
    to[m] = b;
    lag[m] = lead[a] >= 0 ? lead[a] : linkLagDays(l);
    outStart[a + 1]++;
    inStart[b + 1]++;
    m++;
  }
  for (let i = 0; i < n; i++) {
    outStart[i + 1] += outStart[i];
    inStart[i + 1] += inStart[i];
  }
  const outTask = new Int32Array(m);
  const outLag = new Int32Array(m);
  const inTask = new Int32Array(m);
  const inLag = new Int32Array(m);
  const outFill = outStart.slice(0, n);
  const inFill = inStart.slice(0, n);
  for (let k = 0; k < m; k++) {
    const o = outFill[from[k]]++;
    outTask[o] = to[k];
    outLag[o] = lag[k];
    const p = inFill[to[k]]++;
    inTask[p] = from[k];
    inLag[p] = lag[k];
  }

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

  return {
    tasks, indexOf, edgeCount: m, outStart, outTask, outLag, inStart, inTask, inLag, start, end,
    order: placed === n ? order : null,
  };
}
