// Data access and the project store through the loopback host, on a generated project of
// 2,000 tasks, 3,000 links and 20 sections: open into the store, a batch patch of 200 tasks,
// undo and redo of it, a copy of the project in one batch, and the memory that 50 undo steps
// hold. Prints figures; asserts nothing about time.
// Targets: open < 300 ms, batch patch < 100 ms, undo < 200 ms, copy < 1 s, 50 steps < 30 MB.
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { afterAll, beforeAll, test } from 'vitest';
import { startHost, type RunningHost } from '../web/harness/host';
import { initDatabase } from '../../web/data/database';
import { newId } from '../../web/data/ids';
import { dependencyInsert, insertDependencyStatement, listDependencies } from '../../web/data/dependencies';
import { createProjectStatement, getProject } from '../../web/data/projects';
import { listSections } from '../../web/data/sections';
import { runBatch, sql, type SqlStatement } from '../../web/data/sqlStatements';
import { insertTaskStatement, listTasks, taskInsert } from '../../web/data/tasks';
import { createProjectStore } from '../../web/schedule/projectStore';
import type { Project } from '../../web/data/types';

setFlagsFromString('--expose-gc');
const gc = runInNewContext('gc') as () => void;

const SECTIONS = 20;
const TASKS_PER_SECTION = 100;
const LINKS = 3000;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(1)} ms`;

async function timed(fn: () => Promise<unknown>): Promise<number> {
  const t0 = performance.now();
  await fn();
  return performance.now() - t0;
}

function sectionInsert(id: string, projectId: string, categoryId: number, order: number): SqlStatement {
  return sql(
    `INSERT INTO project_sections (id, project_id, category_id, label, sort_order, is_active) VALUES ($1, $2, $3, $4, $5, 1);`,
    id, projectId, categoryId, `工区${order}`, order,
  );
}

async function generateProject(): Promise<Project> {
  const { project, statement } = createProjectStatement({ name: '大規模', project_type: 'building', start_date: '2025-04-01' });
  const statements: SqlStatement[] = [statement];
  const taskIds: string[][] = [];
  for (let s = 0; s < SECTIONS; s++) {
    const sectionId = newId();
    statements.push(sectionInsert(sectionId, project.id, 1019, s + 1));
    const ids: string[] = [];
    for (let i = 0; i < TASKS_PER_SECTION; i++) {
      const day = String(1 + (i % 28)).padStart(2, '0');
      const { task, statement: insert } = insertTaskStatement({
        project_id: project.id, section_id: sectionId, name: `作業${s}-${i}`, sort_order: i + 1,
        planned_start: `2025-05-${day}`, planned_end: `2025-06-${day}`, duration_days: 20, cost: 1000 + i,
      });
      ids.push(task.id);
      statements.push(insert);
    }
    taskIds.push(ids);
  }
  let links = 0;
  for (let s = 0; s < SECTIONS && links < LINKS; s++) {
    for (let i = 1; i < TASKS_PER_SECTION && links < LINKS; i++, links++) {
      statements.push(insertDependencyStatement({ predecessor_id: taskIds[s][i - 1], successor_id: taskIds[s][i] }).statement);
    }
  }
  for (let i = 0; links < LINKS; i++) {
    const s = i % (SECTIONS - 1);
    const t = Math.floor(i / (SECTIONS - 1));
    statements.push(insertDependencyStatement({ predecessor_id: taskIds[s][t], successor_id: taskIds[s + 1][t] }).statement);
    links++;
  }
  await runBatch(statements);
  return project;
}

/** A copy of the project's sections, tasks and links under new ids, written as one batch. */
async function copyProject(projectId: string): Promise<void> {
  const project = (await getProject(projectId))!;
  const [sections, tasks, links] = await Promise.all([listSections(projectId), listTasks(projectId), listDependencies(projectId)]);
  const { project: copy, statement } = createProjectStatement({ ...project, name: `${project.name}（コピー）` });
  const statements = [statement];
  const sectionIds = new Map(sections.map((s) => [s.id, newId()]));
  const taskIds = new Map(tasks.map((t) => [t.id, newId()]));
  for (const s of sections) statements.push(sectionInsert(sectionIds.get(s.id)!, copy.id, s.category_id, s.sort_order));
  for (const t of tasks) {
    statements.push(taskInsert({ ...t, id: taskIds.get(t.id)!, project_id: copy.id, section_id: sectionIds.get(t.section_id)!, parent_task_id: null }));
  }
  for (const d of links) {
    statements.push(dependencyInsert({ ...d, id: newId(), predecessor_id: taskIds.get(d.predecessor_id)!, successor_id: taskIds.get(d.successor_id)! }));
  }
  await runBatch(statements);
}

let host: RunningHost;
beforeAll(async () => {
  host = await startHost();
  await initDatabase();
}, 120000);
afterAll(async () => host?.stop());

test('data access and project store', async () => {
  const t0 = performance.now();
  const project = await generateProject();
  console.log(`access: generated ${SECTIONS} sections, ${SECTIONS * TASKS_PER_SECTION} tasks, ${LINKS} links in one batch: ${ms(performance.now() - t0)}`);

  const store = createProjectStore();
  const opens: number[] = [];
  for (let i = 0; i < 7; i++) opens.push(await timed(() => store.getState().loadProject(project.id)));
  const state = store.getState();
  if (state.error || state.tasks.length !== 2000 || state.dependencies.length !== LINKS) {
    throw new Error(`unexpected project: ${state.error} ${state.tasks.length} ${state.dependencies.length}`);
  }
  console.log(`access: open into the store median ${ms(median(opens))} (max ${ms(Math.max(...opens))}, target < 300 ms)`);

  const patches: number[] = [];
  const undos: number[] = [];
  const redos: number[] = [];
  for (let round = 0; round < 7; round++) {
    const batch = store.getState().tasks.slice(round * 200, round * 200 + 200).map((t) => ({
      id: t.id,
      patch: { planned_start: '2025-07-01', planned_end: '2025-07-10', progress: 0.5 },
    }));
    patches.push(await timed(() => store.getState().patchTasksBatch(batch)));
    undos.push(await timed(() => store.getState().undo()));
    redos.push(await timed(() => store.getState().redo()));
    if (store.getState().historyError) throw new Error(store.getState().historyError!);
  }
  console.log(`access: batch patch of 200 tasks (write and reload) median ${ms(median(patches))} (max ${ms(Math.max(...patches))}, target < 100 ms)`);
  console.log(`access: undo of that step median ${ms(median(undos))} (max ${ms(Math.max(...undos))}, target < 200 ms)`);
  console.log(`access: redo of that step median ${ms(median(redos))} (max ${ms(Math.max(...redos))})`);

  const copies: number[] = [];
  for (let i = 0; i < 3; i++) copies.push(await timed(() => copyProject(project.id)));
  console.log(`access: copy of the project in one batch median ${ms(median(copies))} (max ${ms(Math.max(...copies))}, target < 1000 ms)`);

  // Memory that 50 undo steps hold: each step a batch patch of 200 tasks.
  await store.getState().loadProject(project.id);
  gc();
  const before = process.memoryUsage().heapUsed;
  for (let step = 0; step < 50; step++) {
    const tasks = store.getState().tasks;
    const batch = Array.from({ length: 200 }, (_, k) => tasks[(step * 37 + k * 10) % tasks.length]).map((t) => ({
      id: t.id,
      patch: { progress: (step + 1) / 100 },
    }));
    await store.getState().patchTasksBatch(batch);
  }
  gc();
  const after = process.memoryUsage().heapUsed;
  console.log(
    `access: memory of ${store.getState().undoStack.length} undo steps (200 changed tasks each) ${((after - before) / 1048576).toFixed(1)} MB (target < 30 MB)`,
  );
});
