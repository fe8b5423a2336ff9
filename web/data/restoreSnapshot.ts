// Writes an undo or redo snapshot of the open project back: afterwards the project's active
// sections, their tasks and the links between them equal the snapshot. One write, all or nothing.
// It reports what it wrote, so the store re-reads only those rows. The dates it writes pass the
// same check as any other write: a snapshot holds rows as read, which may carry a date stored
// before the check existed.
import { TASK_DATE_COLUMNS, type TaskDateColumn, type TaskDates } from '../rules';
import { nowIso } from './ids';
import { dependencyInsert, deleteDependencyStatement } from './dependencies';
import { runBatch, sql, type SqlStatement, selectRows } from './sqlStatements';
import { TASK_DATA_COLUMNS } from './taskColumns';
import { deleteTaskStatements, taskInsert } from './tasks';
import { assertTaskDates, rowUpdateStatements, type RowWrite } from './taskWrites';
import type { Dependency, Section, Task } from './types';

/**
 * What a restore wrote: tasks updated or inserted, tasks deleted, and whether sections or links
 * changed. An updated row whose stored values this write fully knows is given as it now stands
 * (`writtenRows`); the other written ones are named for a read (`writtenTaskIds`).
 */
export interface RestoreReport {
  sectionsChanged: boolean;
  writtenRows: Task[];
  writtenTaskIds: string[];
  deletedTaskIds: string[];
  dependenciesChanged: boolean;
}

type TaskStamp = Pick<Task, 'id' | 'section_id' | 'sort_order' | 'parent_task_id' | 'productivity_id' | 'updated_at'>;

/**
 * The project's task rows. With `known` rows (what the caller last read), only a narrow stamp
 * of every row is read and a known record stands for a row whose stamp it matches: every
 * write of a task's data renews its updated_at, and the writes that do not (renumbering,
 * clearing a parent or a deleted rate) change a stamped column. The other rows are read whole.
 */
async function readProjectTasks(projectId: string, known?: readonly Task[]): Promise<Task[]> {
  if (!known) return selectRows<Task>('SELECT * FROM tasks WHERE project_id = $1;', [projectId]);
  const read = selectRows<TaskStamp>(
    'SELECT id, section_id, sort_order, parent_task_id, productivity_id, updated_at FROM tasks WHERE project_id = $1;',
    [projectId],
  );
  // Made while the host reads.
  const byId = new Map(known.map((row) => [row.id, row]));
  const stamps = await read;
  const rows: Task[] = [];
  const unknown: string[] = [];
  for (const stamp of stamps) {
    const row = byId.get(stamp.id);
    const same =
      row &&
      row.section_id === stamp.section_id &&
      row.sort_order === stamp.sort_order &&
      row.parent_task_id === stamp.parent_task_id &&
      row.productivity_id === stamp.productivity_id &&
      row.updated_at === stamp.updated_at;
    if (same) rows.push(row);
    else unknown.push(stamp.id);
  }
  if (unknown.length > 0) {
    rows.push(
      ...(await selectRows<Task>('SELECT * FROM tasks WHERE id IN (SELECT value FROM json_each($1));', [JSON.stringify(unknown)])),
    );
  }
  return rows;
}

/**
 * `known` are the task rows and `knownDependencies` the links the caller last read. A snapshot
 * task that is the very record the caller holds for the row is not compared column by column,
 * and links given as the very list the caller holds are neither read nor written: an undo of a
 * schedule edit then touches only the rows the edit wrote.
 */
export async function restoreSnapshot(
  projectId: string,
  tasks: readonly Task[],
  sections: readonly Section[],
  dependencies?: readonly Dependency[],
  known?: readonly Task[],
  knownDependencies?: readonly Dependency[],
): Promise<RestoreReport> {
  if (dependencies && dependencies === knownDependencies) dependencies = undefined;
  const report: RestoreReport = { sectionsChanged: false, writtenRows: [], writtenTaskIds: [], deletedTaskIds: [], dependenciesChanged: false };
  const t = nowIso();
  const statements: SqlStatement[] = [];

  // The three reads are independent; they share one round of waiting, in which the snapshot's
  // own sets are made.
  const reads = Promise.all([
    selectRows<Section>('SELECT * FROM project_sections WHERE project_id = $1;', [projectId]),
    readProjectTasks(projectId, known),
    dependencies
      ? selectRows<Dependency>(
          `SELECT d.* FROM task_dependencies d JOIN tasks t ON t.id = d.predecessor_id WHERE t.project_id = $1;`,
          [projectId],
        )
      : Promise.resolve([]),
  ]);
  const snapshotSections = new Set(sections.map((s) => s.id));
  const snapshotTasks = new Set(tasks.map((task) => task.id));
  const [sectionRows, projectTasks, linkRows] = await reads;
  const existingSections = new Map(sectionRows.map((r) => [r.id, r]));
  for (const s of sections) {
    const pin = s.pin_print ? 1 : 0;
    const current = existingSections.get(s.id);
    if (current && sameSectionData(current, s)) continue;
    report.sectionsChanged = true;
    if (current) {
      statements.push(
        sql(
          `UPDATE project_sections SET category_id = $1, label = $2, sort_order = $3, color_header = $4,
             color_data = $5, pin_print = $6, is_active = 1 WHERE id = $7;`,
          s.category_id, s.label, s.sort_order, s.color_header, s.color_data, pin, s.id,
        ),
      );
    } else {
      statements.push(
        sql(
          `INSERT INTO project_sections (id, project_id, category_id, label, sort_order, color_header, color_data,
             is_active, pin_print) VALUES ($1, $2, $3, $4, $5, $6, $7, 1, $8);`,
          s.id, projectId, s.category_id, s.label, s.sort_order, s.color_header, s.color_data, pin,
        ),
      );
    }
  }
  for (const current of sectionRows) {
    if (!snapshotSections.has(current.id) && current.is_active) {
      report.sectionsChanged = true;
      statements.push(sql('UPDATE project_sections SET is_active = 0 WHERE id = $1;', current.id));
    }
  }

  // The tasks that lie in active sections once the section statements above have run.
  const currentTasks = new Map(projectTasks.map((row) => [row.id, row]));
  const activeAfter = projectTasks.filter((r) => snapshotSections.has(r.section_id)).map((r) => r.id);
  // A parent that this write inserts again may come after its child in the list: the child
  // points at it only once every task exists. A parent that is gone for good is dropped.
  const laterParents: SqlStatement[] = [];
  // Updates go together, ahead of the inserts: an update never refers to a task inserted here.
  const updates: RowWrite[] = [];
  const inserts: SqlStatement[] = [];
  for (const wanted of tasks) {
    let task = wanted;
    let settled = true;
    const parent = wanted.parent_task_id;
    if (parent && !currentTasks.has(parent)) {
      task = { ...wanted, parent_task_id: null };
      if (snapshotTasks.has(parent)) {
        laterParents.push(sql('UPDATE tasks SET parent_task_id = $1 WHERE id = $2;', parent, wanted.id));
        settled = false;
      }
    }
    const current = currentTasks.get(task.id);
    if (current === task) continue;
    // A task of the project that now sits in a removed section is updated too (it moves back
    // into its snapshot section); inserting it again would fail on its id. A row that already
    // equals the snapshot is left as it is.
    if (current) {
      const changed = changedTaskColumns(current, task);
      if (changed.length === 0) continue;
      assertWrittenDates(task, changed);
      // The row as read with the written columns: what it holds once the batch has run.
      if (settled) report.writtenRows.push({ ...current, ...Object.fromEntries(changed), updated_at: t });
      else report.writtenTaskIds.push(task.id);
      updates.push({ id: task.id, columns: changed });
    } else {
      report.writtenTaskIds.push(task.id);
      inserts.push(
        taskInsert({
          ...task,
          project_id: projectId,
          cost: task.cost ?? null,
          step_type_prev: task.step_type_prev ?? null,
          bar_text: task.bar_text ?? null,
          off_days: task.off_days ?? null,
          workers_per_day: task.workers_per_day ?? null,
          created_at: task.created_at || t,
          updated_at: t,
        }),
      );
    }
  }
  statements.push(...rowUpdateStatements(updates, t), ...inserts, ...laterParents);
  for (const id of activeAfter) {
    if (snapshotTasks.has(id)) continue;
    report.deletedTaskIds.push(id);
    statements.push(...deleteTaskStatements(id));
  }
  // Deleting a task clears the parent reference of its children.
  const deleted = new Set(report.deletedTaskIds);
  for (const row of projectTasks) {
    if (row.parent_task_id && deleted.has(row.parent_task_id) && !deleted.has(row.id)) report.writtenTaskIds.push(row.id);
  }

  if (dependencies) {
    const visible = new Set(tasks.filter((task) => snapshotSections.has(task.section_id)).map((task) => task.id));
    const current = linkRows.filter((d) => visible.has(d.predecessor_id) && visible.has(d.successor_id));
    const currentById = new Map(current.map((d) => [d.id, d]));
    const wanted = new Set(dependencies.map((d) => d.id));
    const before = statements.length;
    for (const d of current) if (!wanted.has(d.id)) statements.push(deleteDependencyStatement(d.id));
    for (const d of dependencies) {
      const lag = d.lag_days ?? 0;
      const hard = d.is_hard ? 1 : 0;
      const now = currentById.get(d.id);
      if (now) {
        if (now.dependency_type !== d.dependency_type || (now.lag_days ?? 0) !== lag || Boolean(now.is_hard) !== Boolean(hard)) {
          statements.push(
            sql(
              'UPDATE task_dependencies SET dependency_type = $2, lag_days = $3, is_hard = $4 WHERE id = $1;',
              d.id, d.dependency_type, lag, hard,
            ),
          );
        }
      } else if (snapshotTasks.has(d.predecessor_id) && snapshotTasks.has(d.successor_id)) {
        statements.push(dependencyInsert({ ...d, lag_days: lag, is_hard: hard }));
      }
    }
    report.dependenciesChanged = statements.length > before;
  }
  await runBatch(statements);
  return report;
}

/** The data columns (all but the id, project and stamps) whose snapshot value differs from the row: only those are written back. */
function changedTaskColumns(current: Task, wanted: Task): Array<[string, unknown]> {
  const changed: Array<[string, unknown]> = [];
  for (const column of TASK_DATA_COLUMNS) {
    const value = wanted[column] ?? null;
    if (current[column] !== value) changed.push([column, value]);
  }
  return changed;
}

/** Checks the dates an update writes back; the planned pair as the row will hold it. */
function assertWrittenDates(task: Task, changed: ReadonlyArray<[string, unknown]>): void {
  let dates: TaskDates | null = null;
  for (const [column, value] of changed) if (TASK_DATE_COLUMNS.includes(column as TaskDateColumn)) (dates ??= {})[column as TaskDateColumn] = value as string | null;
  if (!dates) return;
  if ('planned_start' in dates || 'planned_end' in dates) {
    dates.planned_start = task.planned_start ?? null;
    dates.planned_end = task.planned_end ?? null;
  }
  assertTaskDates(task.name, dates);
}

function sameSectionData(current: Section, wanted: Section): boolean {
  return (
    current.is_active === 1 &&
    current.category_id === wanted.category_id &&
    current.label === (wanted.label ?? null) &&
    current.sort_order === wanted.sort_order &&
    current.color_header === wanted.color_header &&
    current.color_data === wanted.color_data &&
    current.pin_print === (wanted.pin_print ? 1 : 0)
  );
}
