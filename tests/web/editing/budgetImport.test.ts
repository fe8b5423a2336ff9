// The budget import against the real host: file dialog, read, and the one-batch write.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { MISC_CATEGORY_ID } from '../../../web/data/seed/workCategories';
import { listSections } from '../../../web/data/sections';
import { listTasks } from '../../../web/data/tasks';
import { importBudgetFile, type RecordWrite } from '../../../web/editing/budgetImport';
import { NOT_JSON_MESSAGE } from '../../../web/editing/budgetImportFile';
import { queueDialogAnswers, takeDialogRequests } from '../harness/host';
import { count, newProject, useHost } from '../data/accessFixture';

const { host } = useHost({ args: ['--test-dialogs'] });

function budgetFile(name: string, content: unknown): string {
  const path = join(host().root, name);
  writeFileSync(path, typeof content === 'string' ? content : JSON.stringify(content));
  return path;
}

const budget = {
  format: 'tulvexa-budget',
  projectName: '見積元',
  items: [
    { categoryName: '謎の工種', vendor: ' 山田組 ', works: [{ name: ' 搬入 ', quantity: 0, cost: -5 }] },
    { categoryName: '謎の工種', works: [{ name: '据付', quantity: 12.5, unit: 'm2', cost: 30000 }] },
  ],
};

/** Stands for the store's helper: runs the write it is given and counts the steps. */
function recorder(): RecordWrite & { steps: number } {
  const record = Object.assign(<T,>(write: () => Promise<T>) => write().then((result) => ((record.steps += 1), result)), { steps: 0 });
  return record;
}

async function importInto(projectId: string, path: string | null) {
  await queueDialogAnswers(path);
  const recordWrite = recorder();
  const result = await importBudgetFile(projectId, await listSections(projectId), await listTasks(projectId), recordWrite);
  return { result, recordWrite };
}

describe('importBudgetFile', () => {
  it('asks for one JSON file and does nothing when cancelled', async () => {
    const project = await newProject();
    const { result, recordWrite } = await importInto(project.id, null);
    expect(result).toBeUndefined();
    expect(recordWrite.steps).toBe(0);
    const [request] = await takeDialogRequests();
    expect(request.arguments).toMatchObject({
      options: { title: 'Tulvexa 実行予算を取込', multiple: false, filters: [{ name: 'Tulvexa 実行予算 (JSON)', extensions: ['json'] }] },
    });
  });

  it('writes sections and undated tasks as one recorded write; a second import reuses the section and appends', async () => {
    const project = await newProject();
    const path = budgetFile('budget.json', budget);
    const first = await importInto(project.id, path);
    expect(first.recordWrite.steps).toBe(1);
    expect(first.result).toEqual({
      sectionsCreated: 1,
      sectionsReused: 1,
      tasksCreated: 2,
      unresolvedCategories: ['謎の工種', '謎の工種'],
      sourceProjectName: '見積元',
    });
    const [section] = await listSections(project.id);
    expect(section).toMatchObject({ category_id: MISC_CATEGORY_ID, label: '謎の工種', sort_order: 1 });
    const tasks = await listTasks(project.id);
    expect(tasks.map((t) => [t.name, t.assignee, t.quantity, t.quantity_unit, t.cost, t.sort_order, t.section_id])).toEqual([
      ['搬入', '山田組', null, null, null, 1, section.id],
      ['据付', null, 12.5, 'm2', 30000, 2, section.id],
    ]);
    expect(tasks.every((t) => t.planned_start === null && t.duration_days === null && t.step_type === null && t.status === 'pending')).toBe(true);

    const second = await importInto(project.id, path);
    expect(second.result).toMatchObject({ sectionsCreated: 0, sectionsReused: 2, tasksCreated: 2 });
    expect(await listSections(project.id)).toHaveLength(1);
    expect((await listTasks(project.id)).map((t) => t.sort_order)).toEqual([1, 2, 3, 4]);
  });

  it.each([
    ['a blank work name', { ...budget, items: [...budget.items, { works: [{ name: '  ' }] }] }, 'items[2].works[0] の name が不正です'],
    ['a file that is no JSON', '{"format":', NOT_JSON_MESSAGE],
  ])('refuses %s before anything is written', async (_case, content, message) => {
    const project = await newProject();
    await queueDialogAnswers(budgetFile('bad.json', content));
    const recordWrite = recorder();
    await expect(importBudgetFile(project.id, [], [], recordWrite)).rejects.toThrow(message);
    expect(recordWrite.steps).toBe(0);
    expect(await count('project_sections', 'project_id = $1', [project.id])).toBe(0);
    expect(await count('tasks', 'project_id = $1', [project.id])).toBe(0);
  });

  it('treats a file that cannot be read as unreadable', async () => {
    const project = await newProject();
    await queueDialogAnswers(join(host().root, 'missing.json'));
    await expect(importBudgetFile(project.id, [], [], recorder())).rejects.toThrow(NOT_JSON_MESSAGE);
  });
});
