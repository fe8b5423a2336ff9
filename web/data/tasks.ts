// Data access of tasks: insert, list, patch, delete, and the copies of one task.
import { diffDays, parseIsoDate, shiftOffDays, shiftStoredDate, taskDatesProblem, type TaskDates } from '../rules';
import { newId, nowIso } from './ids';
import { runBatch, sql, updateByIdStatement, whitelistedEntries, type SqlStatement, selectRows } from './sqlStatements';
import type { IsoDate, Task } from './types';

/** The only keys of a task patch that reach the database (written unconverted). */
export const TASK_PATCH_COLUMNS: ReadonlySet<string> = new Set([
  'section_id', 'parent_task_id', 'task_number', 'name', 'description', 'step_type', 'step_type_prev',
  'bar_text', 'off_days', 'required_application', 'lead_days', 'planned_start', 'planned_end',
  'actual_start', 'actual_end', 'duration_days', 'progress', 'status', 'assignee', 'quantity',
  'quantity_unit', 'completed_quantity', 'cost', 'productivity_id', 'workers_per_day',
  'weather_sensitive', 'notes', 'sort_order',
]);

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

/** INSERT of all 32 columns of a task row, as given. */
export function taskInsert(task: Task): SqlStatement {
  return sql(
    `INSERT INTO tasks (id, project_id, section_id, parent_task_id, task_number, name, description, step_type,
       step_type_prev, bar_text, off_days, required_application, lead_days, planned_start, planned_end,
       actual_start, actual_end, duration_days, progress, status, assignee, quantity, quantity_unit,
       completed_quantity, cost, productivity_id, weather_sensitive, notes, sort_order, created_at,
       updated_at, workers_per_day)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20,
       $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31, $32);`,
    task.id, task.project_id, task.section_id, task.parent_task_id, task.task_number, task.name,
    task.description, task.step_type, task.step_type_prev, task.bar_text, task.off_days,
    task.required_application, task.lead_days, task.planned_start, task.planned_end, task.actual_start,
    task.actual_end, task.duration_days, task.progress, task.status, task.assignee, task.quantity,
    task.quantity_unit, task.completed_quantity, task.cost, task.productivity_id, task.weather_sensitive,
    task.notes, task.sort_order, task.created_at, task.updated_at, task.workers_per_day,
  );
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

/** Patches many tasks as one write: all of them or none. */
export async function updateTasks(entries: Array<{ id: string; patch: TaskPatchFields }>): Promise<void> {
  const statements: SqlStatement[] = [];
  for (const { id, patch } of entries) {
    const statement = updateTaskStatement(id, patch);
    if (statement) statements.push(statement);
  }
  await runBatch(statements);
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
