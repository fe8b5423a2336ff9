// The project page on the large project (200 sections × 50 tasks, 10,000 links, one task with
// 2,050 downstream) in the served app, in headless Chromium against the loopback host: its tabs,
// a drop and its undo, one edit from the dialog, the next pointer move (the served first start is
// app-start.bench.test.ts), the undo cost at the 1st and 50th drop of a session, the host's memory after
// ten opens. Each timed figure runs from a real input event to the first frame painted after the view is
// there (the animation frame after the one in which it appeared). Prints figures beside their
// targets; asserts nothing about time.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, test } from 'vitest';
import { chartLayout, PLANNED_BAR_OFFSET } from '../../web/chart/chartLayout';
import type { Project } from '../../web/data/types';
import { startAppAt, type AppSession } from '../e2e/support/app';
import { writeLargeProject } from './largeProjectData';
import { fmt, median } from './benchPage';

const range = (xs: number[]) => `${fmt(median(xs))} (${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)} ms)`;

let app: AppSession;
let project: Project;

beforeAll(async () => {
  app = await startAppAt('2025-03-03T10:00:00+09:00', '/about', (page) => page.locator('[data-app-version]'));
  project = await writeLargeProject();
}, 600000);

afterAll(async () => app?.close());

/**
 * Clicks the tab with the real mouse and returns the milliseconds from the click's event to the
 * frame after the one in which `ready` first matched.
 */
async function clickToPaint(tab: string, ready: string): Promise<number> {
  const { page } = app;
  const target = page.getByRole('tab', { name: tab, exact: true });
  const box = (await target.boundingBox())!;
  await page.evaluate((selector) => {
    const w = window as unknown as { __painted: Promise<number> };
    w.__painted = new Promise<number>((resolve) => {
      window.addEventListener(
        'click',
        (event) => {
          const t0 = event.timeStamp;
          const check = () => {
            if (document.querySelector(selector)) requestAnimationFrame(() => resolve(performance.now() - t0));
            else requestAnimationFrame(check);
          };
          requestAnimationFrame(check);
        },
        { capture: true, once: true },
      );
    });
  }, ready);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  return page.evaluate(() => (window as unknown as { __painted: Promise<number> }).__painted);
}

test('tabs of the project page on 10,000 tasks', async () => {
  const { page } = app;
  await page.goto(app.url(`/project/${project.id}`));
  await page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 120000 });

  const table: number[] = [];
  const leave: number[] = [];
  const basis: number[] = [];
  const basisRows: number[] = [];
  const curve: number[] = [];
  const earned: number[] = [];
  for (let run = 0; run < 5; run++) {
    table.push(await clickToPaint('タスク表', 'section[aria-label] tbody tr'));
    leave.push(await clickToPaint('💡 ヒント', '[data-project-page] h2, [data-project-page] h1'));
    basis.push(await clickToPaint('📐 工期の根拠', '[data-scroll-frame] section'));
    basisRows.push(await clickToPaint('作業ごとの根拠', '[data-scroll-frame] tbody tr:not([data-stand-in])'));
    curve.push(await clickToPaint('S字曲線', 'canvas[data-scurve]'));
    earned.push(await clickToPaint('出来高表', '[data-project-page] table tbody tr'));
    await clickToPaint('💡 ヒント', '[data-project-page] h2, [data-project-page] h1');
  }
  const rendered = await (async () => {
    await clickToPaint('タスク表', 'section[aria-label] tbody tr');
    return page.locator('tbody tr:not([data-stand-in])').count();
  })();
  console.log(`tab タスク表, click to painted view: ${range(table)}; target < 200 ms (${rendered} of 10,000 rows in the page)`);
  console.log(`leaving タスク表 (to ヒント), click to painted view: ${range(leave)}; target < 100 ms`);
  console.log(`tab 工期の根拠, click to painted summary (report built once): ${range(basis)}; target < 100 ms`);
  console.log(`basis sub-tab 作業ごとの根拠, click to painted rows: ${range(basisRows)}; target < 200 ms`);
  console.log(`progress tab S字曲線, click to painted curve: ${range(curve)}; target < 100 ms`);
  console.log(`progress tab 出来高表, click to painted table: ${range(earned)}; target < 100 ms`);
}, 600000);

/**
 * What must hold before the frame that ends a measure (the page's policy allows no eval). With
 * `repainted`, the chart's pixel at that point must also differ from what it showed when armed;
 * with `gone`, nothing may match that selector any more.
 */
type Ready = { selector: string; gone?: string } | { undo: 'enabled' | 'done'; repainted?: { x: number; y: number } } | 'next frame';

/** Milliseconds from the next real input event of `type` to the frame after the one in which `ready` first held. */
async function armInput(type: string, ready: Ready): Promise<() => Promise<number>> {
  const { page } = app;
  await page.evaluate(
    ([eventType, until]) => {
      const w = window as unknown as { __painted: Promise<number> };
      const undo = () => document.querySelector<HTMLButtonElement>('[title="元に戻す (Ctrl+Z)"]');
      const pixel = (point: { x: number; y: number }) => {
        const canvas = document.querySelector<HTMLCanvasElement>('canvas[data-gantt="main"]')!;
        const r = canvas.getBoundingClientRect();
        const x = Math.floor(((point.x - r.left) * canvas.width) / r.width);
        const y = Math.floor(((point.y - r.top) * canvas.height) / r.height);
        // The canvas may show a bitmap: read it through a canvas of our own.
        const g = document.createElement('canvas').getContext('2d')!;
        g.drawImage(canvas, -x, -y);
        return g.getImageData(0, 0, 1, 1).data.join();
      };
      const armed = typeof until === 'object' && 'repainted' in until && until.repainted ? pixel(until.repainted) : null;
      const holds = () => {
        if (until === 'next frame') return true;
        if ('selector' in until) return document.querySelector(until.selector) !== null && !(until.gone && document.querySelector(until.gone));
        if (until.repainted && pixel(until.repainted) === armed) return false;
        if (until.undo === 'enabled') return undo()?.disabled === false;
        return !document.querySelector('[data-history-running]') && undo()?.disabled === true;
      };
      w.__painted = new Promise<number>((resolve, reject) => {
        setTimeout(() => reject(new Error(`no ${eventType} or no view after it: ${JSON.stringify(until)}`)), 30000);
        window.addEventListener(
          eventType,
          (event) => {
            const t0 = event.timeStamp;
            // A pointer move's effects are presented by the very next frame; a view that
            // appears in some frame is painted by the one after it.
            const check = () => {
              if (until === 'next frame') resolve(performance.now() - t0);
              else if (holds()) requestAnimationFrame(() => resolve(performance.now() - t0));
              else requestAnimationFrame(check);
            };
            requestAnimationFrame(check);
          },
          { capture: true, once: true },
        );
      });
    },
    [type, ready] as const,
  );
  return () => page.evaluate(() => (window as unknown as { __painted: Promise<number> }).__painted);
}

/**
 * Opens the project page afresh (nothing to undo, the chart unscrolled) and scrolls to the hub,
 * the last task of the first section (row 50 under the section's row): the middle of its row
 * and of its planned bar's first day, and the chart's left edge.
 */
async function openAtHub(): Promise<{ x: number; y: number; chartX: number; barMiddle: { x: number; y: number } }> {
  const { page } = app;
  await page.goto(app.url('/'));
  await page.goto(app.url(`/project/${project.id}`));
  await page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 120000 });
  await page.evaluate(() => {
    const scroller = document.querySelector('[data-chart-scroller]')!;
    scroller.scrollTop = 1400;
    scroller.scrollLeft = 49 * 24 - 300;
  });
  const hubRow = page.locator('[data-list-row="作業49"]');
  await hubRow.waitFor();
  const rowBox = (await hubRow.boundingBox())!;
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const chartX = await page.evaluate(() => document.querySelector('canvas[data-gantt="main"]')!.parentElement!.getBoundingClientRect().left);
  const x = chartX + 49 * 24 + 12;
  return { x, y: rowBox.y + rowBox.height / 2, chartX, barMiddle: { x, y: rowBox.y + PLANNED_BAR_OFFSET + chartLayout.plannedBarHeight / 2 } };
}

test('edits on the chart of 10,000 tasks: a drop with 2,050 successors and its undo, one task edit, the next pointer move', async () => {
  const { page } = app;
  const drops: number[] = [];
  const undos: number[] = [];
  const edits: number[] = [];
  const moves: number[] = [];
  for (let run = 0; run < 3; run++) {
    const { x, y, chartX, barMiddle } = await openAtHub();
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 24, y, { steps: 6 });
    // Done once the undo step is there and the chart shows the bar gone from where it was (and,
    // for the undo, back there).
    const dropped = await armInput('pointerup', { undo: 'enabled', repainted: barMiddle });
    await page.mouse.up();
    drops.push(await dropped());

    await page.locator('body').click({ position: { x: 2, y: 2 } });
    const undone = await armInput('keydown', { undo: 'done', repainted: barMiddle });
    await page.keyboard.press('Control+z');
    undos.push(await undone());

    // One task edit from the dialog's button.
    await page.evaluate(() => {
      const scroller = document.querySelector('[data-chart-scroller]')!;
      scroller.scrollTop = 0;
      scroller.scrollLeft = 0;
    });
    const name = `作業${10 + run}`;
    await page.locator(`[data-list-row="${name}"]`).click({ position: { x: 12, y: 12 } });
    const dialog = page.getByRole('dialog').filter({ hasText: 'タスクを編集' });
    await dialog.getByPlaceholder('例: プライマー塗布').fill(`${name}改${run}`);
    // The chart is in view once the renamed row is there and the dialog no longer covers it.
    const saved = await armInput('click', { selector: `[data-list-row="${name}改${run}"]`, gone: '[role="dialog"]' });
    await dialog.getByRole('button', { name: '更新' }).click();
    edits.push(await saved());
    await dialog.waitFor({ state: 'detached' });

    // The next pointer move over the chart, to the frame after its handler.
    const moved = await armInput('pointermove', 'next frame');
    await page.mouse.move(chartX + 49 * 24 + 300, 300);
    moves.push(await moved());
  }
  console.log(`drop of a bar with 2,050 successors, mouse-up to repaint: ${range(drops)}; target < 100 ms`);
  console.log(`its undo, key to repaint: ${range(undos)}; target < 150 ms`);
  console.log(`one task edit, "更新" click to repainted chart: ${range(edits)}; target < 50 ms`);
  console.log(`first pointer move after the edit, to the frame that shows it: ${range(moves)}; target < 16 ms`);
}, 600000);

test('undo of a drop at the 1st and the 50th drop of one session', async () => {
  const { page } = app;
  const { x, y, barMiddle } = await openAtHub();
  /** Drags the hub's bar one day right (or back left) and waits for the repainted drop. */
  const dropHub = async (right: boolean) => {
    const from = right ? x : x + 24;
    await page.mouse.move(from, y);
    await page.mouse.down();
    await page.mouse.move(right ? from + 24 : from - 24, y, { steps: 6 });
    const dropped = await armInput('pointerup', { undo: 'enabled', repainted: barMiddle });
    await page.mouse.up();
    await dropped();
  };
  /** Undoes the newest step; `last` when it empties the stack. */
  const undo = async (last = true) => {
    await page.locator('body').click({ position: { x: 2, y: 2 } });
    const undone = await armInput('keydown', { undo: last ? 'done' : 'enabled', repainted: barMiddle });
    await page.keyboard.press('Control+z');
    return undone();
  };
  // Each drop undone at once: the 1st and the 50th drop of the session.
  const paired: number[] = [];
  for (let drop = 0; drop < 50; drop++) {
    await dropHub(true);
    paired.push(await undo());
  }
  // Fifty drops (right and back) kept, then undone: the undo with 50 steps on the stack and with 1.
  for (let drop = 0; drop < 50; drop++) await dropHub(drop % 2 === 0);
  const stacked: number[] = [];
  for (let step = 0; step < 50; step++) stacked.push(await undo(step === 49));
  console.log(
    `undo of the drop, 1st drop of the session: ${range(paired.slice(0, 5))} (drops 1–5); 50th: ${range(paired.slice(-5))} (drops 46–50); target: the same, < 150 ms`,
  );
  console.log(
    `undo with 50 drops on the stack: ${range(stacked.slice(0, 5))} (steps 50–46); with 1: ${range(stacked.slice(-5))} (steps 5–1); target: the same, < 150 ms`,
  );
}, 900000);

/** Main-thread time so far, in ms, by what Chromium spent it on. */
async function mainThread(cdp: import('playwright-core').CDPSession) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const of = (name: string) => (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
  return { task: of('TaskDuration'), script: of('ScriptDuration'), layout: of('LayoutDuration'), style: of('RecalcStyleDuration') };
}

test('scrolling the chart of 10,000 tasks with the mouse wheel, from the first step after it mounts', async () => {
  const { page } = app;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const work: number[] = [];
  const parts = { script: [] as number[], layout: [] as number[], style: [] as number[] };
  const firsts: number[][] = [];
  for (let run = 0; run < 3; run++) {
    await page.goto(app.url('/'));
    await page.goto(app.url(`/project/${project.id}`));
    await page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 120000 });
    const box = (await page.locator('[data-chart-scroller]').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const steps: number[] = [];
    for (let i = 0; i < 30; i++) {
      const before = await mainThread(cdp);
      // One step: 240 px down and 120 px right, then the two frames that show it.
      await page.mouse.wheel(120, 240);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const after = await mainThread(cdp);
      steps.push(after.task - before.task);
      parts.script.push(after.script - before.script);
      parts.layout.push(after.layout - before.layout);
      parts.style.push(after.style - before.style);
    }
    const end = await page.evaluate(() => {
      const s = document.querySelector('[data-chart-scroller]')!;
      return { top: s.scrollTop, left: s.scrollLeft };
    });
    if (end.top < 29 * 240) console.log(`  (run ${run + 1}: the chart scrolled only to ${end.top} px down, ${end.left} px right)`);
    firsts.push(steps.slice(0, 3));
    work.push(...steps);
  }
  const first = firsts.map((f) => f.map((x) => x.toFixed(0)).join(', ')).join(' / ');
  console.log(`scroll step (240 px down, 120 px right, two frames), main-thread work, median of 3 × 30: ${fmt(median(work))}; target < 8 ms`);
  console.log(`  worst step, the first ones after mount included: ${fmt(Math.max(...work))}; target < 33 ms (first three steps of each run: ${first} ms)`);
  console.log(`  of a step's median: script ${median(parts.script).toFixed(1)} ms, layout ${median(parts.layout).toFixed(1)} ms, style ${median(parts.style).toFixed(1)} ms`);
}, 600000);

/** Resident memory of a host process (VmRSS of /proc), MB. */
function residentMb(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)![1]) / 1024;
}

// Last: a host of its own, so the first open is the first of its session.
test('host memory after opening the project ten times', async () => {
  const own = await startAppAt('2025-03-03T10:00:00+09:00', '/about', (page) => page.locator('[data-app-version]'));
  try {
    const pid = own.host.process.pid!;
    const large = await writeLargeProject();
    const written = residentMb(pid);
    const opened: number[] = [];
    for (let open = 0; open < 10; open++) {
      await own.page.goto(own.url('/'));
      await own.page.goto(own.url(`/project/${large.id}`));
      await own.page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 120000 });
      opened.push(residentMb(pid));
    }
    console.log(
      `host memory after ten opens of the project: ${opened[9].toFixed(0)} MB; target: at most the 1st open's + 15 MB (1st ${opened[0].toFixed(0)} MB, peak ${Math.max(...opened).toFixed(0)} MB, after writing it ${written.toFixed(0)} MB)`,
    );
  } finally {
    await own.close();
  }
}, 900000);
