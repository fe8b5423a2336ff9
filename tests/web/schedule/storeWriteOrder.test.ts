// Undo and redo asked for while schedule writes are under way, against the real host: after every
// interleaving the store's rows equal the database's and the steps stand in the order the writes
// began. Each case runs several rounds, asking at different points of the write.
import { describe, expect, it } from 'vitest';
import { createChartEdits } from '../../../web/chart/chartEdits';
import { listDependencies } from '../../../web/data/dependencies';
import { listSections } from '../../../web/data/sections';
import { getTask, listTasks, updateTask } from '../../../web/data/tasks';
import type { Project, Task } from '../../../web/data/types';
import { createProjectStore } from '../../../web/schedule/projectStore';
import { storeDataAccess, type StoreDataAccess } from '../../../web/schedule/storeDataAccess';
import { projectWithSection, task, useHost } from '../data/accessFixture';

useHost();

const ROUNDS = 6;

/** The data layer with a hold: the next call of a function answers only once released. */
function heldAccess() {
  const holds = new Map<keyof StoreDataAccess, { answered: () => void; released: Promise<void> }>();
  const data = { ...storeDataAccess } as Record<string, unknown>;
  for (const [name, real] of Object.entries(storeDataAccess)) {
    data[name] = async (...args: unknown[]) => {
      const result = await (real as (...a: unknown[]) => unknown)(...args);
      const hold = holds.get(name as keyof StoreDataAccess);
      if (hold) {
        holds.delete(name as keyof StoreDataAccess);
        hold.answered();
        await hold.released;
      }
      return result;
    };
  }
  /** Holds the next answer of `name`; `answered` settles once the host has done the call. */
  const hold = (name: keyof StoreDataAccess) => {
    let release!: () => void;
    let answered!: () => void;
    const reached = new Promise<void>((r) => (answered = r));
    holds.set(name, { answered, released: new Promise<void>((r) => (release = r)) });
    return { answered: reached, release };
  };
  return { data: data as StoreDataAccess, hold };
}

async function opened() {
  const { project, section } = await projectWithSection();
  const tasks: Task[] = [];
  for (let i = 0; i < 3; i++) {
    tasks.push(await task(project, section, { name: `t${i}`, sort_order: i + 1, planned_start: '2025-04-01', planned_end: '2025-04-02' }));
  }
  const access = heldAccess();
  const store = createProjectStore(access.data);
  await store.getState().loadProject(project.id);
  return { store, project, tasks, ...access };
}

type Opened = Awaited<ReturnType<typeof opened>>;

/** The store's schedule equals the database's, and no undo or redo failed. */
async function expectStored(store: Opened['store'], project: Project) {
  const [tasks, sections, dependencies] = await Promise.all([listTasks(project.id), listSections(project.id), listDependencies(project.id)]);
  const state = store.getState();
  expect({ tasks: state.tasks, sections: state.sections, dependencies: state.dependencies, historyError: state.historyError }).toEqual({
    tasks,
    sections,
    dependencies,
    historyError: null,
  });
  expect(state.stepsUnderWay).toBe(0);
}

const notesOf = (store: Opened['store']) => store.getState().tasks.map((t) => t.notes);
const stacks = (store: Opened['store']) => [store.getState().undoStack.length, store.getState().redoStack.length];

/** Asks for `then` while the write begun by `start` is at the host (even rounds) or answered but not yet taken in (odd rounds). */
async function whileUnderWay<T>(round: number, held: { answered: Promise<void>; release: () => void }, start: () => Promise<T>, then: () => Promise<unknown>) {
  const write = start();
  if (round % 2 === 1) await held.answered;
  const after = then();
  held.release();
  return Promise.all([write, after]);
}

describe('undo and redo while writes are under way', () => {
  it.each<[string, (o: Opened, round: number) => Promise<void>]>([
    [
      'a batch patch, then undo: the batch is undone, the step before it stays',
      async ({ store, tasks, hold }, round) => {
        await store.getState().patchTask(tasks[0].id, { notes: 'p' + round });
        const ids = tasks.map((t) => t.id);
        await whileUnderWay(
          round,
          hold('updateTasksReading'),
          () => store.getState().patchTasksBatch(ids.map((id) => ({ id, patch: { notes: 'x' + round } }))),
          () => store.getState().undo(),
        );
        expect(notesOf(store)).toEqual(['p' + round, null, null]);
        expect(stacks(store)).toEqual([1, 1]);
        await store.getState().undo();
      },
    ],
    [
      'recordWrite, then undo before its reload; redo brings the write back',
      async ({ store, tasks, hold }, round) => {
        await whileUnderWay(
          round,
          hold('listTasks'),
          () => store.getState().recordWrite(() => updateTask(tasks[1].id, { notes: 'r' + round })),
          () => store.getState().undo(),
        );
        expect(notesOf(store)).toEqual([null, null, null]);
        await store.getState().redo();
        expect(notesOf(store)).toEqual([null, 'r' + round, null]);
        expect((await getTask(tasks[1].id))!.notes).toBe('r' + round);
        await store.getState().undo();
      },
    ],
    [
      'undo, then a write asked while it runs: the write lands after the undo as the newest step',
      async ({ store, tasks, hold }, round) => {
        await store.getState().patchTask(tasks[0].id, { notes: 'u' + round });
        await whileUnderWay(
          round,
          hold('restoreSnapshot'),
          () => store.getState().undo(),
          () => store.getState().patchTask(tasks[2].id, { notes: 'w' + round }),
        );
        expect(notesOf(store)).toEqual([null, null, 'w' + round]);
        expect(stacks(store)).toEqual([1, 0]);
        await store.getState().undo();
      },
    ],
    [
      'undo, then redo asked while it runs: the redo is refused, a later one works',
      async ({ store, tasks, hold }, round) => {
        await store.getState().patchTask(tasks[0].id, { notes: 'd' + round });
        await whileUnderWay(round, hold('restoreSnapshot'), () => store.getState().undo(), () => store.getState().redo());
        expect([notesOf(store)[0], ...stacks(store)]).toEqual([null, 0, 1]);
        await store.getState().redo();
        expect([notesOf(store)[0], ...stacks(store)]).toEqual(['d' + round, 1, 0]);
        await store.getState().undo();
      },
    ],
    [
      'two chart drops, the second queued behind the first, then undo: the second drop is undone',
      async ({ store, tasks }, round) => {
        const edits = createChartEdits(store, { notify: async () => undefined, confirm: async () => false });
        const day = `2025-05-${String(10 + round).padStart(2, '0')}`;
        const drops = [edits.moveTaskWithCascade(tasks[0].id, day, day), edits.moveTaskWithCascade(tasks[1].id, day, day)];
        if (round % 2 === 1) await drops[0];
        await Promise.all([...drops, store.getState().undo()]);
        expect(store.getState().tasks.map((t) => t.planned_start)).toEqual([day, '2025-04-01', '2025-04-01']);
        expect(stacks(store)).toEqual([1, 1]);
        await store.getState().undo();
      },
    ],
  ])('%s', async (_name, probe) => {
    const o = await opened();
    for (let round = 0; round < ROUNDS; round++) {
      await probe(o, round);
      await expectStored(o.store, o.project);
      // Each round ends where it began: nothing left to undo.
      expect(o.store.getState().undoStack).toHaveLength(0);
    }
  }, 60_000);

  it('a write that ends after another project was opened records no step there; undo there does nothing', async () => {
    const a = await opened();
    const b = await projectWithSection();
    await task(b.project, b.section, { name: 'b0' });
    for (let round = 0; round < ROUNDS; round++) {
      await a.store.getState().loadProject(a.project.id);
      const held = a.hold(round % 2 ? 'updateTasksReading' : 'insertTask');
      const write =
        round % 2
          ? a.store.getState().patchTasksBatch(a.tasks.map((t) => ({ id: t.id, patch: { notes: 'a' + round } })))
          : a.store.getState().addTask({ project_id: a.project.id, section_id: a.tasks[0].section_id, name: 'added' + round });
      await held.answered;
      await a.store.getState().loadProject(b.project.id);
      held.release();
      await write;
      expect([...stacks(a.store), a.store.getState().stepsUnderWay]).toEqual([0, 0, 0]);
      await a.store.getState().undo();
      await expectStored(a.store, b.project);
    }
    expect((await listTasks(a.project.id)).map((t) => t.notes)).toContain('a' + (ROUNDS - 1));
  }, 60_000);
});
