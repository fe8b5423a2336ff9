// Data access of tasks: insert, list, patch, delete, and the copies of one task.
import { diffDays, parseIsoDate, shiftOffDays, shiftStoredDate } from '../rules';
import { newId, nowIso } from './ids';
import { placeholders, runBatch, runBatchCounting, sql, type SqlStatement, selectRows } from './sqlStatements';
import { TASK_COLUMN_NAMES } from './taskColumns';
import { assertTaskDates, stampCheckedUpdate, updateTaskStatement, updateTasksStatements } from './taskWrites';
import type { IsoDate, Task } from './types';

export { TASK_PATCH_COLUMNS, updateTaskStatement, updateTasksStatements } from './taskWrites';

/** A new task: project, section and name are required, every other column is optional. */
export type NewTaskInput = Pick<Task, 'project_id' | 'section_id' | 'name'> &
  Partial<Omit<Task, 'project_id' | 'section_id' | 'name'>>;

export type TaskPatchFields = Partial<Task>;

/** The row that `insertTask` writes: a new task never carries progress, actuals or a number. */
export function insertTaskStatement(input: NewTaskInput): { task: Task; statement: SqlStatement } {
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

/** INSERT of every column of a task row, as given once its dates pass the check. */
export function taskInsert(task: Task): SqlStatement {
  assertTaskDates(task.name, {
    planned_start: task.planned_start,
    planned_end: task.planned_end,
    actual_start: task.actual_start,
    actual_end: task.actual_end,
  });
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

/** Patches many tasks as one write: all of them or none. */
export async function updateTasks(entries: Array<{ id: string; patch: TaskPatchFields }>): Promise<void> {
  // One write, one moment: every row it changes gets the same stamp.
  await runBatch(updateTasksStatements(entries, nowIso()));
}

/**
 * `updateTasks` answering the patched rows as written (in no particular order). With `known`,
 * the caller's records of the rows: when each still is its stored row (checked in the same
 * write), the answer is made from them and nothing is read back.
 */
export async function updateTasksReading(
  entries: Array<{ id: string; patch: TaskPatchFields }>,
  known?: ReadonlyMap<string, Task>,
): Promise<Task[]> {
  const updatedAt = nowIso();
  const checked = known ? stampCheckedUpdate(entries, known, updatedAt) : null;
  if (checked) {
    // The records are made while the host writes.
    const changed = runBatchCounting(checked.statements);
    const rows = checked.rows();
    if (checked.allKnown(await changed)) return rows;
    return listTasksByIds(entries.map((entry) => entry.id));
  }
  const statements = updateTasksStatements(entries, updatedAt);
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
