// Targeted updates of the store's task list: a write re-reads only the rows it changed and
// merges them in, so that the list equals a full read (`listTasks`: active sections only, in
// sort order, then the section's order, then the id) while every other record stays the same
// object for memoised rows and analyses.
import type { Section, Task } from '../data/types';
import { sameRecord } from './storeRecords';

/** The order of `listTasks`: task sort order, then its section's sort order, then the id. */
export function taskOrder(sections: readonly Section[]): (a: Task, b: Task) => number {
  const sectionOrder = new Map(sections.map((s) => [s.id, s.sort_order]));
  return (a, b) =>
    a.sort_order - b.sort_order ||
    (sectionOrder.get(a.section_id) ?? 0) - (sectionOrder.get(b.section_id) ?? 0) ||
    (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
}

/**
 * `current` with the `fresh` rows in place of their old records (new ids added), the `removed`
 * ids and tasks outside the active `sections` dropped, sorted again only when a row's place can
 * have changed. Gives `current` itself when nothing changed.
 */
export function mergeTaskRows(
  current: readonly Task[],
  fresh: readonly Task[],
  removed: ReadonlySet<string>,
  sections: readonly Section[],
): Task[] {
  const inPlace = removed.size === 0 ? replacedInPlace(current, fresh, sections) : null;
  if (inPlace) return inPlace;
  const active = new Set(sections.map((s) => s.id));
  const byId = new Map(fresh.map((row) => [row.id, row]));
  let changed = false;
  let reorder = false;
  const result: Task[] = [];
  for (const old of current) {
    const row = byId.get(old.id);
    byId.delete(old.id);
    if (removed.has(old.id) || (row && !active.has(row.section_id))) {
      changed = true;
      continue;
    }
    // A row written again carries a new stamp, so most differ at once without a field-by-field look.
    if (!row || (row.updated_at === old.updated_at && sameRecord(old, row))) {
      result.push(old);
      continue;
    }
    changed = true;
    if (row.sort_order !== old.sort_order || row.section_id !== old.section_id) reorder = true;
    result.push(row);
  }
  for (const row of byId.values()) {
    if (removed.has(row.id) || !active.has(row.section_id)) continue;
    changed = true;
    reorder = true;
    result.push(row);
  }
  if (!changed) return current as Task[];
  if (reorder) result.sort(taskOrder(sections));
  return result;
}

/** Rows a single edit brings back: few enough to look each one up in the list. */
const FEW_ROWS = 8;

/**
 * The usual edit, without a walk over every row: a few rows each replacing its own record in the
 * same active section at the same sort order, so that no row moves. Null for anything else.
 */
function replacedInPlace(current: readonly Task[], fresh: readonly Task[], sections: readonly Section[]): Task[] | null {
  if (fresh.length > FEW_ROWS) return manyReplacedInPlace(current, fresh, sections);
  let result: Task[] | null = null;
  const seen = new Set<string>();
  for (const row of fresh) {
    if (seen.has(row.id)) return null;
    seen.add(row.id);
    const i = current.findIndex((t) => t.id === row.id);
    if (i < 0) return null;
    const old = current[i];
    if (row.section_id !== old.section_id || row.sort_order !== old.sort_order) return null;
    if (!sections.some((s) => s.id === row.section_id)) return null;
    if (sameRecord(old, row)) continue;
    result ??= current.slice();
    result[i] = row;
  }
  return result ?? (current as Task[]);
}

/**
 * The same for many rows, as a drop's cascade brings back: one look-up per record of the list,
 * and a copy of it with the changed places set, instead of building the list again row by row.
 */
function manyReplacedInPlace(current: readonly Task[], fresh: readonly Task[], sections: readonly Section[]): Task[] | null {
  const byId = new Map<string, Task>();
  for (const row of fresh) byId.set(row.id, row);
  const active = new Set(sections.map((s) => s.id));
  let result: Task[] | null = null;
  let found = 0;
  for (let i = 0; i < current.length; i++) {
    const old = current[i];
    const row = byId.get(old.id);
    if (!row) continue;
    found++;
    if (row.section_id !== old.section_id || row.sort_order !== old.sort_order || !active.has(row.section_id)) return null;
    // A row written again carries a new stamp, so most differ at once without a field-by-field look.
    if (row.updated_at === old.updated_at && sameRecord(old, row)) continue;
    result ??= current.slice();
    result[i] = row;
  }
  if (found !== fresh.length) return null;
  return result ?? (current as Task[]);
}
