// The lag rule of links and the indexes of the link graph shared by the analyses.

import { taskKind } from '../rules';
import type { Dependency, Task } from '../data/types';

export type TaskMap = ReadonlyMap<string, Task>;

export function taskMapOf(tasks: readonly Task[]): Map<string, Task> {
  const map = new Map<string, Task>();
  for (const t of tasks) map.set(t.id, t);
  return map;
}

const rememberedMaps = new WeakMap<readonly Task[], TaskMap>();

/** The map of a task list, remembered per list (the store never changes one in place). */
export function tasksById(tasks: readonly Task[]): TaskMap {
  let map = rememberedMaps.get(tasks);
  if (!map) rememberedMaps.set(tasks, (map = taskMapOf(tasks)));
  return map;
}

function positiveDays(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.trunc(value) : 0;
}

/** Lead days of an application task: lead_days when a finite number above 0, else 0. */
export function leadDaysOf(task: Task): number {
  return positiveDays(task.lead_days);
}

/**
 * Days between a predecessor's end and its successor's start beyond the next day: after an
 * application its lead days (the wait for approval, the link's own lag not used), otherwise
 * the link's lag; never negative.
 */
export function effectiveLag(link: Dependency, tasks: TaskMap): number {
  const predecessor = tasks.get(link.predecessor_id);
  if (predecessor && taskKind(predecessor) === 'application') return positiveDays(predecessor.lead_days);
  return linkLagDays(link);
}

/** The link's own lag: lag_days when a finite number above 0, else 0. */
export function linkLagDays(link: Dependency): number {
  return positiveDays(link.lag_days);
}

export function isFs(link: Dependency): boolean {
  return link.dependency_type === 'FS';
}

/** The FS links whose successor is the task. */
export function fsPredecessorLinks(links: readonly Dependency[], taskId: string): Dependency[] {
  return links.filter((l) => isFs(l) && l.successor_id === taskId);
}

/** Links grouped by predecessor and by successor, each group in link order. Never changed. */
export interface LinkIndex {
  out: ReadonlyMap<string, readonly Dependency[]>;
  into: ReadonlyMap<string, readonly Dependency[]>;
}

const ALL = () => true;
/** The index of a link list (the store never changes one in place), for all links and for FS links. */
const remembered = { all: new WeakMap<readonly Dependency[], LinkIndex>(), fs: new WeakMap<readonly Dependency[], LinkIndex>() };

export function indexLinks(links: readonly Dependency[], keep: (l: Dependency) => boolean = ALL): LinkIndex {
  const cache = keep === ALL ? remembered.all : keep === isFs ? remembered.fs : null;
  const known = cache?.get(links);
  if (known) return known;
  const out = new Map<string, Dependency[]>();
  const into = new Map<string, Dependency[]>();
  for (const l of links) {
    if (!keep(l)) continue;
    push(out, l.predecessor_id, l);
    push(into, l.successor_id, l);
  }
  const index = { out, into };
  cache?.set(links, index);
  return index;
}

function push(map: Map<string, Dependency[]>, key: string, link: Dependency): void {
  const list = map.get(key);
  if (list) list.push(link);
  else map.set(key, [link]);
}

const NO_LINKS: readonly Dependency[] = [];

export function linksOf(map: ReadonlyMap<string, readonly Dependency[]>, id: string): readonly Dependency[] {
  return map.get(id) ?? NO_LINKS;
}

/** Texts compare as dates do; the later of two optional dates. */
export function laterIso(a: string | null, b: string | null): string | null {
  if (a === null) return b;
  if (b === null) return a;
  return a >= b ? a : b;
}
