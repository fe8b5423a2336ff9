// The chart screen on the real store and host: a fixture page writes a small project through
// the data layer and shows it in ScheduleChartView. Bars are dragged with the mouse and what the
// host stored is read back. Screenshots land in test-results/e2e.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { queueDialogAnswers, startHost, takeDialogRequests, type RunningHost } from '../web/harness/host';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';
import { chartPoint, dragOnChart } from './support/chartPointer';

// Chart from Monday 2025-04-07 at 24 px a day (the default zoom). Rows (chart y): 仮設工事
// 44-72, 準備工 72-106, 足場組立 106-140, 躯体工事 140-168, 基礎配筋 168-202, 型枠 202-236.
const DW = 24;
const dayX = (iso: string) => Math.round((Date.parse(iso) - Date.parse('2025-04-07')) / 86400000) * DW;

interface StoredTask {
  id: string;
  name: string;
  planned_start: string | null;
  planned_end: string | null;
  off_days: string | null;
}

describe('chart screen on the real store', () => {
  let host: RunningHost;
  let fixture: FixturePage | undefined;
  let browser: Browser;
  let page: Page;
  const pageErrors: string[] = [];

  beforeAll(async () => {
    host = await startHost({ args: ['--test-dialogs'] });
    fixture = await serveFixturePage('chart-screen', { plugins: [react(), tailwindcss()], ipcHost: host });
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1300, height: 700 }, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
    await context.clock.setFixedTime(new Date('2025-04-10T10:00:00+09:00'));
    page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
    page.on('dialog', (d) => void d.dismiss());
    await page.goto(fixture.url + '?token=' + host.token);
    await page.waitForSelector('body[data-ready]', { state: 'attached', timeout: 60000 });
    await page.waitForSelector('canvas[data-gantt="main"]');
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
    await host?.stop();
  });

  async function shot(name: string) {
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    await page.screenshot({ path: join(ARTIFACTS_DIR, `chart-screen-${name}.png`) });
  }

  const tasks = () =>
    page.evaluate(() => {
      const w = window as unknown as { projectStore: { getState(): { tasks: StoredTask[] } }; taskIds: Record<string, string> };
      const byId = new Map(w.projectStore.getState().tasks.map((t) => [t.id, t]));
      return Object.fromEntries(Object.entries(w.taskIds).map(([k, id]) => [k, byId.get(id)!]));
    }) as Promise<Record<'a' | 'b' | 'c' | 'd', StoredTask>>;
  const dates = async () => Object.fromEntries(Object.entries(await tasks()).map(([k, t]) => [k, [t.planned_start, t.planned_end]]));
  const events = () => page.evaluate(() => (window as unknown as { chartEvents: unknown[][] }).chartEvents.splice(0));

  const at = (x: number, y: number) => chartPoint(page, x, y);
  const drag = (from: [number, number], to: [number, number], button: 'left' | 'right' = 'left') =>
    dragOnChart(page, from, to, { button });

  /** The main canvas's colour at a chart point. */
  const pixel = (x: number, y: number) =>
    page.evaluate(
      ([px, py]) => {
        const c = document.querySelector('canvas[data-gantt="main"]') as HTMLCanvasElement;
        const scale = c.width / parseFloat(c.style.width);
        const left = parseFloat(c.style.left) || 0;
        const top = parseFloat(c.style.top) || 0;
        // The canvas may show a bitmap: read it through a canvas of our own.
        const copy = document.createElement('canvas');
        const g = copy.getContext('2d')!;
        g.drawImage(c, -Math.round((px - left) * scale), -Math.round((py - top) * scale));
        return Array.from(g.getImageData(0, 0, 1, 1).data);
      },
      [x, y],
    );

  const until = (check: () => Promise<boolean>) => expect.poll(check, { timeout: 15000 }).toBe(true);

  it('shows the list, the toolbar and the chart', async () => {
    await shot('open');
    expect(await page.locator('[data-list-row="足場組立"]').count()).toBe(1);
    expect(await page.locator('[data-chart-toolbar] button', { hasText: '日(詳)' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('a bar dragged over a weekend keeps its length and cascades its successor; one undo restores both', async () => {
    const before = await dates();
    // 足場組立 Mon 4/14 – Wed 4/16, four days right: the ghost ends on Sunday 4/20.
    await drag([dayX('2025-04-15') + 12, 118], [dayX('2025-04-19') + 12, 118]);
    await until(async () => (await tasks()).b.planned_start === '2025-04-18');
    const after = await dates();
    expect(after.b).toEqual(['2025-04-18', '2025-04-22']);
    // 基礎配筋 keeps its five working days after the holiday of 4/29.
    expect(after.c).toEqual(['2025-04-23', '2025-04-30']);
    await shot('dragged');
    await page.getByRole('button', { name: '↶ 戻る' }).click();
    await until(async () => (await tasks()).b.planned_start === '2025-04-14');
    expect(await dates()).toEqual(before);
  });

  it('links two bars and refuses a link that would close a cycle', async () => {
    await page.getByRole('button', { name: /矢印を引く/ }).click();
    await takeDialogRequests();
    // 基礎配筋 → 足場組立 closes the loop 足場組立 → 基礎配筋.
    await queueDialogAnswers('OK');
    await drag([dayX('2025-04-23') + 12, 180], [dayX('2025-04-15') + 12, 112]);
    await expect.poll(async () => JSON.stringify(await takeDialogRequests()), { timeout: 15000 }).toContain('輪になります');
    // 準備工 → 型枠 is linked; 型枠 already starts after it, so nothing more is asked.
    await drag([dayX('2025-04-09') + 12, 78], [dayX('2025-05-08') + 12, 214]);
    await until(() =>
      page.evaluate(() => {
        const w = window as unknown as { projectStore: { getState(): { dependencies: { predecessor_id: string; successor_id: string }[] } }; taskIds: Record<string, string> };
        return w.projectStore.getState().dependencies.some((d) => d.predecessor_id === w.taskIds.a && d.successor_id === w.taskIds.d);
      }),
    );
    await shot('linked');
    await page.getByRole('button', { name: /矢印を引く/ }).click();
  });

  it('a marquee selects bars and moving one moves the selection', async () => {
    await events();
    await drag([4, 76], [dayX('2025-04-17'), 132]);
    await expect.poll(() => page.locator('[data-selection-badge]').textContent()).toContain('2件選択中');
    await drag([dayX('2025-04-09') + 12, 78], [dayX('2025-04-10') + 12, 78]);
    await until(async () => (await tasks()).a.planned_start === '2025-04-09');
    expect((await events()).filter((e) => e[0] === 'bulk')).toHaveLength(1);
    expect((await tasks()).b.planned_start).toBe('2025-04-15');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-selection-badge]').count()).toBe(0);
  });

  it('copies by right-drag, and not by a right click', async () => {
    await events();
    const d = dayX('2025-05-08') + 12;
    await drag([d, 214], [d, 214], 'right');
    await drag([d, 214], [dayX('2025-05-13') + 12, 90], 'right');
    const sections = await page.evaluate(() => (window as unknown as { projectStore: { getState(): { sections: { id: string; label: string }[] } } }).projectStore.getState().sections);
    const s1 = sections.find((s) => s.label === '仮設工事')!.id;
    const ids = await page.evaluate(() => (window as unknown as { taskIds: Record<string, string> }).taskIds);
    expect(await events()).toEqual([['copy', ids.d, s1, '2025-05-12']]);
  });

  it('Alt+click takes one day out of a bar and gives it back', async () => {
    const x = dayX('2025-04-24') + 12;
    await page.keyboard.down('Alt');
    await page.mouse.click(...(await at(x, 180)));
    await page.keyboard.up('Alt');
    await until(async () => ((await tasks()).c.off_days ?? '').includes('2025-04-24'));
    await shot('off-day');
    await page.keyboard.down('Alt');
    await page.mouse.click(...(await at(x, 180)));
    await page.keyboard.up('Alt');
    await until(async () => !((await tasks()).c.off_days ?? '').includes('2025-04-24'));
  });

  it('shows a photo whose file is gone as a placeholder naming it, not as loading', async () => {
    const placeholder = page.locator('.attachment-item [data-missing-picture]');
    await placeholder.waitFor();
    expect(await placeholder.textContent()).toBe('⚠ 写真ファイルが見つかりません現場.jpg');
    expect(await page.locator('.attachment-item').textContent()).not.toContain('読み込み中');
  });

  it('a moved photo is stored against the day under its left edge', async () => {
    const item = page.locator('.attachment-item');
    const box = (await item.boundingBox())!;
    await page.mouse.move(box.x + 40, box.y + 40);
    await page.mouse.down();
    await page.mouse.move(box.x + 90, box.y + 50, { steps: 5 });
    await page.mouse.up();
    // Left edge: 4/9 (48 px) + 10 = 58, moved 50 to 108: day 4 (4/11) and 12 px into it.
    await until(() =>
      page.evaluate(() => {
        const a = (window as unknown as { projectStore: { getState(): { attachments: { anchor_date: string; dx: number; y: number }[] } } }).projectStore.getState().attachments[0];
        return a.anchor_date === '2025-04-11' && a.dx === 12 && a.y === 160;
      }),
    );
  });

  it('keeps the selected photo’s tools inside the visible chart, whatever the scroll', async () => {
    await page.locator('.attachment-item').click();
    const tools = page.locator('[data-photo-tools]');
    await tools.waitFor();
    const scroller = page.locator('[data-chart-scroller]');
    const inside = async () => {
      const t = (await tools.boundingBox())!;
      const s = (await scroller.boundingBox())!;
      return t.x >= s.x && t.x + t.width <= s.x + s.width && t.y >= s.y + 44;
    };
    await until(inside);
    // The picture's right part scrolls under the task list: the tools come along.
    await scroller.evaluate((el) => (el.scrollLeft = 150));
    await until(inside);
    expect(await page.getByRole('button', { name: '✂ ﾄﾘﾐﾝｸﾞ' }).isVisible()).toBe(true);
    await scroller.evaluate((el) => (el.scrollLeft = 0));
    await until(inside);
  });

  it('Enter and Escape wait while Japanese input composes', async () => {
    await events();
    const row = page.locator('[data-list-row="型枠"]');
    await row.hover();
    await row.getByTitle('作業名を変更').click();
    const input = page.getByLabel('作業名');
    await input.fill('型枠組立');
    const key = (key: string, composing: boolean) =>
      input.evaluate(
        (el, [k, c]) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k as string, isComposing: c as boolean, keyCode: c ? 229 : 0, bubbles: true })),
        [key, composing] as const,
      );
    await key('Enter', true);
    await key('Escape', true);
    expect(await input.count()).toBe(1);
    await input.press('Enter');
    await expect.poll(() => events()).toEqual([['rename', '型枠', '型枠組立']]);

    await page.getByRole('button', { name: /操作のこつ/ }).click();
    await page.locator('[data-gantt-tips]').waitFor();
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', isComposing: true })));
    expect(await page.locator('[data-gantt-tips]').count()).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-gantt-tips]').count()).toBe(0);
  });

  it('the day colours and the emphasis editor change what is drawn', async () => {
    // An empty Saturday cell in the 型枠 row.
    const sat = [dayX('2025-04-12') + 12, 230] as const;
    const weekend = await pixel(...sat);
    await page.getByRole('button', { name: /帯色/ }).click();
    await page.locator('[data-day-color-panel] label', { hasText: '土曜' }).locator('input[type=checkbox]').uncheck();
    await expect.poll(() => pixel(...sat)).not.toEqual(weekend);
    await page.keyboard.press('Escape');
    expect(await page.locator('[data-day-color-panel]').count()).toBe(0);

    const cell = [dayX('2025-04-16') + 12, 230] as const;
    const plain = await pixel(...cell);
    await page.getByRole('button', { name: /強調/ }).click();
    await page.getByRole('button', { name: '＋ 期間' }).click();
    await page.getByLabel('強調の開始日').fill('2025-04-15');
    await page.getByLabel('強調の終了日').fill('2025-04-17');
    await page.getByPlaceholder('見出し（任意）例: 足場期間／騒音配慮').fill('騒音配慮');
    await page.getByRole('button', { name: 'この期間を強調' }).click();
    await expect.poll(() => pixel(...cell)).not.toEqual(plain);
    await shot('emphasis');
    await until(() =>
      page.evaluate(() => {
        const p = (window as unknown as { projectStore: { getState(): { project: { emphasis: string | null; day_highlight: string | null } } } }).projectStore.getState().project;
        return (p.emphasis ?? '').includes('騒音配慮') && (p.day_highlight ?? '').includes('"sat":null');
      }),
    );
    expect(pageErrors).toEqual([]);
  });

  it('places a selected task beside a parallel candidate', async () => {
    // 型枠 follows 準備工 (linked above); 基礎配筋 is neither before nor after it.
    await page.keyboard.down('Shift');
    await page.mouse.click(...(await at(dayX('2025-05-08') + 12, 214)));
    await page.keyboard.up('Shift');
    await page.getByRole('button', { name: '⇄ 並行先を選ぶ' }).click();
    await expect.poll(() => page.getByText(/緑の点線バー（\d+ 件）/).count()).toBe(1);
    await shot('parallel');
    await page.mouse.click(...(await at(dayX('2025-04-22') + 12, 180)));
    await until(async () => (await tasks()).d.planned_start === '2025-04-21');
    expect((await tasks()).d.planned_end).toBe('2025-04-23');
    expect(await page.getByRole('button', { name: '⇄ 並行先を選ぶ' }).getAttribute('aria-pressed')).toBe('false');
    expect(pageErrors).toEqual([]);
  });
});
