// The project list and the project page in Chromium against the loopback host, and the store's
// write path in Node. Data: 200 projects of 500 tasks for the list; one project of 10,000 tasks
// and 10,000 links (a 2,000-task finish-to-start chain among them) for the page. Screens are
// entered by a hash change from another route, so start-up of the page itself is not counted.
// Prints figures; asserts nothing about time.
// Targets: home to first paint < 300 ms, project page to its first painted chart < 1 s, one
// task edit (write + store update) < 50 ms, one undo of a 2,000-task cascade < 300 ms.
import { afterAll, beforeAll, test } from 'vitest';
import { buildChartRows } from '../../web/chart/rowModel';
import { listProjects } from '../../web/data/projects';
import { listTasks } from '../../web/data/tasks';
import type { Project } from '../../web/data/types';
import { shiftIso } from '../../web/rules';
import { createProjectStore } from '../../web/schedule/projectStore';
import { startAppAt, type AppSession } from '../e2e/support/app';
import { generateProject, CHAINED_PROJECT_START as START } from './chainedProject';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(1)} ms`;

let app: AppSession;
let big: { project: Project; ids: string[] };

beforeAll(async () => {
  app = await startAppAt('2025-03-03T10:00:00+09:00', '/about', (page) => page.locator('[data-app-version]'));
  for (let p = 0; p < 200; p++) await generateProject(`一覧${p}`, 10, 50, false);
  big = await generateProject('大規模工程', 100, 100, true);
}, 600000);

afterAll(async () => app?.close());

/** Milliseconds from a hash change to the first frame painted after `ready` holds. */
async function hashToPaint(route: string, ready: string): Promise<number> {
  await app.page.evaluate(() => (window.location.hash = '#/about'));
  await app.page.locator('[data-app-version]').waitFor();
  return app.page.evaluate(
    ([to, selector]) =>
      new Promise<number>((resolve) => {
        const t0 = performance.now();
        window.location.hash = to;
        const check = () => {
          if (document.querySelector(selector)) requestAnimationFrame(() => resolve(performance.now() - t0));
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    [`#${route}`, ready] as const,
  );
}

test('project list and project page', async () => {
  const listRuns: number[] = [];
  for (let i = 0; i < 5; i++) listRuns.push(await hashToPaint('/', '[data-project-id]'));
  const query: number[] = [];
  for (let i = 0; i < 5; i++) {
    const t0 = performance.now();
    await listProjects();
    query.push(performance.now() - t0);
  }
  console.log(`home, 200 projects × 500 tasks, to first paint: ${ms(median(listRuns))} (list query ${ms(median(query))}); target < 300 ms`);

  const pageRuns: number[] = [];
  for (let i = 0; i < 3; i++) pageRuns.push(await hashToPaint(`/project/${big.project.id}`, 'canvas[data-gantt="main"]'));
  console.log(`project page, 10,000 tasks and 10,000 links, to its first painted chart: ${ms(median(pageRuns))}; target < 1 s`);

  // A 2,000-task cascade from the chart: drag the chain's first bar one day on; then undo it.
  const { page } = app;
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas[data-gantt="main"]')!.parentElement!.getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  await page.mouse.move(box.x + 12, box.y + 89);
  await page.mouse.down();
  await page.mouse.move(box.x + 36, box.y + 89, { steps: 6 });
  await page.mouse.up();
  const last = big.ids[1999];
  for (let i = 0; i < 600; i++) {
    const moved = (await listTasks(big.project.id)).find((t) => t.id === last)!.planned_start !== shiftIso(START, 1999);
    if (moved) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  await page.getByRole('button', { name: '↶ 戻る' }).waitFor();
  await page.locator('body').click({ position: { x: 2, y: 2 } });
  const undo = await page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const t0 = performance.now();
        let seen = false;
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true }));
        const check = () => {
          const running = document.querySelector('[data-history-running]') !== null;
          if (running) seen = true;
          if (seen && !running) requestAnimationFrame(() => resolve(performance.now() - t0));
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
  );
  const back = (await listTasks(big.project.id)).find((t) => t.id === last)!.planned_start === shiftIso(START, 1999);
  console.log(`one undo of a 2,000-task cascade (restore, store update, repaint): ${ms(undo)}${back ? '' : ' (NOT RESTORED)'}; target < 300 ms`);
});

test('one task edit through the store on 10,000 tasks', async () => {
  const store = createProjectStore();
  await store.getState().loadProject(big.project.id);
  const runs: number[] = [];
  const rows: number[] = [];
  const { sections } = store.getState();
  const categoryMap = new Map();
  for (let i = 0; i < 20; i++) {
    const id = big.ids[5000 + i];
    const t0 = performance.now();
    await store.getState().patchTask(id, { name: `変更${i}` });
    runs.push(performance.now() - t0);
    const t1 = performance.now();
    buildChartRows(sections, store.getState().tasks, categoryMap);
    rows.push(performance.now() - t1);
  }
  const kept = store.getState().tasks.filter((t, i) => t === store.getState().undoStack.at(-1)!.tasks[i]).length;
  console.log(
    `one task edit on 10,000 tasks (write + store update): ${ms(median(runs))}; target < 50 ms` +
      ` — chart rows rebuilt ${ms(median(rows))}; ${kept} of 10,000 records kept identical`,
  );
});
