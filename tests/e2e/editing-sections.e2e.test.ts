// The add-sections dialog in Chromium on the real store and host: standard sections go after
// the existing ones (their order kept) with nothing to undo, and a user template is placed as
// one undo step.
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { getDatabase, initDatabase } from '../../web/data/database';
import { createProject } from '../../web/data/projects';
import { addSectionRow, listSections } from '../../web/data/sections';
import { insertTask, listTasks } from '../../web/data/tasks';
import { buildTemplateSnapshot } from '../../web/data/templateSnapshot';
import { insertUserTemplate } from '../../web/data/userTemplates';
import { seedHolidays } from '../../web/data/seed';
import { workRulesOf } from '../../web/schedule/basisReport';
import { startHost, type RunningHost } from '../web/harness/host';
import { launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';

describe('add-sections dialog on the real store', () => {
  let host: RunningHost;
  let fixture: FixturePage;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    host = await startHost({ args: ['--test-dialogs'] });
    await initDatabase();
    fixture = await serveFixturePage('add-sections', { plugins: [react(), tailwindcss()], ipcHost: host });
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1300, height: 900 }, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
    page = await context.newPage();
    page.setDefaultTimeout(15000);
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
    await host?.stop();
  });

  /** A building project with two sections whose work ends on 2025-06-30, planned end 2025-07-15. */
  async function project(name: string) {
    const categories = await getDatabase().select<Array<{ id: number; name: string; parent_id: number | null }>>(
      "SELECT id, name, parent_id FROM m_work_categories WHERE category = 'building' ORDER BY sort_order, id;",
    );
    const parent = categories.find((c) => c.parent_id === null && categories.filter((x) => x.parent_id === c.id).length >= 3)!;
    const children = categories.filter((c) => c.parent_id === parent.id);
    const made = await createProject({ name, project_type: 'building', start_date: '2025-06-02', planned_end: '2025-07-15' });
    const second = await addSectionRow({ project_id: made.id, category_id: children[1].id, label: '後から', sort_order: 2 });
    const first = await addSectionRow({ project_id: made.id, category_id: children[0].id, label: '先に', sort_order: 1 });
    await insertTask({ project_id: made.id, section_id: first.id, name: '既存', planned_start: '2025-06-02', planned_end: '2025-06-30', sort_order: 1 });
    await page.goto(`${fixture.url}?token=${host.token}&project=${made.id}`);
    await page.waitForSelector('body[data-ready]', { state: 'attached' });
    return { made, parent, children, first, second };
  }

  const dialog = () => page.getByRole('dialog', { name: '工種セクションを追加' });
  const labels = () => page.getByTestId('sections').locator('li').allTextContents();

  it('adds standard sections after the existing ones, in one write, with nothing to undo', async () => {
    const { made, parent, children } = await project('標準の追加');
    await page.getByRole('button', { name: '＋ 工種セクション' }).click();
    const tree = dialog().locator('section').filter({ hasText: '建築工事' });
    await tree.getByText(parent.name, { exact: true }).click();
    await dialog().getByText(`選んだ数 ${children.length + 1}`).waitFor();
    await dialog().getByRole('button', { name: '追加する' }).click();
    await dialog().waitFor({ state: 'detached' });

    const sections = await listSections(made.id);
    expect(sections.slice(0, 2).map((s) => [s.label, s.sort_order])).toEqual([['先に', 1], ['後から', 2]]);
    expect(sections.slice(2).map((s) => s.category_id)).toEqual(children.slice(2).map((c) => c.id));
    expect(sections.slice(2).map((s) => s.sort_order)).toEqual(children.slice(2).map((_, i) => 3 + i));
    const added = (await listTasks(made.id)).filter((t) => t.name !== '既存');
    expect(added.length).toBeGreaterThan(0);
    expect(added.every((t) => !t.planned_start || t.planned_start >= '2025-07-01')).toBe(true);
    expect((await labels()).slice(0, 2)).toEqual(['先に', '後から']);
    expect(await page.getByTestId('undo-depth').textContent()).toBe('0');
  });

  it('places a user template as one undo step', async () => {
    const { made, first } = await project('マイテンプレートの追加');
    const tasks = await listTasks(made.id);
    const snapshot = buildTemplateSnapshot(first, '先に', tasks, [], workRulesOf(made, seedHolidays));
    await insertUserTemplate({ name: `型 ${made.id.slice(0, 6)}`, note: null, category_id: first.category_id, snapshot: JSON.stringify(snapshot) });
    await page.reload();
    await page.waitForSelector('body[data-ready]', { state: 'attached' });

    await page.getByRole('button', { name: '＋ 工種セクション' }).click();
    await dialog().getByRole('button', { name: /^マイテンプレート（/ }).click();
    await dialog().getByText(`型 ${made.id.slice(0, 6)}`).click();
    await dialog().getByPlaceholder('空欄ならテンプレートの名前').fill('外部（南）');
    await dialog().getByRole('button', { name: '追加する' }).click();
    await dialog().waitFor({ state: 'detached' });
    await expect.poll(labels).toEqual(['先に', '後から', '外部（南）']);
    expect(await page.getByTestId('undo-depth').textContent()).toBe('1');
    // 21 working days from 7/1 end after the planned 7/15, which moves with them
    expect((await page.getByTestId('planned-end').textContent())! > '2025-07-15').toBe(true);

    await page.getByRole('button', { name: '↶ 戻る' }).click();
    await expect.poll(labels).toEqual(['先に', '後から']);
  });
});
