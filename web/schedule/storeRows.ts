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
    if (!row || sameRecord(old, row)) {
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
