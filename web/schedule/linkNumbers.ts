// The FS links of a task list by task number (the task's place in the list): adjacency arrays
// a pass walks without looking up ids. Kept per link list while the list's task ids stay the
// same, as they do across date edits, so a cascade after a drop walks numbers only.

import type { Dependency, Task } from '../data/types';
import { fsAdjacency, type FsAdjacency } from './fsAdjacency';

export interface NumberedLinks extends FsAdjacency {
  /** Task id by number: the list's ids, then the extra id when it is not among them. */
  ids: readonly string[];
  /** Number by id; for an id listed twice, its later place. */
  indexOf: ReadonlyMap<string, number>;
}

// Kept while the link list lives (never changed in place); numbered again when the task ids differ.
const remembered = new WeakMap<readonly Dependency[], NumberedLinks>();

function sameIds(numbered: NumberedLinks, tasks: readonly Task[], extraId: string): boolean {
  const { ids } = numbered;
  const extra = ids.length - tasks.length;
  if (extra !== 0 && extra !== 1) return false;
  for (let i = 0; i < tasks.length; i++) if (ids[i] !== tasks[i].id) return false;
  return extra === 1 ? ids[tasks.length] === extraId : numbered.indexOf.has(extraId);
}

/** The numbered FS links of the tasks, with extraId numbered after them when it is not listed. */
export function numberedLinks(tasks: readonly Task[], links: readonly Dependency[], extraId: string): NumberedLinks {
  const known = remembered.get(links);
  if (known && sameIds(known, tasks, extraId)) return known;
  const numbered = numberLinks(tasks, links, extraId);
  remembered.set(links, numbered);
  return numbered;
}

function numberLinks(tasks: readonly Task[], links: readonly Dependency[], extraId: string): NumberedLinks {
  const ids: string[] = new Array(tasks.length);
  const indexOf = new Map<string, number>();
  for (let i = 0; i < tasks.length; i++) {
    ids[i] = tasks[i].id;
    indexOf.set(ids[i], i);
  }
  if (!indexOf.has(extraId)) {
    indexOf.set(extraId, ids.length);
    ids.push(extraId);
  }
  return { ...fsAdjacency(indexOf, ids.length, links), ids, indexOf };
}
