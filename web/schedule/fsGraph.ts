// The FS link graph of the dated construction tasks in index form, for the analyses that walk
// it forwards and backwards: tasks numbered from 0, links as adjacency arrays with their
// effective lag, planned days as day numbers and one topological order.

import { isNoteTask, isoDayNumber, taskKind } from '../rules';
import type { Dependency, Task } from '../data/types';
import { indexLinks, isFs, leadDaysOf, linkLagDays } from './fsLinks';
import { fsAdjacency, type FsAdjacency } from './fsAdjacency';

export function isDated(task: Task): boolean {
  return !!task.planned_start && !!task.planned_end;
}

/**
 * Dated tasks that are not note rows, and the FS links among them, by id. Rebuild and the crew
 * proposal use this form: they move tasks as they go, in their own order, and read each link
 * itself; the analyses walk the fixed numbered form below.
 */
export function scheduledGraph(tasks: readonly Task[], links: readonly Dependency[]) {
  const considered = tasks.filter((t) => isDated(t) && !isNoteTask(t));
  const ids = new Set(considered.map((t) => t.id));
  const edges = links.filter((l) => isFs(l) && ids.has(l.predecessor_id) && ids.has(l.successor_id));
  return { considered, edges, index: indexLinks(edges) };
}

/** Read only: graphs of one link list share the arrays that follow the links alone. */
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

/** The part of the graph that follows the task ids and the links alone. */
interface Topology extends FsAdjacency {
  ids: string[];
  indexOf: Map<string, number>;
  order: Int32Array | null;
}

// The topology of a link list (never changed in place), kept while the dated tasks keep their ids and order.
const remembered = new WeakMap<readonly Dependency[], Topology>();

function sameIds(topology: Topology, tasks: readonly Task[]): boolean {
  if (topology.ids.length !== tasks.length) return false;
  for (let i = 0; i < tasks.length; i++) if (topology.ids[i] !== tasks[i].id) return false;
  return true;
}

export function buildFsGraph(allTasks: readonly Task[], links: readonly Dependency[]): FsGraph {
  const tasks: Task[] = [];
  for (const t of allTasks) if (isDated(t) && !isNoteTask(t)) tasks.push(t);
  let topology = remembered.get(links);
  if (!topology || !sameIds(topology, tasks)) {
    topology = topologyOf(tasks, links);
    remembered.set(links, topology);
  }
  const n = tasks.length;
  const m = topology.edgeCount;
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
  const { outStart, outLink, inTask, inLink } = topology;
  const outLag = new Int32Array(m);
  const inLag = new Int32Array(m);
  for (let i = 0; i < n; i++) {
    for (let e = outStart[i]; e < outStart[i + 1]; e++) outLag[e] = lead[i] >= 0 ? lead[i] : linkLagDays(links[outLink[e]]);
  }
  for (let e = 0; e < m; e++) inLag[e] = lead[inTask[e]] >= 0 ? lead[inTask[e]] : linkLagDays(links[inLink[e]]);

  return {
    tasks, indexOf: topology.indexOf, edgeCount: m, outStart, outTask: topology.outTask, outLag,
    inStart: topology.inStart, inTask, inLag, start, end, order: topology.order,
  };
}

function topologyOf(tasks: readonly Task[], links: readonly Dependency[]): Topology {
  const n = tasks.length;
  const ids: string[] = new Array(n);
  const indexOf = new Map<string, number>();
  for (let i = 0; i < n; i++) {
    ids[i] = tasks[i].id;
    indexOf.set(ids[i], i);
  }
  const adjacency = fsAdjacency(indexOf, n, links);
  const { outStart, outTask, inStart } = adjacency;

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

  return { ...adjacency, ids, indexOf, order: placed === n ? order : null };
}
