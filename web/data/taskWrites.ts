// The UPDATE statements of task patches. Every patch passes the date check here first. Writes of
// many rows with the same columns (every move of a cascade, and its undo) become one UPDATE over
// a JSON list of the rows, so a write of thousands of rows stays a few statements.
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
 * empty text, half a planned pair or one whose end is before its start is refused before
 * anything is written, whatever computed it.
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

/** A task's row and the columns to write, whitelisted names with their values. */
export interface RowWrite {
  id: string;
  columns: Array<[string, unknown]>;
}

/** The checked, whitelisted columns of each patch that writes any, and whether a task comes twice. */
function writtenOf(entries: readonly Entry[]): { written: RowWrite[]; repeated: boolean } {
  const written: RowWrite[] = [];
  const seen = new Set<string>();
  let repeated = false;
  for (const { id, patch } of entries) {
    assertTaskDates(patch.name ?? 'この作業', patch);
    const columns = whitelistedEntries(patch, TASK_PATCH_COLUMNS);
    if (columns.length === 0) continue;
    if (seen.has(id)) repeated = true;
    seen.add(id);
    written.push({ id, columns });
  }
  return { written, repeated };
}

/** True when every value of the write is stored from a JSON list just as by a statement of its own. */
function listable(item: RowWrite): boolean {
  return item.columns.every(([column, value]) => storedAsGiven(column, value));
}

/** The written patches grouped by the columns they write, in first-seen order. */
function byColumns(written: readonly RowWrite[]): Array<{ names: string[]; items: RowWrite[] }> {
  const groups = new Map<string, { names: string[]; items: RowWrite[] }>();
  for (const item of written) {
    const key = item.columns.map(([column]) => column).join(',');
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { names: item.columns.map(([column]) => column), items: [] }));
    group.items.push(item);
  }
  return [...groups.values()];
}

function listRow(item: RowWrite): unknown[] {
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

function rowUpdate({ id, columns }: RowWrite, updatedAt: string): SqlStatement {
  return updateByIdStatement('tasks', id, columns, updatedAt)!;
}

/**
 * The UPDATEs of row writes, each task at most once: the writes whose values go as a list as one
 * statement per set of columns, the others one statement each, before them.
 */
export function rowUpdateStatements(writes: readonly RowWrite[], updatedAt: string): SqlStatement[] {
  const listed = writes.filter(listable);
  if (listed.length < 2) return writes.map((item) => rowUpdate(item, updatedAt));
  return [
    ...writes.filter((item) => !listable(item)).map((item) => rowUpdate(item, updatedAt)),
    ...byColumns(listed).map(({ names, items }) => updateFromList(names, items.map(listRow), updatedAt)),
  ];
}

/**
 * The statements of a batch of patches, all stamped `updatedAt`. A batch that patches a task
 * twice keeps one statement per patch, in order, so the later patch wins as it would alone.
 */
export function updateTasksStatements(entries: readonly Entry[], updatedAt: string): SqlStatement[] {
  const { written, repeated } = writtenOf(entries);
  return repeated ? written.map((item) => rowUpdate(item, updatedAt)) : rowUpdateStatements(written, updatedAt);
}

// A row's stamp is its sort order, which differs from row to row, and the other stamp columns,
// which the rows of a drop mostly share: those go once each as a list of distinct sets, and each
// row names its set by index, which keeps the request a fraction of the size.
const OWN_STAMP = 'sort_order';
const SHARED_STAMP_COLUMNS = TASK_STAMP_COLUMNS.filter((column) => column !== OWN_STAMP);

// Counts the listed rows [id, sort order, set] whose stamp columns differ from the listed values.
// A batch answers only counts of changed rows, so this is an UPDATE that writes back what the row holds.
const STALE_ROWS = `WITH shared AS MATERIALIZED (SELECT key AS k, ${SHARED_STAMP_COLUMNS.map((column, i) => `json_extract(value, '$[${i}]') AS ${column}`).join(', ')}
    FROM json_each($2))
  UPDATE tasks SET sort_order = sort_order FROM json_each($1) AS row JOIN shared ON shared.k = json_extract(row.value, '$[2]')
  WHERE tasks.id = json_extract(row.value, '$[0]')
    AND NOT (tasks.${OWN_STAMP} IS json_extract(row.value, '$[1]') AND ${SHARED_STAMP_COLUMNS.map((column) => `tasks.${column} IS shared.${column}`).join(' AND ')});`;

/** The index of each distinct set of shared stamp values, keyed level by level by the values themselves. */
class StampSets {
  readonly list: unknown[][] = [];
  private readonly root = new Map<unknown, unknown>();
  private last: { record: Task; index: number } | null = null;

  indexOf(record: Task): number {
    // A cascade's rows come section by section, so a row mostly shares the set of the one before.
    const last = this.last;
    if (last && SHARED_STAMP_COLUMNS.every((column) => record[column] === last.record[column])) return last.index;
    let level = this.root;
    for (let i = 0; i < SHARED_STAMP_COLUMNS.length - 1; i++) {
      const value = record[SHARED_STAMP_COLUMNS[i]] ?? null;
      let next = level.get(value) as Map<unknown, unknown> | undefined;
      if (!next) level.set(value, (next = new Map()));
      level = next;
    }
    const value = record[SHARED_STAMP_COLUMNS[SHARED_STAMP_COLUMNS.length - 1]] ?? null;
    let index = level.get(value) as number | undefined;
    if (index === undefined) {
      index = this.list.length;
      level.set(value, index);
      this.list.push(SHARED_STAMP_COLUMNS.map((column) => record[column] ?? null));
    }
    this.last = { record, index };
    return index;
  }
}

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
  // One pass over a cascade's thousands of patches: each is checked and becomes its list row
  // and its stamp row at once, grouped by the columns it writes.
  const stamps: unknown[][] = [];
  const sets = new StampSets();
  const groups = new Map<string, { names: string[]; rows: unknown[][] }>();
  const written: Array<{ record: Task; row: unknown[]; names: string[] }> = [];
  const seen = new Set<string>();
  let unfit = false;
  for (const { id, patch } of entries) {
    assertTaskDates(patch.name ?? 'この作業', patch);
    if (unfit) continue;
    const row: unknown[] = [id];
    let key = '';
    for (const column in patch) {
      if (!Object.hasOwn(patch, column) || !TASK_PATCH_COLUMNS.has(column)) continue;
      const value = (patch as Record<string, unknown>)[column];
      if (!storedAsGiven(column, value)) unfit = true;
      row.push(value);
      key += column + ',';
    }
    if (row.length === 1) continue;
    const record = known.get(id);
    if (!record || seen.has(id)) unfit = true;
    if (unfit) continue;
    seen.add(id);
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { names: key.slice(0, -1).split(','), rows: [] }));
    group.rows.push(row);
    stamps.push([id, record![OWN_STAMP] ?? null, sets.indexOf(record!)]);
    written.push({ record: record!, row, names: group.names });
  }
  if (unfit || written.length < 2) return null;
  const statements: SqlStatement[] = [{ query: STALE_ROWS, values: [stamps, sets.list] }];
  for (const { names, rows } of groups.values()) statements.push(updateFromList(names, rows, updatedAt));
  const rows = () =>
    written.map(({ record, row, names }) => {
      const task: Record<string, unknown> = { ...record };
      for (let i = 0; i < names.length; i++) task[names[i]] = row[i + 1];
      task.updated_at = updatedAt;
      return task as unknown as Task;
    });
  const allKnown = ([stale, ...updated]: readonly number[]) => stale === 0 && updated.reduce((a, b) => a + b, 0) === written.length;
  return { statements, rows, allKnown };
}
