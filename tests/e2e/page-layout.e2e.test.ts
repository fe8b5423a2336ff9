// How the project page holds its shape for a new user, in the browser against the real host:
// names of 10,000 characters grow no line, row, header or card (cut with an ellipsis, whole in
// the tooltip), the hover card stays inside the window, the selection badge never moves the
// chart, the smallest window leaves the chart half its height, and Escape closes the output
// menu, whose descriptions show whole. Chart geometry: 24 px a day from the project start,
// body from y 44, section rows 28 px, task rows 34 px.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject } from '../../web/data/projects';
import { addSectionRow } from '../../web/data/sections';
import { insertTask } from '../../web/data/tasks';
import type { Project } from '../../web/data/types';
import { mainCategoryIds, startAppOnList, type AppSession } from './support/app';
import { chartPoint, dragOnChart } from './support/chartPointer';

const START = '2025-04-07';
const LONG = (head: string) => head + 'あ'.repeat(10000);

describe('project page layout', () => {
  let app: AppSession;
  let categories: number[];

  beforeAll(async () => {
    app = await startAppOnList('2025-03-03T10:00:00+09:00', { viewport: { width: 1600, height: 900 } });
    categories = await mainCategoryIds();
  }, 60000);
  afterAll(async () => app?.close());

  /** Two sections of two tasks each, with long names, long details and a long memo when asked. */
  async function project(name: string, long: boolean) {
    const text = (head: string) => (long ? LONG(head) : head);
    const created = await createProject({
      name: text(name),
      project_type: 'building',
      start_date: START,
      planned_end: '2025-05-30',
      location: text('場所'),
      client: text('発注者'),
      contractor: text('施工者'),
    });
    for (const [i, label] of ['仮設', '躯体'].entries()) {
      const section = await addSectionRow({ project_id: created.id, category_id: categories[i], label: text(label), sort_order: i + 1 });
      for (const [j, task] of ['準備工', '型枠'].entries()) {
        const start = `2025-04-${String(7 + j * 3).padStart(2, '0')}`;
        await insertTask({
          project_id: created.id,
          section_id: section.id,
          name: text(task),
          planned_start: start,
          planned_end: start,
          duration_days: 1,
          sort_order: j + 1,
          description: long ? LONG('メモ\n') : null,
        });
      }
    }
    return created;
  }

  async function open(target: Project) {
    await app.page.goto(app.url(`/project/${target.id}`));
    await app.page.locator(`[data-project-page="${target.id}"]`).waitFor();
    await app.page.locator('canvas[data-gantt="main"]').waitFor();
  }

  /** Heights of the page's parts and the chart's place. */
  const shape = () =>
    app.page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      return {
        header: Math.round(box('[data-project-page] > header').height),
        toolbar: Math.round(box('[data-chart-toolbar]').height),
        chartTop: Math.round(box('[data-chart-scroller]').top),
        chartHeight: Math.round(box('[data-chart-scroller]').height),
        pageScroll: document.documentElement.scrollHeight - window.innerHeight,
      };
    });

  const at = (x: number, y: number) => chartPoint(app.page, x, y);
  const drag = (from: [number, number], to: [number, number]) => dragOnChart(app.page, from, to);

  it.each([1400, 1600])('grows no header, row, card or line with a name of 10,000 characters at %i px', async (width) => {
    const { page } = app;
    await page.setViewportSize({ width, height: 900 });
    const short = await project('短い工事', false);
    const long = await project('長い工事', true);
    await open(short);
    const normal = await shape();
    await page.locator('[data-view="table"]').click();
    const shortRow = await page.locator('tbody tr').first().evaluate((r) => r.getBoundingClientRect().height);
    const shortCard = await page.locator('section[aria-label]').first().evaluate((r) => r.getBoundingClientRect().height);

    await open(long);
    expect(await shape()).toEqual(normal);
    await page.locator('[data-view="table"]').click();
    expect(await page.locator('tbody tr').first().evaluate((r) => r.getBoundingClientRect().height)).toBe(shortRow);
    expect(await page.locator('section[aria-label]').first().evaluate((r) => r.getBoundingClientRect().height)).toBe(shortCard);
    expect(await page.locator('tbody tr').first().getByTitle(LONG('準備工'), { exact: true }).count()).toBe(1);
    await page.locator('[data-view="gantt"]').click();
    await page.locator('canvas[data-gantt="main"]').waitFor();

    // The quick-add line of a long name is one line, the whole name in its tooltip.
    const name = page.getByRole('textbox', { name: '作業名' });
    await name.fill(LONG('追加'));
    await name.press('Enter');
    const added = page.getByText(/^✓ 追加: 追加/);
    await added.waitFor();
    expect(await added.evaluate((e) => e.getBoundingClientRect().height)).toBeLessThan(24);
    expect(await added.getAttribute('title')).toMatch(/^追加あ{10000}（/);
    expect((await shape()).chartTop - normal.chartTop).toBeLessThan(24);

    // The hover card of a bar with a long memo stays inside the window.
    await page.mouse.move(...(await at(12, 72 + 17)));
    const card = page.getByRole('tooltip');
    await card.waitFor();
    await expect.poll(() => card.evaluate((e) => e.getBoundingClientRect().bottom)).toBeLessThanOrEqual(900);
    expect(await card.evaluate((e) => e.getBoundingClientRect().top)).toBeGreaterThanOrEqual(0);
    await app.screenshot(`layout-long-names-${width}`);

    // Project cards keep one height.
    await page.goto(app.url('/'));
    const card0 = page.locator(`[data-project-id="${short.id}"]`);
    await card0.waitFor();
    const height = (id: string) => page.locator(`[data-project-id="${id}"]`).evaluate((e) => e.getBoundingClientRect().height);
    expect(await height(long.id)).toBe(await height(short.id));
  });

  it('keeps the chart still when the selection badge shows and goes at 1600 px', async () => {
    const { page } = app;
    await page.setViewportSize({ width: 1600, height: 900 });
    await open(await project('選択の帯', false));
    const before = await shape();
    // One bar (準備工 on 4/7, row 72-106), then both bars of the first section.
    await drag([200, 80], [4, 100]);
    await page.locator('[data-selection-badge]').waitFor();
    await page.getByRole('button', { name: '⇄ 並行先を選ぶ' }).waitFor();
    expect(await shape()).toEqual(before);
    await drag([200, 80], [4, 130]);
    await expect.poll(() => page.locator('[data-selection-badge]').textContent()).toContain('2件選択中');
    expect(await shape()).toEqual(before);
    await page.keyboard.press('Escape');
    await page.locator('[data-selection-badge]').waitFor({ state: 'detached' });
    expect(await shape()).toEqual(before);
    expect(before.toolbar).toBeLessThan(40); // one row
  });

  it('leaves the chart half the window at 1024 × 680, and Escape closes the output menu', async () => {
    const { page } = app;
    await page.setViewportSize({ width: 1024, height: 680 });
    await open(await project('小さい窓', false));
    const small = await shape();
    await app.screenshot('layout-1024x680');
    expect(small.chartHeight).toBeGreaterThanOrEqual(340);
    expect(small.pageScroll).toBe(0);

    await page.getByRole('button', { name: /出力/ }).click();
    const menu = page.getByRole('menu');
    await menu.waitFor();
    // Every description shows whole: none is cut.
    const cut = await menu.locator('[role="menuitem"] span span + span').evaluateAll((spans) => spans.filter((s) => s.scrollWidth > s.clientWidth).length);
    expect(cut).toBe(0);
    // Not while the input method composes; then it closes.
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', isComposing: true })));
    expect(await menu.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
  });
});
