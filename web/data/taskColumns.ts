// The task row, defined once: every column of the tasks table in the table's own order, with its
// kind and its part in a write. The INSERT, the patch whitelist, the columns an undo writes back
// and the project-file import derive their lists from here; the schema's CREATE TABLE and ALTER
// texts stay the source of the stored shape, and a test ties the two together. Which columns are
// dates is the rules' TASK_DATE_COLUMNS.
import { TASK_DATE_COLUMNS } from '../rules';
import type { Task } from './types';

export type TaskColumnKind = 'text' | 'integer' | 'real';

/**
 * key: the row's identity, set by whoever makes the row; data: what edits, patches and undo
 * write; stamp: the write's time. `fallback` is what a missing value becomes where the column
 * is NOT NULL (the table's default, or 0 for the order).
 */
interface TaskColumnSpec {
  name: string;
  kind: TaskColumnKind;
  role: 'key' | 'data' | 'stamp';
  notNull?: true;
  fallback?: string | number;
}

export const TASK_COLUMNS = [
  { name: 'id', kind: 'text', role: 'key', notNull: true },
  { name: 'project_id', kind: 'text', role: 'key', notNull: true },
  { name: 'section_id', kind: 'text', role: 'data', notNull: true },
  { name: 'parent_task_id', kind: 'text', role: 'data' },
  { name: 'task_number', kind: 'integer', role: 'data' },
  { name: 'name', kind: 'text', role: 'data', notNull: true },
  { name: 'description', kind: 'text', role: 'data' },
  { name: 'step_type', kind: 'text', role: 'data' },
  { name: 'step_type_prev', kind: 'text', role: 'data' },
  { name: 'bar_text', kind: 'text', role: 'data' },
  { name: 'off_days', kind: 'text', role: 'data' },
  { name: 'required_application', kind: 'text', role: 'data' },
  { name: 'lead_days', kind: 'integer', role: 'data', notNull: true, fallback: 0 },
  { name: 'planned_start', kind: 'text', role: 'data' },
  { name: 'planned_end', kind: 'text', role: 'data' },
  { name: 'actual_start', kind: 'text', role: 'data' },
  { name: 'actual_end', kind: 'text', role: 'data' },
  { name: 'duration_days', kind: 'integer', role: 'data' },
  { name: 'progress', kind: 'real', role: 'data', notNull: true, fallback: 0 },
  { name: 'status', kind: 'text', role: 'data', notNull: true, fallback: 'pending' },
  { name: 'assignee', kind: 'text', role: 'data' },
  { name: 'quantity', kind: 'real', role: 'data' },
  { name: 'quantity_unit', kind: 'text', role: 'data' },
  { name: 'completed_quantity', kind: 'real', role: 'data' },
  { name: 'cost', kind: 'real', role: 'data' },
  { name: 'productivity_id', kind: 'integer', role: 'data' },
  { name: 'weather_sensitive', kind: 'integer', role: 'data', notNull: true, fallback: 0 },
  { name: 'notes', kind: 'text', role: 'data' },
  { name: 'sort_order', kind: 'integer', role: 'data', notNull: true, fallback: 0 },
  { name: 'created_at', kind: 'text', role: 'stamp', notNull: true },
  { name: 'updated_at', kind: 'text', role: 'stamp', notNull: true },
  { name: 'workers_per_day', kind: 'real', role: 'data' },
] as const satisfies readonly TaskColumnSpec[];

export type TaskColumn = (typeof TASK_COLUMNS)[number];
export type TaskColumnName = TaskColumn['name'];
type DataColumn = Extract<TaskColumn, { role: 'data' }>;

/** Whether the column holds a "YYYY-MM-DD" date. */
export function isDateColumn(column: TaskColumn): boolean {
  return (TASK_DATE_COLUMNS as readonly string[]).includes(column.name);
}

/** Every column, in the table's order. */
export const TASK_COLUMN_NAMES: readonly TaskColumnName[] = TASK_COLUMNS.map((column) => column.name);

/** The columns an edit may write and an undo writes back: all but the id, the project and the stamps. */
export const TASK_DATA_COLUMNS: readonly DataColumn['name'][] = TASK_COLUMNS.filter(
  (column): column is DataColumn => column.role === 'data',
).map((column) => column.name);

/**
 * The columns that tell whether a task row is still the record last read: every write of a
 * task's data renews updated_at, and the writes that do not (renumbering, clearing a parent or a
 * deleted rate) change one of the others.
 */
export const TASK_STAMP_COLUMNS = ['updated_at', 'section_id', 'sort_order', 'parent_task_id', 'productivity_id'] as const;

const KIND_OF: ReadonlyMap<string, TaskColumnKind> = new Map(TASK_COLUMNS.map((column) => [column.name, column.kind]));

/**
 * True when the column stores the value exactly as given, whichever way it is sent: null, a text
 * in a text column, a whole number in a number column. (A fraction or a number in a text column
 * may read back otherwise, depending on the way.)
 */
export function storedAsGiven(column: string, value: unknown): boolean {
  if (value === null) return true;
  const kind = KIND_OF.get(column);
  return kind === 'text' ? typeof value === 'string' : kind !== undefined && Number.isSafeInteger(value);
}

// The record type is written by hand for its finer types; it must name exactly these columns,
// each with a value of the column's kind.
type ValueOf<K extends TaskColumnKind> = K extends 'text' ? string : number;
type ColumnValues = { [C in TaskColumn as C['name']]: ValueOf<C['kind']> };
type Same<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
type Check<T extends true> = T;
export type TaskTypeNamesTheColumns = Check<Same<keyof Task, TaskColumnName>>;
export type TaskTypeFitsTheKinds = Check<
  Same<{ [K in keyof Task]: NonNullable<Task[K]> extends ColumnValues[K] ? true : false }[keyof Task], true>
>;
