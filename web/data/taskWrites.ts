// The UPDATE statements of task patches. Every patch passes the date check here first. A batch
// of patches that write the same columns (every move of a cascade does) becomes one UPDATE over
// a JSON list of its rows, so a write of thousands of rows stays a few statements.
import { taskDatesProblem, type TaskDates } from '../rules';
import { nowIso } from './ids';
import { updateByIdStatement, whitelistedEntries, type SqlStatement } from './sqlStatements';
import { storedAsGiven, TASK_DATA_COLUMNS, TASK_STAMP_COLUMNS } from './taskColumns';
import type { Task } from './types';

/** The only keys of a task patch that reach the database (written unconverted). */
export const TASK_PATCH_COLUMNS: ReadonlySet<string> = new Set(TASK_DATA_COLUMNS);

type TaskPatchFields = Partial<Task>;
type Entry = { id: string; patch: TaskPatchFields };

/**
 * Every write of task dates passes here: a date that is not a real day from 1900 to 2200, an
 * empty text or half a planned pair is refused before anything is written, whatever computed it.
 */
export function assertTaskDates(taskName: string, dates: TaskDates): void {
  const problem = taskDatesProblem(taskName, dates);
  if (problem !== null) throw new Error(problem);
}

/** The UPDATE of a patch; its dates are checked (the store names the task before it gets here). */
export function updateTaskStatement(id: string, patch: TaskPatchFields, updatedAt = nowIso()): SqlStatement | null {
  assertTaskDates(patch.name ?? 'この作業', patch);
  return updateByIdStatement('tasks', id, whitelistedEntries(patch, TASK_PATCH_COLUMNS), updatedAt);
}

interface Written {
  id: string;
  columns: Array<[string, unknown]>;
}

/**
 * The checked, whitelisted columns of each patch that writes any, and whether they may go as
 * rows of a JSON list: no task patched twice (one statement per patch keeps the later one
 * winning) and every value one the list stores just as a statement of its own would.
 */
function writtenOf(entries: readonly Entry[]): { written: Written[]; listed: boolean } {
  const written: Written[] = [];
  const seen = new Set<string>();
  let listed = true;
  for (const { id, patch } of entries) {
    assertTaskDates(patch.name ?? 'この作業', patch);
    const columns = whitelistedEntries(patch, TASK_PATCH_COLUMNS);
    if (columns.length === 0) continue;
    if (seen.has(id) || !columns.every(([column, value]) => storedAsGiven(column, value))) listed = false;
    seen.add(id);
    written.push({ id, columns });
  }
  return { written, listed: listed && written.length > 1 };
}

/** The written patches grouped by the columns they write, in first-seen order. */
function byColumns(written: readonly Written[]): Array<{ names: string[]; items: Written[] }> {
  const groups = new Map<string, { names: string[]; items: Written[] }>();
  for (const item of written) {
    const key = item.columns.map(([column]) => column).join(',');
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { names: item.columns.map(([column]) => column), items: [] }));
    group.items.push(item);
  }
  return [...groups.values()];
}

function listRow(item: Written): unknown[] {
  const row: unknown[] = [item.id];
  for (const [, value] of item.columns) row.push(value);
  return row;
}

/**
 * "UPDATE tasks SET <column> = <its value in the row> … FROM json_each($1)" for rows
 * [id, value, …] in the order of `names` (whitelisted column names, never the caller's). The
 * rows go as a list value, which the host binds as its JSON text.
 */
function updateFromList(names: readonly string[], rows: unknown[][], updatedAt: string): SqlStatement {
  const assignments = names.map((column, i) => `${column} = json_extract(row.value, '$[${i + 1}]')`);
  return {
    query: `UPDATE tasks SET ${assignments.join(', ')}, updated_at = $2 FROM json_each($1) AS row
      WHERE tasks.id = json_extract(row.value, '$[0]');`,
    values: [rows, updatedAt],
  };
}

/** The statements of a batch of patches, all stamped `updatedAt`. */
export function updateTasksStatements(entries: readonly Entry[], updatedAt: string): SqlStatement[] {
  const { written, listed } = writtenOf(entries);
  if (!listed) return written.map(({ id, columns }) => updateByIdStatement('tasks', id, columns, updatedAt)!);
  return byColumns(written).map(({ names, items }) => updateFromList(names, items.map(listRow), updatedAt));
}

// Counts the listed rows [id, stamp…] whose stamp columns differ from the listed values. A batch
// answers only counts of changed rows, so this is an UPDATE that writes back what the row holds.
const STALE_ROWS = `UPDATE tasks SET sort_order = sort_order FROM json_each($1) AS row
  WHERE tasks.id = json_extract(row.value, '$[0]')
    AND NOT (${TASK_STAMP_COLUMNS.map((column, i) => `tasks.${column} IS json_extract(row.value, '$[${i + 1}]')`).join(' AND ')});`;

/**
 * The write of a batch whose rows the caller holds as `known` records, checking in the same
 * transaction, before it writes, that each row still is that record. `rows` makes the records
 * as written, right when `allKnown` holds for the batch's counts of changed rows. Null when the
 * batch cannot go this way.
 */
export function stampCheckedUpdate(
  entries: readonly Entry[],
  known: ReadonlyMap<string, Task>,
  updatedAt: string,
): { statements: SqlStatement[]; rows: () => Task[]; allKnown: (changed: readonly number[]) => boolean } | null {
  const { written, listed } = writtenOf(entries);
  if (!listed || written.some((item) => !known.has(item.id))) return null;
  const stamps = written.map(({ id }) => {
    const record = known.get(id)!;
    return [id, ...TASK_STAMP_COLUMNS.map((column) => record[column] ?? null)];
  });
  const statements = [
    { query: STALE_ROWS, values: [stamps] },
    ...byColumns(written).map(({ names, items }) => updateFromList(names, items.map(listRow), updatedAt)),
  ];
  const rows = () =>
    written.map(({ id, columns }) => {
      const row: Record<string, unknown> = { ...known.get(id)! };
      for (const [column, value] of columns) row[column] = value;
      row.updated_at = updatedAt;
      return row as unknown as Task;
    });
  const allKnown = ([stale, ...updated]: readonly number[]) => stale === 0 && updated.reduce((a, b) => a + b, 0) === written.length;
  return { statements, rows, allKnown };
}
