// The generator against the real host: what it writes and that a failure writes nothing.
import { describe, expect, it } from 'vitest';
import { generateFromTemplates, type GeneratorInput } from '../../../web/schedule/generator';
import type { PlacedStep } from '../../../web/schedule/analysisTypes';
import { getDatabase } from '../../../web/data/database';
import { listSections } from '../../../web/data/sections';
import { listTasks } from '../../../web/data/tasks';
import { listDependencies } from '../../../web/data/dependencies';
import { listHolidays } from '../../../web/data/masterData';
import type { WorkCategory } from '../../../web/data/types';
import { count, newProject, useHost } from '../data/accessFixture';

useHost();

async function categoryOfTemplate(templateId: number): Promise<WorkCategory> {
  const rows = await getDatabase().select<WorkCategory[]>(
    'SELECT c.* FROM m_work_categories c JOIN m_procedure_templates t ON t.category_id = c.id WHERE t.id = $1;',
    [templateId],
  );
  return rows[0];
}

async function input(projectId: string, categories: WorkCategory[], fields: Partial<GeneratorInput> = {}): Promise<GeneratorInput> {
  return {
    projectId,
    startDate: '2025-04-01',
    rules: { saturdayWork: false, sundayWork: false, holidayWork: false },
    holidays: await listHolidays(),
    selectedCategories: categories,
    buildingLabel: null,
    renovation: false,
    ...fields,
  };
}

describe('generateFromTemplates', () => {
  it('writes one section per category with its steps and links, and reports the end', async () => {
    const project = await newProject();
    const scaffold = await categoryOfTemplate(1603);
    const placed = new Map<string, PlacedStep>();
    const result = await generateFromTemplates(
      await input(project.id, [scaffold, scaffold], { buildingLabel: 'A棟', sortOrderBase: 4, placedApplications: placed }),
    );
    const sections = await listSections(project.id);
    const tasks = await listTasks(project.id);
    const links = await listDependencies(project.id);
    expect(result.sectionsCreated).toBe(2);
    expect(result.tasksCreated).toBe(tasks.length);
    expect(result.dependenciesCreated).toBe(links.length);
    expect(sections.map((s) => [s.label, s.sort_order, s.color_header])).toEqual([
      [`${scaffold.name}（A棟）`, 5, '#1B4F72'],
      [`${scaffold.name}（A棟）`, 6, '#7D6608'],
    ]);
    // The second section does not place the scaffolding again.
    const scaffoldTasks = tasks.filter((t) => t.name === '足場組立');
    expect(scaffoldTasks).toHaveLength(1);
    expect(placed.get('足場の組立@A棟')?.taskId).toBe(scaffoldTasks[0].id);
    expect(result.warnings.some((w) => w.startsWith('「足場組立」は同じ工事（棟）で既に入れてあるため重ねず'))).toBe(true);
    const lastEnd = tasks.filter((t) => t.section_id === sections[1].id).map((t) => t.planned_end as string).sort().pop();
    expect(result.estimatedEndDate >= (lastEnd as string)).toBe(true);
    expect(links.every((l) => l.dependency_type === 'FS')).toBe(true);
  });

  it('writes nothing without categories', async () => {
    const project = await newProject();
    expect(await generateFromTemplates(await input(project.id, []))).toEqual({
      sectionsCreated: 0,
      tasksCreated: 0,
      dependenciesCreated: 0,
      estimatedEndDate: '2025-05-01',
      warnings: ['工種が選択されていませんでした。プロジェクト画面から工種を追加してください。'],
    });
    expect(await count('project_sections', 'project_id = $1', [project.id])).toBe(0);
  });

  it('leaves the database and the placed map unchanged when writing fails', async () => {
    const scaffold = await categoryOfTemplate(1603);
    const placed = new Map<string, PlacedStep>();
    const before = await count('tasks');
    await expect(generateFromTemplates(await input('no-such-project', [scaffold], { placedApplications: placed }))).rejects.toThrow();
    expect(await count('tasks')).toBe(before);
    expect(await count('project_sections', 'project_id = $1', ['no-such-project'])).toBe(0);
    expect(placed.size).toBe(0);
  });
});
