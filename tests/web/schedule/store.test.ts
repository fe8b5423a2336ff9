// The project store against the real host: undo and redo, edits, stale loads and failures.
import { describe, expect, it, vi } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import { BaseDirectory, fsMkdir, fsWriteFile } from '../../../web/host/fs';
import { insertDependency } from '../../../web/data/dependencies';
import { deleteTask, getTask, insertTask, listTasks, renumberTasks, updateTask } from '../../../web/data/tasks';
import { createProjectStore } from '../../../web/schedule/projectStore';
import { pictureDisplaySize } from '../../../web/schedule/storePictures';
import { storeDataAccess } from '../../../web/schedule/storeDataAccess';
import { UNDO_LIMIT } from '../../../web/schedule/storeRecords';
import { projectWithSection, task, useHost } from '../data/accessFixture';

useHost();

async function openedProject(taskCount = 2) {
  const { project, section } = await projectWithSection();
  const tasks = [];
  for (let i = 0; i < taskCount; i++) tasks.push(await task(project, section, { name: `t${i}`, sort_order: i + 1 }));
  const store = createProjectStore();
  await store.getState().loadProject(project.id);
  return { store, project, section, tasks };
}

describe('undo and redo', () => {
  it('keeps the newest 50 steps; 50 undos go back to before the 11th edit; the 51st does nothing', async () => {
    const { store, tasks } = await openedProject(1);
    const id = tasks[0].id;
    for (let i = 1; i <= 60; i++) await store.getState().patchTask(id, { progress: i / 100 });
    expect(store.getState().undoStack).toHaveLength(UNDO_LIMIT);
    for (let i = 0; i < 50; i++) await store.getState().undo();
    expect(store.getState().tasks[0].progress).toBeCloseTo(0.1);
    expect((await getTask(id))!.progress).toBeCloseTo(0.1);
    expect([store.getState().undoStack.length, store.getState().redoStack.length]).toEqual([0, 50]);
    await store.getState().undo();
    expect(store.getState().redoStack).toHaveLength(50);
  });

  it('redo after undo; a new edit empties redo; opening a project empties both', async () => {
    const { store, tasks, project } = await openedProject(1);
    const id = tasks[0].id;
    await store.getState().patchTask(id, { name: 'one' });
    await store.getState().patchTask(id, { name: 'two' });
    await store.getState().undo();
    await store.getState().undo();
    await store.getState().redo();
    expect(store.getState().tasks[0].name).toBe('one');
    expect(store.getState().redoStack).toHaveLength(1);
    await store.getState().patchTask(id, { name: 'three' });
    expect(store.getState().redoStack).toHaveLength(0);
    await store.getState().loadProject(project.id);
    expect([store.getState().undoStack.length, store.getState().redoStack.length]).toEqual([0, 0]);
  });

  it('undoes a removed task with its links and a batch patch as one step', async () => {
    const { store, tasks, project } = await openedProject(3);
    await insertDependency({ predecessor_id: tasks[0].id, successor_id: tasks[1].id });
    await store.getState().loadProject(project.id);
    await store.getState().removeTask(tasks[0].id);
    expect(store.getState().dependencies).toEqual([]); // dropped without a reload
    await store.getState().patchTasksBatch(tasks.slice(1).map((t) => ({ id: t.id, patch: { planned_start: '2025-06-01', planned_end: '2025-06-02' } })));
    await store.getState().undo();
    expect(store.getState().tasks.map((t) => t.planned_start)).toEqual([null, null]);
    await store.getState().undo();
    expect(store.getState().tasks.map((t) => t.id)).toEqual(tasks.map((t) => t.id));
    expect(store.getState().dependencies).toHaveLength(1);
  });

  it('runs one undo at a time', async () => {
    const { store, tasks } = await openedProject(1);
    await store.getState().patchTask(tasks[0].id, { name: 'a' });
    await store.getState().patchTask(tasks[0].id, { name: 'b' });
    await Promise.all([store.getState().undo(), store.getState().undo()]);
    expect(store.getState().undoStack).toHaveLength(1);
    expect(store.getState().tasks[0].name).toBe('a');
  });

  it('a failed undo keeps both stacks, shows the database and reports a history message', async () => {
    const failing = { ...storeDataAccess, restoreSnapshot: vi.fn(storeDataAccess.restoreSnapshot).mockRejectedValueOnce('error returned from database: boom') };
    const { project, section } = await projectWithSection();
    const t = await task(project, section, { name: 'x' });
    const store = createProjectStore(failing);
    await store.getState().loadProject(project.id);
    await store.getState().patchTask(t.id, { name: 'y' });
    await getDatabase().execute("UPDATE tasks SET name = 'changed elsewhere' WHERE id = $1;", [t.id]);
    await store.getState().undo();
    const state = store.getState();
    expect([state.undoStack.length, state.redoStack.length]).toEqual([1, 0]);
    expect(state.historyError).toBe('error returned from database: boom');
    expect(state.error).toBeNull();
    expect(state.tasks[0].name).toBe('changed elsewhere');

    await state.undo(); // the second attempt works and clears the message
    expect(store.getState().historyError).toBeNull();
    expect(store.getState().tasks[0].name).toBe('x');
  });

  it('an undo also restores rows changed, removed or added behind the store', async () => {
    const { store, project, section, tasks } = await openedProject(4);
    await store.getState().patchTask(tasks[0].id, { name: 'edited' });
    // Written past the store: a patch (renews updated_at), a renumbering (does not), a removal
    // and an addition.
    await updateTask(tasks[1].id, { name: 'elsewhere' });
    await renumberTasks([tasks[2].id, tasks[1].id, tasks[0].id]);
    await deleteTask(tasks[3].id);
    await insertTask({ project_id: project.id, section_id: section.id, name: 'added', sort_order: 9 });
    await store.getState().undo();
    const rows = await listTasks(tasks[0].project_id);
    expect(rows.map((t) => [t.name, t.sort_order])).toEqual([['t0', 1], ['t1', 2], ['t2', 3], ['t3', 4]]);
    expect(store.getState().tasks).toEqual(rows);
  });

  it('snapshots share the records that did not change', async () => {
    const { store, tasks } = await openedProject(3);
    await store.getState().patchTask(tasks[0].id, { name: 'changed' });
    const [snapshot] = store.getState().undoStack;
    const now = store.getState().tasks;
    expect(now[0]).not.toBe(snapshot.tasks[0]);
    expect(now[1]).toBe(snapshot.tasks[1]);
    expect(now[2]).toBe(snapshot.tasks[2]);
    expect(store.getState().sections).toBe(snapshot.sections);
  });
});

describe('edits', () => {
  it('a failed write records no undo step and keeps redo', async () => {
    const failing = { ...storeDataAccess, updateTasksReading: vi.fn(storeDataAccess.updateTasksReading) };
    const { project, section } = await projectWithSection();
    const t = await task(project, section, { name: 'x' });
    const store = createProjectStore(failing);
    await store.getState().loadProject(project.id);
    await store.getState().patchTask(t.id, { name: 'y' });
    await store.getState().undo();
    const stacks = () => [store.getState().undoStack.length, store.getState().redoStack.length];
    expect(stacks()).toEqual([0, 1]);
    failing.updateTasksReading.mockRejectedValueOnce(new Error('disk full'));
    await expect(store.getState().patchTasksBatch([{ id: t.id, patch: { name: 'z' } }])).rejects.toThrow('disk full');
    await expect(store.getState().addTask({ project_id: project.id, section_id: 'no-such-section', name: 'n' })).rejects.toThrow(/FOREIGN KEY/);
    await expect(store.getState().applyLinkChanges({ add: [{ predecessor_id: t.id, successor_id: 'gone' }], removeIds: [] })).rejects.toThrow();
    expect(stacks()).toEqual([0, 1]);
    expect(store.getState().tasks.map((x) => x.name)).toEqual(['x']);
  });

  it('records no step for empty link changes or with record false', async () => {
    const { store, tasks } = await openedProject(2);
    await store.getState().applyLinkChanges({ add: [], removeIds: [] });
    await store.getState().applyLinkChanges({ add: [{ predecessor_id: tasks[0].id, successor_id: tasks[1].id }], removeIds: [] }, { record: false });
    expect(store.getState().undoStack).toHaveLength(0);
    expect(store.getState().dependencies).toEqual([expect.objectContaining({ dependency_type: 'FS', lag_days: 0 })]);
    await store.getState().applyLinkChanges({ add: [], removeIds: [store.getState().dependencies[0].id] });
    expect([store.getState().undoStack.length, store.getState().dependencies.length]).toEqual([1, 0]);
  });

  it('shifts every date of the open tasks and empties both undo stacks', async () => {
    const { project, section } = await projectWithSection();
    await task(project, section, { planned_start: '2025-04-01', planned_end: '2025-04-03', off_days: '["2025-04-02"]' });
    const undated = await task(project, section, {});
    await getDatabase().execute("UPDATE tasks SET actual_start = '2025-03-02' WHERE project_id = $1 AND id <> $2;", [project.id, undated.id]);
    const store = createProjectStore();
    await store.getState().loadProject(project.id);
    await store.getState().patchTask(undated.id, { name: '一' });
    await store.getState().patchTask(undated.id, { name: '二' });
    await store.getState().undo();
    expect([store.getState().undoStack.length, store.getState().redoStack.length]).toEqual([1, 1]);
    await store.getState().updateProjectMeta({ name: '改名' }, { shiftTasksDays: -3 });
    const state = store.getState();
    expect(state.project!.name).toBe('改名');
    const dated = state.tasks.find((t) => t.id !== undated.id)!;
    expect([dated.planned_start, dated.planned_end, dated.actual_start, dated.actual_end, dated.off_days]).toEqual([
      '2025-03-29', '2025-03-31', '2025-02-27', null, '["2025-04-02"]',
    ]);
    expect(state.tasks.find((t) => t.id === undated.id)!.planned_start).toBeNull();
    // an older undo would move the tasks back without the start: both stacks are emptied
    expect([state.undoStack.length, state.redoStack.length]).toEqual([0, 0]);
  });

  it('refuses, naming the task, any write of a date outside 1900-2200, an empty date, half a planned pair or one that ends before it starts; nothing is written', async () => {
    const { project, section } = await projectWithSection();
    const late = await task(project, section, { name: '終盤', planned_start: '2200-12-01', planned_end: '2200-12-20' });
    const other = await task(project, section, { name: '序盤', planned_start: '2025-04-01', planned_end: '2025-04-03' });
    const store = createProjectStore();
    await store.getState().loadProject(project.id);
    const before = await listTasks(project.id);
    const refusals: Array<[() => Promise<unknown>, string]> = [
      [() => store.getState().updateProjectMeta({ name: '移動' }, { shiftTasksDays: 30 }), '「終盤」の終了日が1900年から2200年までの日付になりません（2201-01-19）'],
      [() => store.getState().patchTasksBatch([{ id: other.id, patch: { planned_start: '2025-04-02' } }, { id: late.id, patch: { planned_end: '270901-11-26' } }]), '「終盤」の終了日'],
      [() => store.getState().patchTask(other.id, { planned_end: null }), '「序盤」の開始日と終了日は、両方入れるか両方空欄にしてください。'],
      [() => store.getState().patchTask(other.id, { planned_end: '2025-03-31' }), '「序盤」の終了日は開始日以降の日付にしてください'],
      [() => store.getState().patchTask(other.id, { actual_start: '' }), '「序盤」の実績開始日'],
      [() => store.getState().addTask({ project_id: project.id, section_id: section.id, name: '追加', planned_start: '2027-04-13', planned_end: '' }), '「追加」の終了日'],
    ];
    for (const [write, message] of refusals) await expect(write()).rejects.toThrow(message);
    expect(await listTasks(project.id)).toEqual(before);
    expect(store.getState()).toMatchObject({ undoStack: [], project: { name: project.name } });
    // The data layer refuses the same, for the writes that do not pass the store.
    await expect(updateTask(other.id, { planned_start: '2025-4-1' })).rejects.toThrow('開始日が1900年から2200年までの日付になりません（2025-4-1）');
    await expect(insertTask({ project_id: project.id, section_id: section.id, name: '半端', planned_start: '2025-04-01' })).rejects.toThrow('「半端」の開始日と終了日');
    await expect(updateTask(other.id, { planned_start: '2025-04-05', planned_end: '2025-04-04' })).rejects.toThrow('終了日は開始日以降');
    expect(await listTasks(project.id)).toEqual(before);
  });

  it('saves project settings with shifted tasks as one write; a failure leaves both unchanged and keeps the open state', async () => {
    const { project, section } = await projectWithSection();
    const t = await task(project, section, { planned_start: '2025-04-01', planned_end: '2025-04-03' });
    const store = createProjectStore();
    await store.getState().loadProject(project.id);
    await expect(store.getState().updateProjectMeta({ name: null } as never, { shiftTasksDays: 2 })).rejects.toThrow(/NOT NULL/);
    expect((await getTask(t.id))!.planned_start).toBe('2025-04-01');
    expect(store.getState()).toMatchObject({ loading: false, error: null, project: { name: project.name } });
    expect(store.getState().tasks[0].planned_start).toBe('2025-04-01');
  });

  it('a failed settings save does not reopen its project once another one was opened', async () => {
    const first = await projectWithSection();
    const second = await projectWithSection();
    let fail!: () => void;
    const gate = new Promise<void>((r) => (fail = r));
    const failing = {
      ...storeDataAccess,
      updateProjectWithTasks: async () => {
        await gate;
        throw new Error('boom');
      },
    };
    const store = createProjectStore(failing);
    await store.getState().loadProject(first.project.id);
    const saving = store.getState().updateProjectMeta({ name: 'x' });
    await store.getState().loadProject(second.project.id);
    fail();
    await expect(saving).rejects.toThrow('boom');
    expect(store.getState().project!.id).toBe(second.project.id);
  });

  it('stacks new pictures right above the topmost one, also when every order is negative', async () => {
    const { store, project } = await openedProject(0);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const file = (n: number) => ({ relPath: `attachments/${project.id}/${n}.jpg`, fileName: `${n}.jpg`, mime: 'image/jpeg' as const, width: 10, height: 10 });
    await store.getState().addAttachments([file(1), file(2)]);
    const [a, b] = store.getState().attachments;
    await store.getState().patchAttachment(a.id, { z_order: -7 });
    await store.getState().patchAttachment(b.id, { z_order: -5 });
    await store.getState().addAttachments([file(3)]);
    warn.mockRestore();
    expect(store.getState().attachments.map((x) => x.z_order)).toEqual([-7, -5, -4]);
  });

  it('places new pictures side by side above the others, at most 360 px on the display', async () => {
    const { store, project } = await openedProject(0);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const file = (n: number) => ({ relPath: `attachments/${project.id}/${n}.jpg`, fileName: `${n}.jpg`, mime: 'image/jpeg' as const, width: 1200, height: 800 });
    await store.getState().addAttachments([file(1)]);
    await store.getState().addAttachments([file(2), file(3), file(4)]);
    warn.mockRestore();
    const rows = store.getState().attachments.slice(1);
    expect(rows.map((a) => [a.dx, a.y, a.z_order, a.width, a.height, a.anchor_date])).toEqual([
      [24, 40, 2, 360, 240, '2025-04-01'],
      [48, 64, 3, 360, 240, '2025-04-01'],
      [72, 88, 4, 360, 240, '2025-04-01'],
    ]);
    expect(pictureDisplaySize(100, 3000)).toEqual({ width: 12, height: 360 });
  });

  it('names the pictures whose files cannot be read, after an add and a load, until they are removed', async () => {
    const { store, project } = await openedProject(0);
    const folder = `attachments/${project.id}`;
    await fsMkdir(folder, { baseDir: BaseDirectory.AppData, recursive: true });
    await fsWriteFile(`${folder}/kept.jpg`, new Uint8Array([0xff, 0xd8, 0xff]), { baseDir: BaseDirectory.AppData });
    const file = (name: string) => ({ relPath: `${folder}/${name}.jpg`, fileName: `${name}.jpg`, mime: 'image/jpeg' as const, width: 10, height: 10 });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await store.getState().addAttachments([file('kept'), file('gone')]);
    const [kept, gone] = store.getState().attachments;
    const pictures = () => [Object.keys(store.getState().attachmentUrls), [...store.getState().missingPictures]];
    expect(pictures()).toEqual([[kept.id], [gone.id]]);
    await store.getState().loadProject(project.id);
    expect(pictures()).toEqual([[kept.id], [gone.id]]);
    warn.mockRestore();
    await store.getState().removeAttachment(gone.id);
    expect(pictures()).toEqual([[kept.id], []]);
  });

  it('fails a baseline without an open project', async () => {
    await expect(createProjectStore().getState().saveBaseline({ name: 'b', note: null, snapshot: '{}' })).rejects.toThrow(
      'プロジェクトが開かれていません',
    );
  });
});

describe('loading', () => {
  it('records a missing project as the load error', async () => {
    const store = createProjectStore();
    await store.getState().loadProject('no-such-id');
    expect(store.getState()).toMatchObject({ loading: false, error: 'Project not found: no-such-id', project: null });
  });

  it('never lets a slower earlier load overwrite a later one', async () => {
    const first = await projectWithSection();
    const second = await projectWithSection();
    let releaseFirst!: () => void;
    const gate = new Promise<void>((r) => (releaseFirst = r));
    const slow = {
      ...storeDataAccess,
      getProject: async (id: string) => {
        if (id === first.project.id) await gate;
        return storeDataAccess.getProject(id);
      },
    };
    const store = createProjectStore(slow);
    const earlier = store.getState().loadProject(first.project.id);
    await store.getState().loadProject(second.project.id);
    releaseFirst();
    await earlier;
    expect(store.getState().project!.id).toBe(second.project.id);
    expect(store.getState().sections.map((s) => s.id)).toEqual([second.section.id]);
    expect(store.getState().loading).toBe(false);
  });

  it('drops a load that is still running when the project is closed', async () => {
    const { project } = await projectWithSection();
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const slow = { ...storeDataAccess, getProject: async (id: string) => (await gate, storeDataAccess.getProject(id)) };
    const store = createProjectStore(slow);
    const pending = store.getState().loadProject(project.id);
    store.getState().unload();
    release();
    await pending;
    expect(store.getState()).toMatchObject({ project: null, loading: false, error: null });
  });
});
