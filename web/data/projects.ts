// Data access of the project row: create, list with progress figures, read, patch, delete.
import { newId, nowIso } from './ids';
import { flag, runBatch, sql, updateByIdStatement, whitelistedEntries, type SqlStatement, selectRows } from './sqlStatements';
import { updateTaskStatement, type TaskPatchFields } from './tasks';
import type { IsoDate, Project, WorkField } from './types';

/** The only keys of a project patch that reach the database. */
export const PROJECT_PATCH_COLUMNS: ReadonlySet<string> = new Set([
  'name', 'location', 'client', 'contractor', 'project_type', 'public_works', 'start_date',
  'planned_end', 'actual_end', 'saturday_work', 'sunday_work', 'holiday_work', 'status',
  'day_highlight', 'section_band', 'emphasis',
]);
const PROJECT_FLAG_COLUMNS = new Set(['public_works', 'saturday_work', 'sunday_work', 'holiday_work']);

export interface NewProjectInput {
  name: string;
  project_type: WorkField;
  start_date: IsoDate;
  location?: string | null;
  client?: string | null;
  contractor?: string | null;
  public_works?: boolean | number;
  planned_end?: IsoDate | null;
  saturday_work?: boolean | number;
  sunday_work?: boolean | number;
  holiday_work?: boolean | number;
}

/** Patch of a project; flags may be given as booleans. */
export type ProjectPatch = Partial<
  Omit<Project, 'public_works' | 'saturday_work' | 'sunday_work' | 'holiday_work'> & {
    public_works: boolean | number;
    saturday_work: boolean | number;
    sunday_work: boolean | number;
    holiday_work: boolean | number;
  }
>;

/** A row of the project list: the project with its counts and earned progress. */
export interface ProjectListRow extends Project {
  task_count: number;
  completed_count: number;
  progress: number;
  earned: number;
  weight_mode: 'cost' | 'days';
}

export function createProjectStatement(input: NewProjectInput): { project: Project; statement: SqlStatement } {
  const now = nowIso();
  const project: Project = {
    id: newId(),
    name: input.name,
    location: input.location ?? null,
    client: input.client ?? null,
    contractor: input.contractor ?? null,
    project_type: input.project_type,
    public_works: flag(input.public_works),
    start_date: input.start_date,
    planned_end: input.planned_end ?? null,
    actual_end: null,
    saturday_work: flag(input.saturday_work),
    sunday_work: flag(input.sunday_work),
    holiday_work: flag(input.holiday_work),
    status: 'active',
    day_highlight: null,
    section_band: null,
    emphasis: null,
    created_at: now,
    updated_at: now,
  };
  const statement = sql(
    `INSERT INTO projects (id, name, location, client, contractor, project_type, public_works, start_date,
       planned_end, saturday_work, sunday_work, holiday_work, status, created_at, updated_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15);`,
    project.id, project.name, project.location, project.client, project.contractor, project.project_type,
    project.public_works, project.start_date, project.planned_end, project.saturday_work,
    project.sunday_work, project.holiday_work, project.status, project.created_at, project.updated_at,
  );
  return { project, statement };
}

export async function createProject(input: NewProjectInput): Promise<Project> {
  const { project, statement } = createProjectStatement(input);
  await runBatch([statement]);
  return project;
}

/** Rows planned for a project (sections, tasks, links) and the planned end to store with them, if any. */
export interface PlannedRows {
  statements: readonly SqlStatement[];
  plannedEnd: string | null;
}

function plannedRowStatements(projectId: string, rows: PlannedRows): SqlStatement[] {
  const setEnd = rows.plannedEnd ? updateProjectStatement(projectId, { planned_end: rows.plannedEnd }) : null;
  return setEnd ? [...rows.statements, setEnd] : [...rows.statements];
}

/** Writes the planned rows and the planned end in one batch, so a failure leaves nothing to duplicate on a retry. */
export async function addPlannedRows(projectId: string, rows: PlannedRows): Promise<void> {
  await runBatch(plannedRowStatements(projectId, rows));
}

/**
 * Creates the project with the rows `plan` makes for it (given the new row, before anything is
 * written) in one batch, so a failure leaves no project behind and a retry creates only one.
 */
export async function createProjectWithRows(input: NewProjectInput, plan: (project: Project) => Promise<PlannedRows>): Promise<Project> {
  const { project, statement } = createProjectStatement(input);
  const rows = await plan(project);
  await runBatch([statement, ...plannedRowStatements(project.id, rows)]);
  return project;
}

/**
 * Every project with its counts and earned value, computed by the database in one aggregate
 * query (no task row leaves it). The earned value follows `taskWeights` and `progressFraction`:
 * weights by cost when a dated construction task has a cost, else by duration_days (or the
 * inclusive calendar length, at least 1); with no weight at all, construction tasks share equally.
 *
 * The query is the home screen's main cost, so it is shaped for one cheap pass over the tasks
 * in project order: notes are dropped by the WHERE (they weigh and count nothing), the
 * conditions are plain comparisons (NULL fails a CASE WHEN as the COALESCEs did), and the
 * earned sums skip tasks not begun, whose fraction is 0 and adds nothing.
 */
export async function listProjects(): Promise<ProjectListRow[]> {
  const rows = await selectRows<Omit<ProjectListRow, 'weight_mode'> & { by_cost: number | null }>(
    `WITH counts AS (
       SELECT project_id, COUNT(*) AS total,
              COUNT(*) FILTER (WHERE status = 'completed') AS done,
              SUM(pf) FILTER (WHERE begun) AS plain_sum,
              SUM(by_cost) AS cost_sum, SUM(by_cost * pf) FILTER (WHERE begun) AS cost_earned,
              SUM(by_days) AS days_sum, SUM(by_days * pf) FILTER (WHERE begun) AS days_earned
         FROM (
           SELECT project_id, status,
                  status = 'completed' OR progress > 0 AS begun,
                  CASE WHEN status = 'completed' OR progress >= 1 THEN 1.0
                       WHEN progress > 0 THEN progress ELSE 0.0 END AS pf,
                  CASE WHEN planned_start <> '' AND planned_end <> '' AND cost > 0 THEN cost ELSE 0 END AS by_cost,
                  CASE WHEN planned_start <> '' AND planned_end <> '' THEN
                         CASE WHEN duration_days > 0 THEN duration_days
                              ELSE MAX(1, COALESCE(julianday(planned_end) - julianday(planned_start) + 1, 1)) END
                       ELSE 0 END AS by_days
             FROM tasks
            WHERE step_type IS NOT 'note'
              -- Removed sections are few: one list of them beats a join for every task.
              AND section_id NOT IN (SELECT id FROM project_sections WHERE is_active = 0)
         )
        GROUP BY project_id
     )
     SELECT p.*,
            COALESCE(c.total, 0) AS task_count,
            COALESCE(c.done, 0) AS completed_count,
            CASE WHEN COALESCE(c.total, 0) = 0 THEN 0 ELSE CAST(c.done AS REAL) / c.total END AS progress,
            -- A sum over no begun task is NULL: nothing earned.
            CASE WHEN c.cost_sum > 0 THEN COALESCE(c.cost_earned, 0) / c.cost_sum
                 WHEN c.days_sum > 0 THEN COALESCE(c.days_earned, 0) / c.days_sum
                 WHEN c.total > 0 THEN COALESCE(c.plain_sum, 0) / c.total
                 ELSE 0 END AS earned,
            c.cost_sum > 0 AS by_cost
       FROM projects p
       LEFT JOIN counts c ON c.project_id = p.id
      ORDER BY datetime(p.updated_at) DESC, p.updated_at DESC, p.id;`,
    [],
  );
  return rows.map(({ by_cost, ...row }) => ({ ...row, weight_mode: by_cost ? 'cost' : 'days' }));
}

export async function getProject(id: string): Promise<Project | null> {
  const rows = await selectRows<Project>('SELECT * FROM projects WHERE id = $1 LIMIT 1;', [id]);
  return rows[0] ?? null;
}

export function updateProjectStatement(id: string, patch: ProjectPatch): SqlStatement | null {
  const entries = whitelistedEntries(patch, PROJECT_PATCH_COLUMNS).map(
    ([column, value]): [string, unknown] => [column, PROJECT_FLAG_COLUMNS.has(column) ? flag(value) : value],
  );
  return updateByIdStatement('projects', id, entries, nowIso());
}

export async function updateProject(id: string, patch: ProjectPatch): Promise<void> {
  const statement = updateProjectStatement(id, patch);
  if (statement) await runBatch([statement]);
}

/**
 * Patches the project together with some of its tasks (a start date moved with the schedule)
 * as one write: the tasks never move without the project row, nor the row without them.
 */
export async function updateProjectWithTasks(
  id: string,
  patch: ProjectPatch,
  taskPatches: ReadonlyArray<{ id: string; patch: TaskPatchFields }>,
): Promise<void> {
  const statements: SqlStatement[] = [];
  for (const entry of taskPatches) {
    const statement = updateTaskStatement(entry.id, entry.patch);
    if (statement) statements.push(statement);
  }
  const projectStatement = updateProjectStatement(id, patch);
  if (projectStatement) statements.push(projectStatement);
  await runBatch(statements);
}

/** Every row of the project, referencing rows before the rows they reference. */
export function deleteProjectStatements(id: string): SqlStatement[] {
  const projectTasks = 'SELECT id FROM tasks WHERE project_id = $1';
  return [
    sql(`DELETE FROM task_dependencies WHERE predecessor_id IN (${projectTasks}) OR successor_id IN (${projectTasks});`, id),
    sql(`DELETE FROM task_inspections WHERE task_id IN (${projectTasks});`, id),
    sql('DELETE FROM task_applications WHERE project_id = $1;', id),
    sql('UPDATE tasks SET parent_task_id = NULL WHERE project_id = $1;', id),
    sql('DELETE FROM tasks WHERE project_id = $1;', id),
    sql('DELETE FROM project_attachments WHERE project_id = $1;', id),
    sql('DELETE FROM site_day_records WHERE project_id = $1;', id),
    sql('DELETE FROM project_baselines WHERE project_id = $1;', id),
    sql('DELETE FROM project_sections WHERE project_id = $1;', id),
    sql('DELETE FROM projects WHERE id = $1;', id),
  ];
}

/** Deletes the project and all its rows at once; its picture folder is the caller's. */
export async function deleteProject(id: string): Promise<void> {
  await runBatch(deleteProjectStatements(id));
}
