// Applying user templates and restoring undo snapshots, written to the real host.
import { describe, expect, it } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import { insertDependency, listDependencies } from '../../../web/data/dependencies';
import { restoreSnapshot } from '../../../web/data/restoreSnapshot';
import { addSectionRow, deactivateSection, listSections } from '../../../web/data/sections';
import { applyUserTemplate } from '../../../web/data/templateApply';
import { parseTemplateSnapshot } from '../../../web/data/templateSnapshot';
import { deleteTask, getTask, listTasks, listTasksByIds, updateTask } from '../../../web/data/tasks';
import { count, newProject, projectWithSection, someCategoryIds, task, useHost } from './accessFixture';
import { weekdaysOnly } from './accessRecords';

useHost();

describe('applyUserTemplate', () => {
  it('writes the section, tasks and links; an empty project starts at sort order 1; lost rates become null', async () => {
    const project = await newProject();
    const [categoryId] = await someCategoryIds(1);
    const [{ id: rateId }] = await getDatabase().select<Array<{ id: number }>>('SELECT MIN(id) AS id FROM m_productivity_rates;');
    const snapshot = parseTemplateSnapshot(
      JSON.stringify({
        v: 1,
        categoryId,
        colorHeader: '#112233',
        steps: [
          { name: '墨出し', offset: 0, duration: 1, productivityId: rateId },
          { name: '型枠', offset: 1, duration: 3, productivityId: 999999 },
          { name: 'メモ' },
        ],
        deps: [{ from: 0, to: 1, type: 'FS', lag: 1 }],
      }),
    )!;
    const result = await applyUserTemplate({ projectId: project.id, snapshot, startDate: '2025-04-05', rules: weekdaysOnly, label: '躯体' });
    expect(result).toMatchObject({ taskCount: 3, dependencyCount: 1, endDate: '2025-04-10' });
    expect(result.section).toMatchObject({ sort_order: 1, label: '躯体', color_header: '#112233', color_data: '#D6EAF8' });
    const tasks = await listTasks(project.id);
    expect(tasks.map((t) => [t.name, t.planned_start, t.planned_end, t.duration_days, t.productivity_id, t.sort_order])).toEqual([
      ['墨出し', '2025-04-07', '2025-04-07', 1, rateId, 1],
      ['型枠', '2025-04-08', '2025-04-10', 3, null, 2],
      ['メモ', null, null, null, null, 3],
    ]);
    expect(await listDependencies(project.id)).toEqual([
      expect.objectContaining({ predecessor_id: tasks[0].id, successor_id: tasks[1].id, lag_days: 1, is_hard: 1 }),
    ]);
  });

  it('fails on an unknown category before writing anything', async () => {
    const project = await newProject();
    const snapshot = parseTemplateSnapshot(JSON.stringify({ v: 1, categoryId: 424242, steps: [{ name: 'x' }] }))!;
    await expect(
      applyUserTemplate({ projectId: project.id, snapshot, startDate: '2025-04-01', rules: weekdaysOnly, label: null }),
    ).rejects.toThrow('このテンプレートの工種（#424242）がこのアプリの工種一覧にありません。');
    expect(await count('project_sections', 'project_id = $1', [project.id])).toBe(0);
  });
});

describe('restoreSnapshot', () => {
  it('brings sections, tasks and links back to the snapshot', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section, { name: 'a', sort_order: 1 });
    const b = await task(project, section, { name: 'b', sort_order: 2 });
    const link = await insertDependency({ predecessor_id: a.id, successor_id: b.id, lag_days: 1 });
    const before = {
      sections: await listSections(project.id),
      tasks: await listTasks(project.id),
      dependencies: await listDependencies(project.id),
    };

    // Later edits: a renamed task, a deleted one, a new section with a task, a changed link.
    await updateTask(a.id, { name: 'a2', planned_start: '2025-05-01' });
    const extra = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'x', sort_order: 2 });
    const c = await task(project, extra, { name: 'c' });
    await getDatabase().execute('UPDATE task_dependencies SET lag_days = 5 WHERE id = $1;', [link.id]);
    await insertDependency({ predecessor_id: b.id, successor_id: c.id });
    await getDatabase().execute('DELETE FROM tasks WHERE id = $1;', [b.id]);

    await restoreSnapshot(project.id, before.tasks, before.sections, before.dependencies);

    const strip = <T extends { updated_at?: string }>(rows: T[]) => rows.map(({ updated_at: _, ...rest }) => rest);
    expect(await listSections(project.id)).toEqual(before.sections);
    expect(strip(await listTasks(project.id))).toEqual(strip(before.tasks));
    expect(await listDependencies(project.id)).toEqual(before.dependencies);
    expect((await listSections(project.id)).map((s) => s.id)).not.toContain(extra.id);
  });

  it('reports the rows it updated as stored and leaves the caller\'s own link list unread', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section, { name: 'a', planned_start: '2025-04-01', planned_end: '2025-04-02', progress: 0.5 });
    const b = await task(project, section, { name: 'b' });
    await insertDependency({ predecessor_id: a.id, successor_id: b.id });
    const before = { tasks: await listTasks(project.id), sections: await listSections(project.id), links: await listDependencies(project.id) };
    await updateTask(a.id, { name: 'a2', planned_start: '2025-05-01', planned_end: '2025-05-03', progress: 1, cost: 300 });
    const known = await listTasks(project.id);

    const report = await restoreSnapshot(project.id, before.tasks, before.sections, before.links, known, before.links);
    expect(report.writtenTaskIds).toEqual([]);
    expect(report.writtenRows).toEqual(await listTasksByIds([a.id]));
    expect(report.dependenciesChanged).toBe(false);
  });

  it('leaves links alone without a link list, and never inserts a link whose end is outside the snapshot', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section);
    const b = await task(project, section);
    const tasks = await listTasks(project.id);
    const sections = await listSections(project.id);
    const link = await insertDependency({ predecessor_id: a.id, successor_id: b.id });

    await restoreSnapshot(project.id, tasks, sections);
    expect((await listDependencies(project.id)).map((d) => d.id)).toEqual([link.id]);

    const foreign = { ...link, id: 'f-link', successor_id: 'not-in-snapshot' };
    await restoreSnapshot(project.id, tasks, sections, [link, foreign]);
    expect((await listDependencies(project.id)).map((d) => d.id)).toEqual([link.id]);
  });

  it('moves back a task that now lies in a removed section instead of failing on its id', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section);
    const before = { tasks: await listTasks(project.id), sections: await listSections(project.id) };
    const other = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'o', sort_order: 2 });
    await updateTask(a.id, { section_id: other.id });
    await deactivateSection(other.id);
    await restoreSnapshot(project.id, before.tasks, before.sections, []);
    expect((await listTasks(project.id)).map((t) => [t.id, t.section_id])).toEqual([[a.id, section.id]]);
  });

  it('refuses, naming the task, a date it would write back that the check refuses; one it leaves as stored does not stop it', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section, { name: '甲', planned_start: '2025-04-01', planned_end: '2025-04-02' });
    const b = await task(project, section, { name: '乙' });
    const sections = await listSections(project.id);
    const rows = await listTasks(project.id);
    const [ra, rb] = [a, b].map((t) => rows.find((r) => r.id === t.id)!);
    // Snapshot rows are rows as read, which may hold a date stored before the check.
    const refused: Array<[typeof rows, string]> = [
      [[{ ...ra, planned_start: '2025-4-1' }, rb], '「甲」の開始日が1900年から2200年までの日付になりません（2025-4-1）。'],
      [[{ ...ra, planned_end: null }, rb], '「甲」の開始日と終了日は、両方入れるか両方空欄にしてください。'],
      [[ra, rb, { ...rb, id: 'gone', name: '丙', actual_end: '2201-01-01' }], '「丙」の実績終了日が'],
    ];
    for (const [tasks, message] of refused) await expect(restoreSnapshot(project.id, tasks, sections)).rejects.toThrow(message);
    expect(await listTasks(project.id)).toEqual(rows);

    await getDatabase().execute("UPDATE tasks SET actual_start = '2025-4-1', name = '乙2' WHERE id = $1;", [b.id]);
    await restoreSnapshot(project.id, [ra, { ...rb, actual_start: '2025-4-1' }], sections);
    expect(await getTask(b.id)).toMatchObject({ name: '乙', actual_start: '2025-4-1' });
  });

  it('brings back a deleted parent task listed after its child, with the child pointing at it again', async () => {
    const { project, section } = await projectWithSection();
    const parent = await task(project, section, { name: 'parent', sort_order: 2 });
    const child = await task(project, section, { name: 'child', sort_order: 1, parent_task_id: parent.id });
    const before = { tasks: await listTasks(project.id), sections: await listSections(project.id) };
    await deleteTask(parent.id);
    await restoreSnapshot(project.id, before.tasks, before.sections, []);
    expect((await getTask(child.id))!.parent_task_id).toBe(parent.id);
    expect((await listTasks(project.id)).map((t) => t.id)).toEqual([child.id, parent.id]);
  });
});
