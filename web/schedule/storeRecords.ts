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

/** True when both records hold the same keys with identical values. */
export function sameRecord(a: object, b: object): boolean {
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  for (const key of ka) {
    if ((a as Record<string, unknown>)[key] !== (b as Record<string, unknown>)[key]) return false;
  }
  return true;
}

/**
 * `next` with each row replaced by an earlier record of the same id whose fields are all equal
 * (looked up in `previous`, then in the further lists); one of those lists itself when `next`
 * equals it record for record.
 */
export function shareUnchanged<T extends { id: string }>(
  previous: readonly T[],
  next: T[],
  ...further: ReadonlyArray<readonly T[]>
): T[] {
  const candidates = [previous, ...further];
  const byId = new Map<string, T>();
  for (let c = candidates.length - 1; c >= 0; c--) for (const row of candidates[c]) byId.set(row.id, row);
  const result = next.map((row) => {
    const old = byId.get(row.id);
    return old !== undefined && sameRecord(old, row) ? old : row;
  });
  for (const list of candidates) {
    if (list.length === result.length && result.every((row, i) => row === list[i])) return list as T[];
  }
  return result;
}

/** Appends a snapshot, keeping only the newest `UNDO_LIMIT`. */
export function pushBounded(stack: readonly UndoSnapshot[], snapshot: UndoSnapshot): UndoSnapshot[] {
  const next = [...stack, snapshot];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}
