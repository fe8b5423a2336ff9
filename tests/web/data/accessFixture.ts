// One real host per test file with an initialised database, and small builders of rows.
import { afterAll, beforeAll } from 'vitest';
import { startHost, type RunningHost, type StartOptions } from '../harness/host';
import { getDatabase, initDatabase } from '../../../web/data/database';
import { createProject, type NewProjectInput } from '../../../web/data/projects';
import { addSectionRow } from '../../../web/data/sections';
import { insertTask, type NewTaskInput } from '../../../web/data/tasks';
import type { Project, Section, Task } from '../../../web/data/types';


export function useHost(options: StartOptions = {}): { host: () => RunningHost } {
  let running: RunningHost | null = null;
  beforeAll(async () => {
    running = await startHost(options);
    await initDatabase();
  });
  afterAll(async () => {
    await running?.stop();
  });
  return { host: () => running! };
}

export async function someCategoryIds(count: number): Promise<number[]> {
  const rows = await getDatabase().select<Array<{ id: number }>>(
    'SELECT id FROM m_work_categories WHERE level = 2 ORDER BY id LIMIT $1;',
    [count],
  );
  return rows.map((r) => r.id);
}

export function newProject(input: Partial<NewProjectInput> = {}): Promise<Project> {
  return createProject({ name: '試験工事', project_type: 'building', start_date: '2025-04-01', ...input });
}

export async function projectWithSection(categoryId?: number): Promise<{ project: Project; section: Section }> {
  const project = await newProject();
  const category = categoryId ?? (await someCategoryIds(1))[0];
  const section = await addSectionRow({ project_id: project.id, category_id: category, sort_order: 1 });
  return { project, section };
}

export function task(project: Project, section: Section, input: Partial<NewTaskInput> = {}): Promise<Task> {
  return insertTask({ project_id: project.id, section_id: section.id, name: '作業', ...input });
}

export async function count(table: string, where = '1 = 1', values: unknown[] = []): Promise<number> {
  const rows = await getDatabase().select<Array<{ n: number }>>(`SELECT COUNT(*) AS n FROM ${table} WHERE ${where};`, values);
  return rows[0].n;
}
