// Record sharing of the project store. Slices are replaced, never changed in place, so an undo
// snapshot can hold the slice arrays themselves; a reload keeps every record (and the whole
// list) that did not change, so fifty snapshots of a large project share almost all rows.
import type { Dependency, Section, Task } from '../data/types';

/** The tasks, sections and links of the open project at one moment. Never modify its records. */
export interface UndoSnapshot {
  readonly tasks: readonly Task[];
  readonly sections: readonly Section[];
  readonly dependencies: readonly Dependency[];
}

export const UNDO_LIMIT = 50;

function sameRecord(a: object, b: object): boolean {
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  for (const key of ka) {
    if ((a as Record<string, unknown>)[key] !== (b as Record<string, unknown>)[key]) return false;
  }
  return true;
}

/**
 * `next` with each row replaced by the previous record of the same id when all its fields are
 * equal; the previous list itself when nothing changed at all.
 */
export function shareUnchanged<T extends { id: string }>(previous: readonly T[], next: T[]): T[] {
  const byId = new Map<string, T>();
  for (const row of previous) byId.set(row.id, row);
  let allSame = previous.length === next.length;
  const result = next.map((row, i) => {
    const old = byId.get(row.id);
    if (old !== undefined && sameRecord(old, row)) {
      if (previous[i] !== old) allSame = false;
      return old;
    }
    allSame = false;
    return row;
  });
  return allSame ? (previous as T[]) : result;
}

/** Appends a snapshot, keeping only the newest `UNDO_LIMIT`. */
export function pushBounded(stack: readonly UndoSnapshot[], snapshot: UndoSnapshot): UndoSnapshot[] {
  const next = [...stack, snapshot];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}
