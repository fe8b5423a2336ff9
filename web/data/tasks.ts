// Data access of tasks: insert, list, patch, delete, and the copies of one task.
import { diffDays, parseIsoDate, shiftOffDays, shiftStoredDate, taskDatesProblem, type TaskDates } from '../rules';
import { newId, nowIso } from './ids';
import { placeholders, runBatch, sql, updateByIdStatement, whitelistedEntries, type SqlStatement, selectRows } from './sqlStatements';
import { TASK_COLUMN_NAMES, TASK_DATA_COLUMNS } from './taskColumns';
import type { IsoDate, Task } from './types';

/** The only keys of a task patch that reach the database (written unconverted). */
export const TASK_PATCH_COLUMNS: ReadonlySet<string> = new Set(TASK_DATA_COLUMNS);

/** A new task: project, section and name are required, every other column is optional. */
export type NewTaskInput = Pick<Task, 'project_id' | 'section_id' | 'name'> &
  Partial<Omit<Task, 'project_id' | 'section_id' | 'name'>>;

export type TaskPatchFields = Partial<Task>;

/**
 * Every write of task dates passes here: a date that is not a real day from 1900 to 2200, an
 * empty text or half a planned pair is refused before anything is written, whatever computed it.
 */
function assertTaskDates(taskName: string, dates: TaskDates): void {
  const problem = taskDatesProblem(taskName, dates);
  if (problem !== null) throw new Error(problem);
}

/** The row that `insertTask` writes: a new task never carries progress, actuals or a number. */
export function insertTaskStatement(input: NewTaskInput): { task: Task; statement: SqlStatement } {
  assertTaskDates(input.name, { planned_start: input.planned_start ?? null, planned_end: input.planned_end ?? null });
  const now = nowIso();
  const task: Task = {
    id: newId(),
    project_id: input.project_id,
    section_id: input.section_id,
    parent_task_id: input.parent_task_id ?? null,
    task_number: null,
    name: input.name,
    description: input.description ?? null,
    step_type: input.step_type ?? null,
    step_type_prev: input.step_type_prev ?? null,
    bar_text: input.bar_text ?? null,
    off_days: input.off_days ?? null,
    required_application: input.required_application ?? null,
    lead_days: input.lead_days ?? 0,
    planned_start: input.planned_start ?? null,
    planned_end: input.planned_end ?? null,
    actual_start: null,
    actual_end: null,
    duration_days: input.duration_days ?? null,
    progress: 0,
    status: 'pending',
    assignee: input.assignee ?? null,
    quantity: input.quantity ?? null,
    quantity_unit: input.quantity_unit ?? null,
    completed_quantity: null,
    cost: input.cost ?? null,
    productivity_id: input.productivity_id ?? null,
    weather_sensitive: input.weather_sensitive ?? 0,
    notes: input.notes ?? null,
    sort_order: input.sort_order ?? 0,
    created_at: now,
    updated_at: now,
    workers_per_day: input.workers_per_day ?? null,
  };
  return { task, statement: taskInsert(task) };
}

const TASK_INSERT = `INSERT INTO tasks (${TASK_COLUMN_NAMES.join(', ')}) VALUES (${placeholders(TASK_COLUMN_NAMES.length)});`;

/** INSERT of every column of a task row, as given. */
export function taskInsert(task: Task): SqlStatement {
  return { query: TASK_INSERT, values: TASK_COLUMN_NAMES.map((column) => task[column]) };
}

export async function insertTask(input: NewTaskInput): Promise<Task> {
  const { task, statement } = insertTaskStatement(input);
  await runBatch([statement]);
  return task;
}

/** Tasks of the project's active sections; ties broken by the section's order, then the id. */
export async function listTasks(projectId: string): Promise<Task[]> {
  return selectRows<Task>(
    `SELECT t.* FROM tasks t JOIN project_sections s ON s.id = t.section_id
      WHERE t.project_id = $1 AND s.is_active = 1
      ORDER BY t.sort_order, s.sort_order, t.id;`,
    [projectId],
  );
}

/** The rows of the given tasks, in no particular order (ids that do not exist are left out). */
export async function listTasksByIds(ids: readonly string[]): Promise<Task[]> {
  if (ids.length === 0) return [];
  // One JSON list, however many ids: no statement grows with the edit.
  return selectRows<Task>('SELECT * FROM tasks WHERE id IN (SELECT value FROM json_each($1));', [JSON.stringify(ids)]);
}

export async function getTask(id: string): Promise<Task | null> {
  const rows = await selectRows<Task>('SELECT * FROM tasks WHERE id = $1 LIMIT 1;', [id]);
  return rows[0] ?? null;
}

/** The UPDATE of a patch; its dates are checked (the store names the task before it gets here). */
export function updateTaskStatement(id: string, patch: TaskPatchFields, updatedAt = nowIso()): SqlStatement | null {
  assertTaskDates(patch.name ?? 'この作業', patch);
  return updateByIdStatement('tasks', id, whitelistedEntries(patch, TASK_PATCH_COLUMNS), updatedAt);
}

export async function updateTask(id: string, patch: TaskPatchFields): Promise<void> {
  const statement = updateTaskStatement(id, patch);
  if (statement) await runBatch([statement]);
}

/** Patches one task and answers its row as written, in the same statement: one call to the host. */
export async function updateTaskReading(id: string, patch: TaskPatchFields): Promise<Task[]> {
  const statement = updateTaskStatement(id, patch);
  if (!statement) return listTasksByIds([id]);
  return selectRows<Task>(statement.query.replace(/;$/, ' RETURNING *;'), statement.values);
}

/**
 * The statements of a batch of patches, all stamped `updatedAt`. Patches that write the same
 * columns (every move of a cascade does) become one UPDATE over a JSON list of their rows, so a
 * write of thousands of rows is a few statements; a batch that patches a task twice keeps one
 * statement per patch, in order, so the later patch wins as it would alone.
 */
export function updateTasksStatements(entries: ReadonlyArray<{ id: string; patch: TaskPatchFields }>, updatedAt: string): SqlStatement[] {
  const written: Array<{ id: string; columns: Array<[string, unknown]> }> = [];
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
  if (repeated || written.length < 2) return written.map(({ id, columns }) => updateByIdStatement('tasks', id, columns, updatedAt)!);
  const groups = new Map<string, { names: string[]; rows: unknown[][] }>();
  for (const { id, columns } of written) {
    const key = columns.map(([column]) => column).join(',');
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { names: columns.map(([column]) => column), rows: [] }));
    const row: unknown[] = [id];
    for (const [, value] of columns) row.push(value);
    group.rows.push(row);
  }
  return [...groups.values()].map(({ names, rows }) => updateFromListStatement(names, rows, updatedAt));
}

/**
 * "UPDATE tasks SET <column> = <its value in the row> … FROM json_each($1)" for rows
 * [id, value, …] in the order of `columns`; column names come only from the patch whitelist.
 */
function updateFromListStatement(columns: readonly string[], rows: unknown[][], updatedAt: string): SqlStatement {
  const assignments = columns.map((column, i) => `${column} = json_extract(row.value, '$[${i + 1}]')`);
  return {
    query: `UPDATE tasks SET ${assignments.join(', ')}, updated_at = $2 FROM json_each($1) AS row
      WHERE tasks.id = json_extract(row.value, '$[0]');`,
    values: [JSON.stringify(rows), updatedAt],
  };
}

/** Patches many tasks as one write: all of them or none. */
export async function updateTasks(entries: Array<{ id: string; patch: TaskPatchFields }>): Promise<void> {
  // One write, one moment: every row it changes gets the same stamp.
  await runBatch(updateTasksStatements(entries, nowIso()));
}

/**
 * `updateTasks` answering the patched rows as written (in no particular order): in the write's
 * own statement when it is one, else read after it.
 */
export async function updateTasksReading(entries: Array<{ id: string; patch: TaskPatchFields }>): Promise<Task[]> {
  const statements = updateTasksStatements(entries, nowIso());
  if (statements.length === 1) return selectRows<Task>(statements[0].query.replace(/;$/, ' RETURNING *;'), statements[0].values);
  await runBatch(statements);
  return listTasksByIds(entries.map((entry) => entry.id));
}

/** The task and what refers to it: links, inspections, application and child references. */
export function deleteTaskStatements(id: string): SqlStatement[] {
  return [
    sql('DELETE FROM task_dependencies WHERE predecessor_id = $1 OR successor_id = $1;', id),
    sql('DELETE FROM task_inspections WHERE task_id = $1;', id),
    sql('UPDATE task_applications SET task_id = NULL WHERE task_id = $1;', id),
    sql('UPDATE tasks SET parent_task_id = NULL WHERE parent_task_id = $1;', id),
    sql('DELETE FROM tasks WHERE id = $1;', id),
  ];
}

export async function deleteTask(id: string): Promise<void> {
  await runBatch(deleteTaskStatements(id));
}

export function renumberTasksStatements(ids: string[]): SqlStatement[] {
  return ids.map((id, i) => sql('UPDATE tasks SET sort_order = $1 WHERE id = $2;', i + 1, id));
}

export async function renumberTasks(ids: string[]): Promise<void> {
  await runBatch(renumberTasksStatements(ids));
}

/** Copy of a task placed directly below it in the same section. */
export async function duplicateTask(
  id: string,
  options: {
    dayOffset?: number;
    nameSuffix?: string;
    /** Planned dates of the copy, in place of the source's shifted by dayOffset. */
    dates?: { planned_start: IsoDate | null; planned_end: IsoDate | null; duration_days: number | null };
  } = {},
): Promise<Task> {
  const dayOffset = options.dayOffset ?? 0;
  const nameSuffix = options.nameSuffix ?? '（複製）';
  const source = await getTask(id);
  if (!source) throw new Error(`Task not found: ${id}`);
  const makeRoom = sql(
    'UPDATE tasks SET sort_order = sort_order + 1 WHERE section_id = $1 AND sort_order > $2;',
    source.section_id,
    source.sort_order,
  );
  const { task, statement } = insertTaskStatement({
    ...copiedColumns(source),
    parent_task_id: source.parent_task_id,
    name: source.name + nameSuffix,
    planned_start: shiftStoredDate(source.planned_start, dayOffset),
    planned_end: shiftStoredDate(source.planned_end, dayOffset),
    ...options.dates,
    sort_order: source.sort_order + 1,
  });
  await runBatch([makeRoom, statement]);
  return task;
}

/** Copy of a task at the end of another section, starting on the given day. */
export async function copyTaskToSection(
  id: string,
  target: { sectionId: string; startDateISO: IsoDate },
): Promise<Task> {
  const source = await getTask(id);
  if (!source) throw new Error(`Task not found: ${id}`);
  const start = target.startDateISO;
  const span =
    source.planned_start && source.planned_end
      ? Math.round(diffDays(parseIsoDate(source.planned_start), parseIsoDate(source.planned_end)))
      : 0;
  const shift = source.planned_start ? diffDays(parseIsoDate(source.planned_start), parseIsoDate(start)) : 0;
  const rows = await selectRows<{ m: number | null }>(
    'SELECT MAX(sort_order) AS m FROM tasks WHERE section_id = $1;',
    [target.sectionId],
  );
  const { task, statement } = insertTaskStatement({
    ...copiedColumns(source),
    section_id: target.sectionId,
    parent_task_id: source.parent_task_id,
    name: source.name,
    bar_text: source.bar_text,
    off_days: shiftOffDays(source, shift),
    planned_start: start,
    planned_end: shiftStoredDate(start, span),
    sort_order: (rows[0]?.m ?? 0) + 1,
  });
  await runBatch([statement]);
  return task;
}

/** Columns that every copy of a task keeps. */
export function copiedColumns(source: Task): NewTaskInput {
  return {
    project_id: source.project_id,
    section_id: source.section_id,
    name: source.name,
    description: source.description,
    step_type: source.step_type,
    required_application: source.required_application,
    lead_days: source.lead_days,
    duration_days: source.duration_days,
    assignee: source.assignee,
    quantity: source.quantity,
    quantity_unit: source.quantity_unit,
    productivity_id: source.productivity_id,
    workers_per_day: source.workers_per_day,
  };
}
