// Projects, sections, tasks and links against the real host.
import { describe, expect, it } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import { changeDependencies, insertDependency, listDependencies } from '../../../web/data/dependencies';
import { deleteProject, getProject, listProjects, updateProject } from '../../../web/data/projects';
import {
  addSectionRow,
  deactivateSection,
  duplicateSection,
  listSections,
  renumberSections,
} from '../../../web/data/sections';
import {
  copyTaskToSection,
  deleteTask,
  duplicateTask,
  getTask,
  listTasks,
  renumberTasks,
  updateTask,
  updateTasks,
  updateTasksReading,
  updateTasksStatements,
} from '../../../web/data/tasks';
import { plannedPairFault, progressFraction, taskWeights, weightMode } from '../../../web/rules';
import type { NewTaskInput } from '../../../web/data/tasks';
import { count, newProject, projectWithSection, someCategoryIds, task, useHost } from './accessFixture';

useHost();

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe('project rows', () => {
  it('patches only whitelisted columns, writes flags as 0/1 and renews updated_at', async () => {
    const project = await newProject();
    await sleep(5);
    await updateProject(project.id, { public_works: true, foo: 1, id: 'hijack', ['name = 1, status']: 'x' } as never);
    const patched = (await getProject(project.id))!;
    expect(patched.public_works).toBe(1);
    expect(patched.id).toBe(project.id);
    expect(patched.status).toBe('active');
    expect(patched.updated_at > project.updated_at).toBe(true);

    await sleep(5);
    await updateProject(project.id, { foo: 1 } as never);
    expect((await getProject(project.id))!.updated_at).toBe(patched.updated_at);
  });

  it('lists counts of active sections without note rows, earned progress, newest first', async () => {
    const { project, section } = await projectWithSection();
    await task(project, section, { planned_start: '2025-04-01', planned_end: '2025-04-02', duration_days: 2 });
    const done = await task(project, section, { planned_start: '2025-04-03', planned_end: '2025-04-10', duration_days: 6 });
    await updateTask(done.id, { status: 'completed', progress: 1 });
    await task(project, section, { name: '注記', step_type: 'note', planned_start: '2025-04-01', planned_end: '2025-04-09' });

    const removed = await projectWithSection();
    await task(removed.project, removed.section);
    await deactivateSection(removed.section.id);

    const rows = await listProjects();
    const row = rows.find((r) => r.id === project.id)!;
    expect(row).toMatchObject({ task_count: 2, completed_count: 1, progress: 0.5, earned: 0.75, weight_mode: 'days' });
    expect(rows.find((r) => r.id === removed.project.id)).toMatchObject({
      task_count: 0, completed_count: 0, progress: 0, earned: 0, weight_mode: 'days',
    });
    // updateTask does not touch the project row: the removed-section project was created last.
    expect(rows.findIndex((r) => r.id === removed.project.id)).toBeLessThan(rows.findIndex((r) => r.id === project.id));
  });

  it('computes the earned value in the database as the weighting rules do', async () => {
    const cases: Array<[string, Array<Partial<NewTaskInput> & { progress?: number; status?: string }>]> = [
      ['by cost, undated and note rows weigh nothing', [
        { planned_start: '2025-04-01', planned_end: '2025-04-03', cost: 300, progress: 0.5 },
        { planned_start: '2025-04-01', planned_end: '2025-04-30', cost: 100, status: 'completed' },
        { planned_start: '2025-04-01', planned_end: '2025-04-30', progress: 1 },
        { cost: 900, progress: 1 },
        { step_type: 'note', planned_start: '2025-04-01', planned_end: '2025-04-30', cost: 5000, progress: 1 },
      ]],
      ['by days: durations, calendar lengths across a month end, a reversed span counts 1', [
        { planned_start: '2025-03-30', planned_end: '2025-04-02', progress: 0.25 },
        { planned_start: '2025-04-01', planned_end: '2025-04-01', duration_days: 3, progress: 2 },
        { planned_start: '2025-04-09', planned_end: '2025-04-01', progress: 0.5 },
        { step_type: 'note', planned_start: '2025-04-01', planned_end: '2025-04-30', cost: 5000 },
      ]],
      ['no weight: construction tasks share equally', [
        { progress: 0.5 }, { status: 'completed' }, { progress: -1 }, { step_type: 'note', progress: 1 },
      ]],
      ['a row dated at one end only weighs nothing', [
        { planned_start: '2025-04-01', duration_days: 5, cost: 800, progress: 1 },
        { planned_end: '2025-04-01', duration_days: 5, progress: 1 },
        { planned_start: '2025-04-01', planned_end: '2025-04-02', progress: 0.5 },
      ]],
    ];
    for (const [label, inputs] of cases) {
      const { project, section } = await projectWithSection();
      for (const { progress, status, ...input } of inputs) {
        // A row dated at one end only, or ending before it starts, is what an older version could
        // store; today's writes refuse it.
        const legacy = plannedPairFault(input.planned_start, input.planned_end) !== null;
        const row = await task(project, section, legacy ? { ...input, planned_start: null, planned_end: null } : input);
        if (legacy) {
          await getDatabase().execute('UPDATE tasks SET planned_start = $1, planned_end = $2 WHERE id = $3;', [
            input.planned_start ?? null, input.planned_end ?? null, row.id,
          ]);
        }
        if (progress !== undefined || status !== undefined) await updateTask(row.id, { progress: progress ?? 0, status: status ?? 'active' });
      }
      const tasks = await listTasks(project.id);
      const weights = taskWeights(tasks);
      const expected = tasks.reduce((sum, t) => sum + (weights.get(t.id) ?? 0) * progressFraction(t), 0);
      const row = (await listProjects()).find((r) => r.id === project.id)!;
      expect({ label, earned: row.earned, mode: row.weight_mode }).toEqual({ label, earned: expect.closeTo(expected, 12), mode: weightMode(tasks) });
      expect(expected).toBeGreaterThan(0);
    }

    // Weighed by cost with nothing begun: 0, not a missing figure.
    const { project, section } = await projectWithSection();
    await task(project, section, { planned_start: '2025-04-01', planned_end: '2025-04-03', cost: 300 });
    expect((await listProjects()).find((r) => r.id === project.id)).toMatchObject({ earned: 0, weight_mode: 'cost', task_count: 1 });
  });

  it('deletes every row of a project in every table and nothing of another project', async () => {
    const { project, section } = await projectWithSection();
    const other = await projectWithSection();
    const keep = await task(other.project, other.section);
    const a = await task(project, section);
    const b = await task(project, section, { parent_task_id: a.id });
    await insertDependency({ predecessor_id: a.id, successor_id: b.id });
    const db = getDatabase();
    await db.execute(
      "INSERT INTO task_inspections (id, task_id, inspection_id) VALUES ('i1', $1, (SELECT MIN(id) FROM m_inspections));",
      [a.id],
    );
    await db.execute(
      "INSERT INTO task_applications (id, task_id, project_id, inspection_id) VALUES ('a1', $1, $2, (SELECT MIN(id) FROM m_inspections));",
      [b.id, project.id],
    );
    await db.execute(
      "INSERT INTO project_attachments (id, project_id, file_name, rel_path, anchor_date, width, height, created_at) VALUES ('p1', $1, 'x.jpg', 'attachments/x/y.jpg', '2025-04-01', 1, 1, 'now');",
      [project.id],
    );
    await db.execute("INSERT INTO site_day_records (project_id, date, kind, updated_at) VALUES ($1, '2025-04-02', 'rain', 'now');", [project.id]);
    await db.execute("INSERT INTO project_baselines (id, project_id, name, snapshot, created_at) VALUES ('b1', $1, 'n', '{}', 'now');", [project.id]);

    await deleteProject(project.id);

    for (const table of ['tasks', 'project_sections', 'task_applications', 'project_attachments', 'site_day_records', 'project_baselines']) {
      expect(await count(table, 'project_id = $1', [project.id]), table).toBe(0);
    }
    expect(await count('projects', 'id = $1', [project.id])).toBe(0);
    expect(await count('task_inspections', "id = 'i1'")).toBe(0);
    expect(await count('task_dependencies', 'predecessor_id = $1', [a.id])).toBe(0);
    expect(await getTask(keep.id)).not.toBeNull();
  });
});

describe('sections', () => {
  it('reuses a removed section of the same category and label: old tasks gone, id kept, pin cleared', async () => {
    const { project } = await projectWithSection();
    const [category] = await someCategoryIds(1);
    const first = await addSectionRow({ project_id: project.id, category_id: category, label: '外壁', sort_order: 2 });
    const oldTask = await task(project, first);
    await getDatabase().execute('UPDATE project_sections SET pin_print = 1 WHERE id = $1;', [first.id]);
    await deactivateSection(first.id);
    expect((await listSections(project.id)).map((s) => s.id)).not.toContain(first.id);

    const other = await addSectionRow({ project_id: project.id, category_id: category, label: null, sort_order: 3 });
    expect(other.id).not.toBe(first.id); // a null label matches only null

    const again = await addSectionRow({ project_id: project.id, category_id: category, label: '外壁', sort_order: 9, color_header: '#000000' });
    expect(again).toMatchObject({ id: first.id, sort_order: 9, color_header: '#000000', is_active: 1, pin_print: 0 });
    expect(await getTask(oldTask.id)).toBeNull();
    const stored = (await listSections(project.id)).find((s) => s.id === first.id)!;
    expect(stored).toMatchObject({ sort_order: 9, pin_print: 0, color_data: '#D6EAF8' });
  });

  it('duplicates a section with its tasks and inner links only, shifted, as one write', async () => {
    const { project, section } = await projectWithSection();
    await getDatabase().execute("UPDATE project_sections SET label = '外壁' WHERE id = $1;", [section.id]);
    const outside = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: '別', sort_order: 2 });
    const a = await task(project, section, {
      planned_start: '2025-04-01', planned_end: '2025-04-03', off_days: '["2025-04-02"]', cost: 500, notes: 'memo', sort_order: 1,
    });
    const b = await task(project, section, { sort_order: 2, parent_task_id: a.id });
    const c = await task(project, outside);
    await insertDependency({ predecessor_id: a.id, successor_id: b.id, lag_days: 2 });
    await insertDependency({ predecessor_id: b.id, successor_id: c.id });

    const result = await duplicateSection(section.id, { dayOffset: 7, nameSuffix: '  2階 ' });
    expect(result).toMatchObject({ taskCount: 2, dependencyCount: 1 });
    expect(result.section).toMatchObject({ label: '外壁（2階）', sort_order: 3 });
    const copies = (await listTasks(project.id)).filter((t) => t.section_id === result.section.id);
    expect(copies.map((t) => [t.name, t.planned_start, t.planned_end, t.off_days, t.cost, t.notes, t.parent_task_id])).toEqual([
      ['作業', '2025-04-08', '2025-04-10', '["2025-04-09"]', 500, 'memo', null],
      ['作業', null, null, null, null, null, null],
    ]);
    const links = (await listDependencies(project.id)).filter((d) => copies.some((t) => t.id === d.predecessor_id));
    expect(links).toEqual([expect.objectContaining({ predecessor_id: copies[0].id, successor_id: copies[1].id, lag_days: 2 })]);

    await expect(duplicateSection('missing')).rejects.toThrow('Section not found: missing');
  });

  it('renumbers sections 1..n in list order', async () => {
    const { project, section } = await projectWithSection();
    const second = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'x', sort_order: 5 });
    await renumberSections([second.id, section.id]);
    expect((await listSections(project.id)).map((s) => [s.id, s.sort_order])).toEqual([
      [second.id, 1],
      [section.id, 2],
    ]);
  });
});

describe('tasks', () => {
  it('patches only whitelisted columns', async () => {
    const { project, section } = await projectWithSection();
    const t = await task(project, section);
    await updateTask(t.id, { name: '新', project_id: 'other', created_at: 'x', evil: 1 } as never);
    const stored = (await getTask(t.id))!;
    expect(stored).toMatchObject({ name: '新', project_id: project.id, created_at: t.created_at });
  });

  it('duplicates a task directly below the source, shifted by the offset', async () => {
    const { project, section } = await projectWithSection();
    const first = await task(project, section, { name: '基礎', planned_start: '2025-03-30', planned_end: '2025-04-02', sort_order: 1, cost: 10 });
    const second = await task(project, section, { name: '次', sort_order: 2 });
    const copy = await duplicateTask(first.id, { dayOffset: 3 });
    expect(copy).toMatchObject({ name: '基礎（複製）', planned_start: '2025-04-02', planned_end: '2025-04-05', sort_order: 2, cost: null });
    expect((await listTasks(project.id)).map((t) => t.id)).toEqual([first.id, copy.id, second.id]);
    await expect(duplicateTask('nope')).rejects.toThrow('Task not found: nope');
    // A copy that would end past 2200 is refused by name before anything moves to make room.
    const late = await task(project, section, { name: '終盤', planned_start: '2200-12-20', planned_end: '2200-12-30', sort_order: 3 });
    const before = await listTasks(project.id);
    await expect(duplicateTask(late.id, { dayOffset: 5 })).rejects.toThrow('「終盤（複製）」の終了日が1900年から2200年までの日付になりません（2201-01-04）。');
    expect(await listTasks(project.id)).toEqual(before);
  });

  it('copies an undated task to another section as a one-day task at its end', async () => {
    const { project, section } = await projectWithSection();
    const target = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 't', sort_order: 2 });
    await task(project, target, { sort_order: 4 });
    const source = await task(project, section, { bar_text: '北面' });
    const copy = await copyTaskToSection(source.id, { sectionId: target.id, startDateISO: '2025-05-10' });
    expect(copy).toMatchObject({ section_id: target.id, planned_start: '2025-05-10', planned_end: '2025-05-10', sort_order: 5, bar_text: '北面' });
  });

  it('writes a batch of patches all or nothing', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section, { name: 'a' });
    const b = await task(project, section, { name: 'b' });
    await expect(
      updateTasks([
        { id: a.id, patch: { name: 'a2' } },
        { id: b.id, patch: { section_id: 'no-such-section' } },
      ]),
    ).rejects.toThrow(/FOREIGN KEY/);
    expect((await getTask(a.id))!.name).toBe('a');

    await updateTasks([
      { id: a.id, patch: { name: 'a3' } },
      { id: b.id, patch: { name: 'b3' } },
    ]);
    expect([(await getTask(a.id))!.name, (await getTask(b.id))!.name]).toEqual(['a3', 'b3']);
  });

  it('writes a batch of patches as few statements and answers the rows as stored, from known records while they are current', async () => {
    const { project, section } = await projectWithSection();
    const [a, b, c] = [await task(project, section), await task(project, section), await task(project, section)];
    const move = (start: string, end: string, days: number) => ({ planned_start: start, planned_end: end, duration_days: days });
    const cases = [
      {
        what: 'same columns',
        entries: [{ id: a.id, patch: move('2025-05-01', '2025-05-03', 3) }, { id: b.id, patch: move('2025-05-04', '2025-05-04', 1) }],
        statements: 1,
        expected: { [a.id]: move('2025-05-01', '2025-05-03', 3), [b.id]: move('2025-05-04', '2025-05-04', 1) },
      },
      {
        what: 'different columns',
        entries: [
          { id: a.id, patch: { ...move('2025-06-01', '2025-06-02', 2), id: 'hijack' } as never },
          { id: b.id, patch: { name: "it's 1", notes: null, task_number: 7 } },
          { id: c.id, patch: { name: '12', notes: 'n', task_number: null } },
        ],
        statements: 2,
        expected: {
          [a.id]: move('2025-06-01', '2025-06-02', 2),
          [b.id]: { name: "it's 1", notes: null, task_number: 7 },
          [c.id]: { name: '12', notes: 'n', task_number: null },
        },
      },
      {
        what: 'fractions, one statement a patch',
        entries: [{ id: a.id, patch: { progress: 0.1 } }, { id: b.id, patch: { progress: 1 / 3 } }],
        statements: 2,
        expected: { [a.id]: { progress: 0.1 }, [b.id]: { progress: 1 / 3 } },
      },
      {
        what: 'a task patched twice, the later patch winning',
        entries: [{ id: c.id, patch: { name: 'first', notes: 'x' } }, { id: a.id, patch: { name: 'a' } }, { id: c.id, patch: { name: 'second' } }],
        statements: 3,
        expected: { [c.id]: { name: 'second', notes: 'x' }, [a.id]: { name: 'a' } },
      },
    ];
    for (const { what, entries, statements, expected } of cases) {
      expect(updateTasksStatements(entries, 'now').length, what).toBe(statements);
      for (const known of [undefined, new Map((await listTasks(project.id)).map((row) => [row.id, row]))]) {
        const answered = await updateTasksReading(entries, known);
        const stored = await Promise.all(answered.map((row) => getTask(row.id)));
        expect(answered, what).toEqual(stored);
        expect(Object.fromEntries(answered.map((row) => [row.id, row])), what).toMatchObject(expected);
        expect(new Set(answered.map((row) => row.updated_at)).size, what).toBe(1);
      }
    }
    const kinds = await getDatabase().select<Array<{ d: string; q: string }>>(
      'SELECT typeof(duration_days) AS d, typeof(task_number) AS q FROM tasks WHERE id = $1;',
      [b.id],
    );
    expect(kinds).toEqual([{ d: 'integer', q: 'integer' }]);

    // Records that are no longer the stored rows (changed by a write that renews the stamp, or
    // by one that does not) are not trusted: the rows are read back, and the write still happens.
    // Rows whose parents differ send different stamp sets: clearing one parent behind the store,
    // which leaves that row like the other, is still caught.
    const other = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'o', sort_order: 9 });
    const raw = (query: string, ...values: unknown[]) => () => getDatabase().execute(query, values).then(() => undefined);
    await raw('UPDATE tasks SET parent_task_id = $1 WHERE id = $2;', c.id, b.id)();
    for (const outside of [
      () => updateTask(a.id, { notes: 'elsewhere' }),
      () => renumberTasks([c.id, b.id, a.id]),
      raw('UPDATE tasks SET parent_task_id = NULL WHERE id = $1;', b.id),
      raw('UPDATE tasks SET section_id = $1 WHERE id = $2;', other.id, b.id),
    ]) {
      const known = new Map((await listTasks(project.id)).map((row) => [row.id, row]));
      await outside();
      const entries = [{ id: a.id, patch: move('2025-07-01', '2025-07-01', 1) }, { id: b.id, patch: move('2025-07-02', '2025-07-02', 1) }];
      const answered = await updateTasksReading(entries, known);
      expect(answered).toEqual(await Promise.all(answered.map((row) => getTask(row.id))));
      expect(answered.map((row) => row.planned_start).sort()).toEqual(['2025-07-01', '2025-07-02']);
    }
  });

  it('deletes a task with its links and clears references to it', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section);
    const b = await task(project, section, { parent_task_id: a.id });
    await insertDependency({ predecessor_id: a.id, successor_id: b.id });
    await deleteTask(a.id);
    expect(await getTask(a.id)).toBeNull();
    expect((await getTask(b.id))!.parent_task_id).toBeNull();
    expect(await listDependencies(project.id)).toEqual([]);
  });
});

describe('reads of a project', () => {
  it('orders tied tasks by section order then id, links by creation, and hides removed sections', async () => {
    const { project, section } = await projectWithSection();
    const later = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'b', sort_order: 2 });
    const hidden = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: 'h', sort_order: 3 });
    const inLater = await task(project, later, { sort_order: 1 });
    const inFirst = [await task(project, section, { sort_order: 1 }), await task(project, section, { sort_order: 1 })];
    const gone = await task(project, hidden, { sort_order: 1 });
    const links = [];
    for (const [p, s] of [[inLater, inFirst[0]], [inFirst[1], inLater], [inFirst[0], inFirst[1]]]) {
      links.push(await insertDependency({ predecessor_id: p.id, successor_id: s.id }));
    }
    await insertDependency({ predecessor_id: inLater.id, successor_id: gone.id });
    await deactivateSection(hidden.id);

    const sortedFirst = inFirst.map((t) => t.id).sort();
    expect((await listTasks(project.id)).map((t) => t.id)).toEqual([...sortedFirst, inLater.id]);
    expect((await listDependencies(project.id)).map((d) => d.id)).toEqual(links.map((d) => d.id));
  });

  it('changes links as one write: a failing addition keeps the removals undone', async () => {
    const { project, section } = await projectWithSection();
    const a = await task(project, section);
    const b = await task(project, section);
    const link = await insertDependency({ predecessor_id: a.id, successor_id: b.id });
    await expect(changeDependencies([link.id], [{ predecessor_id: a.id, successor_id: 'missing' }])).rejects.toThrow(/FOREIGN KEY/);
    expect((await listDependencies(project.id)).map((d) => d.id)).toEqual([link.id]);
  });
});
