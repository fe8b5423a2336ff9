// Data access of sections: add (reusing a removed one), list, remove, pin, renumber, duplicate.
import { newId } from './ids';
import { remapDependencies, insertDependencyStatement } from './dependencies';
import { runBatch, sql, placeholders, type SqlStatement, selectRows } from './sqlStatements';
import { deleteTaskStatements, insertTaskStatement, copiedColumns, type NewTaskInput } from './tasks';
import { shiftOffDays, shiftStoredDate } from '../rules';
import type { Dependency, Section, Task } from './types';

export const DEFAULT_COLOR_HEADER = '#1B4F72';
export const DEFAULT_COLOR_DATA = '#D6EAF8';

export interface NewSectionInput {
  project_id: string;
  category_id: number;
  label?: string | null;
  sort_order?: number;
  color_header?: string;
  color_data?: string;
}

/**
 * Reads what adding a section needs and gives the section with the statements that write it:
 * a removed section of the same category and label is reused (its old tasks deleted),
 * otherwise a new row is inserted.
 */
export async function planSectionRow(input: NewSectionInput): Promise<{ section: Section; statements: SqlStatement[] }> {
  const label = input.label ?? null;
  const sortOrder = input.sort_order ?? 0;
  const colorHeader = input.color_header ?? DEFAULT_COLOR_HEADER;
  const colorData = input.color_data ?? DEFAULT_COLOR_DATA;
  const removed = await selectRows<Section>(
    `SELECT * FROM project_sections
      WHERE project_id = $1 AND category_id = $2 AND is_active = 0 AND label IS $3
      ORDER BY sort_order LIMIT 1;`,
    [input.project_id, input.category_id, label],
  );
  if (removed[0]) {
    const old = removed[0];
    const taskIds = await selectRows<{ id: string }>('SELECT id FROM tasks WHERE section_id = $1;', [old.id]);
    const statements = taskIds.flatMap((t) => deleteTaskStatements(t.id));
    statements.push(
      sql(
        `UPDATE project_sections SET label = $1, sort_order = $2, color_header = $3, color_data = $4,
           pin_print = 0, is_active = 1 WHERE id = $5;`,
        label, sortOrder, colorHeader, colorData, old.id,
      ),
    );
    return {
      section: { ...old, label, sort_order: sortOrder, color_header: colorHeader, color_data: colorData, is_active: 1, pin_print: 0 },
      statements,
    };
  }
  const section: Section = {
    id: newId(),
    project_id: input.project_id,
    category_id: input.category_id,
    label,
    sort_order: sortOrder,
    color_header: colorHeader,
    color_data: colorData,
    is_active: 1,
    pin_print: 0,
  };
  return {
    section,
    statements: [
      sql(
        `INSERT INTO project_sections (id, project_id, category_id, label, sort_order, color_header, color_data, is_active)
         VALUES ($1, $2, $3, $4, $5, $6, $7, 1);`,
        section.id, section.project_id, section.category_id, section.label, section.sort_order,
        section.color_header, section.color_data,
      ),
    ],
  };
}

export async function addSectionRow(input: NewSectionInput): Promise<Section> {
  const { section, statements } = await planSectionRow(input);
  await runBatch(statements);
  return section;
}

export async function listSections(projectId: string): Promise<Section[]> {
  return selectRows<Section>(
    'SELECT * FROM project_sections WHERE project_id = $1 AND is_active = 1 ORDER BY sort_order, id;',
    [projectId],
  );
}

/** Deletes the tasks of a section and removes the section, as one write. */
export async function removeSectionWithTasks(id: string): Promise<void> {
  const taskIds = await selectRows<{ id: string }>('SELECT id FROM tasks WHERE section_id = $1;', [id]);
  await runBatch([
    ...taskIds.flatMap((t) => deleteTaskStatements(t.id)),
    sql('UPDATE project_sections SET is_active = 0 WHERE id = $1;', id),
  ]);
}

/**
 * New tasks in one section, made first when `section` is a new-section input: one write, so a
 * failure leaves neither the section nor any of the tasks.
 */
export async function addTasksToSection(
  section: { id: string } | NewSectionInput,
  tasks: ReadonlyArray<Omit<NewTaskInput, 'section_id'>>,
): Promise<Task[]> {
  const statements: SqlStatement[] = [];
  let sectionId: string;
  if ('id' in section) sectionId = section.id;
  else {
    const planned = await planSectionRow(section);
    statements.push(...planned.statements);
    sectionId = planned.section.id;
  }
  const made = tasks.map((input) => insertTaskStatement({ ...input, section_id: sectionId }));
  await runBatch([...statements, ...made.map((m) => m.statement)]);
  return made.map((m) => m.task);
}

export async function deactivateSection(id: string): Promise<void> {
  await runBatch([sql('UPDATE project_sections SET is_active = 0 WHERE id = $1;', id)]);
}

export async function updateSectionPin(id: string, pinned: boolean): Promise<void> {
  await runBatch([sql('UPDATE project_sections SET pin_print = $1 WHERE id = $2;', pinned ? 1 : 0, id)]);
}

export async function renumberSections(ids: string[]): Promise<void> {
  await runBatch(ids.map((id, i) => sql('UPDATE project_sections SET sort_order = $1 WHERE id = $2;', i + 1, id)));
}

/** Largest sort_order among all sections of the project (removed ones included) + 1. */
export async function nextSectionSortOrder(projectId: string): Promise<number> {
  const rows = await selectRows<{ m: number | null }>(
    'SELECT MAX(sort_order) AS m FROM project_sections WHERE project_id = $1;',
    [projectId],
  );
  return (rows[0]?.m ?? 0) + 1;
}

export interface DuplicateSectionResult {
  section: Section;
  taskCount: number;
  dependencyCount: number;
}

export interface SectionCopyOptions {
  dayOffset?: number;
  nameSuffix?: string;
}

/** Copies a section with its tasks and the links between them, as one write. */
export async function duplicateSection(sectionId: string, options: SectionCopyOptions = {}): Promise<DuplicateSectionResult> {
  const [copy] = await duplicateSectionCopies(sectionId, [options]);
  return copy;
}

/** Several copies of a section, one after another at the end of the project, as one write. */
export async function duplicateSectionCopies(sectionId: string, copies: readonly SectionCopyOptions[]): Promise<DuplicateSectionResult[]> {
  const found = await selectRows<Section>('SELECT * FROM project_sections WHERE id = $1 LIMIT 1;', [sectionId]);
  const source = found[0];
  if (!source) throw new Error(`Section not found: ${sectionId}`);
  const firstSortOrder = await nextSectionSortOrder(source.project_id);
  const statements: SqlStatement[] = [];
  const results: DuplicateSectionResult[] = [];
  for (const [i, options] of copies.entries()) {
    const planned = await planSectionCopy(source, options, firstSortOrder + i);
    statements.push(...planned.statements);
    results.push(planned.result);
  }
  await runBatch(statements);
  return results;
}

async function planSectionCopy(
  source: Section,
  options: SectionCopyOptions,
  sortOrder: number,
): Promise<{ result: DuplicateSectionResult; statements: SqlStatement[] }> {
  const dayOffset = options.dayOffset ?? 0;
  let baseName = source.label;
  if (!baseName) {
    const category = await selectRows<{ name: string }>('SELECT name FROM m_work_categories WHERE id = $1 LIMIT 1;', [
      source.category_id,
    ]);
    baseName = category[0]?.name || `工種#${source.category_id}`;
  }
  const suffix = (options.nameSuffix ?? '').trim();
  const label = suffix ? `${baseName}（${suffix}）` : baseName;
  const { section, statements } = await planSectionRow({
    project_id: source.project_id,
    category_id: source.category_id,
    label,
    sort_order: sortOrder,
    color_header: source.color_header,
    color_data: source.color_data,
  });
  const tasks = await selectRows<Task>('SELECT * FROM tasks WHERE section_id = $1 ORDER BY sort_order, id;', [source.id]);
  const idMap = new Map<string, string>();
  for (const task of tasks) {
    const copy = insertTaskStatement({
      ...copiedColumns(task),
      section_id: section.id,
      bar_text: task.bar_text,
      off_days: shiftOffDays(task, dayOffset),
      planned_start: shiftStoredDate(task.planned_start, dayOffset),
      planned_end: shiftStoredDate(task.planned_end, dayOffset),
      cost: task.cost,
      notes: task.notes,
      weather_sensitive: task.weather_sensitive,
      sort_order: task.sort_order,
    });
    idMap.set(task.id, copy.task.id);
    statements.push(copy.statement);
  }
  let dependencyCount = 0;
  if (tasks.length > 0) {
    const oldIds = tasks.map((t) => t.id);
    const list = placeholders(oldIds.length);
    const links = await selectRows<Dependency>(
      `SELECT * FROM task_dependencies WHERE predecessor_id IN (${list}) AND successor_id IN (${list}) ORDER BY rowid;`,
      oldIds,
    );
    for (const link of remapDependencies(links, idMap)) {
      statements.push(insertDependencyStatement(link).statement);
      dependencyCount += 1;
    }
  }
  return { result: { section, taskCount: tasks.length, dependencyCount }, statements };
}
