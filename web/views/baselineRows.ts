// Pure shaping of the baseline tab: the default name, the values stored on keep and rename,
// and the comparison rows shown.

import type { BaselineComparisonRow } from '../data/baselineSnapshot';

/** "当初工程" for the first copy, then "変更工程 n" with n the number already stored. */
export function defaultBaselineName(storedCount: number): string {
  return storedCount === 0 ? '当初工程' : `変更工程 ${storedCount}`;
}

/** The trimmed name (the default when blank) and note (null when blank) of a new copy. */
export function baselineDraft(name: string, note: string, storedCount: number): { name: string; note: string | null } {
  return { name: name.trim() || defaultBaselineName(storedCount), note: note.trim() || null };
}

/** The trimmed name and note of a rename, or null while the name is blank. */
export function renameDraft(name: string, note: string): { name: string; note: string | null } | null {
  const trimmed = name.trim();
  return trimmed ? { name: trimmed, note: note.trim() || null } : null;
}

export function visibleComparisonRows(rows: readonly BaselineComparisonRow[], changedOnly: boolean): readonly BaselineComparisonRow[] {
  return changedOnly ? rows.filter((r) => r.status !== 'same') : rows;
}
