// Every control a hint names in 「…」 or ［…］ is on the rendered screens: a tour of the project
// list, the new-project wizard, the about page and a project's page — its views, toolbar menus and
// popovers and the dialogs the hints send the user to — gathers the text, accessible names, titles
// and placeholders shown, and each quoted label must be among them.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { listWorkCategories } from '../../web/data/masterData';
import { createProject } from '../../web/data/projects';
import { addSectionRow } from '../../web/data/sections';
import { MISC_CATEGORY_ID } from '../../web/data/seed';
import { insertTask } from '../../web/data/tasks';
import { hintLabels } from '../support/hintQuotes';
import { squeeze } from '../support/webTexts';
import { startAppOnList, type AppSession } from './support/app';

/** What the page shows now: visible text, accessible names, titles, placeholders and options. */
function shownTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const texts = [document.body.innerText];
    for (const el of document.querySelectorAll('[aria-label], [title], [placeholder]')) {
      for (const name of ['aria-label', 'title', 'placeholder']) {
        const value = el.getAttribute(name);
        if (value) texts.push(value);
      }
    }
    for (const option of document.querySelectorAll('option')) texts.push(option.textContent ?? '');
    return texts;
  });
}

describe('labels quoted by the hints on the rendered screens', () => {
  let app: AppSession;
  const seen: string[] = [];

  beforeAll(async () => {
    app = await startAppOnList('2025-03-03T10:00:00+09:00', { args: ['--test-dialogs'] });
  }, 60000);
  afterAll(async () => app?.close());

  const gather = async () => seen.push(...(await shownTexts(app.page)).map(squeeze));
  const dialog = (title: string | RegExp) => app.page.getByRole('dialog').filter({ hasText: title });
  /** Opens something, gathers what it shows, and closes it again (Escape unless told). */
  async function visit(open: () => Promise<void>, shown: () => Promise<unknown>, close = () => app.page.keyboard.press('Escape')) {
    await open();
    await shown();
    await gather();
    await close();
  }

  it('finds every label a hint quotes', async () => {
    const { page } = app;
    await gather();

    await page.goto(app.url('/new'));
    await page.getByRole('button', { name: '次へ →' }).waitFor();
    await gather();

    await page.goto(app.url('/about'));
    await page.getByRole('button', { name: 'サポート用の情報をコピー' }).waitFor();
    await gather();

    // A project whose tasks bring an application to the finder.
    const category = (await listWorkCategories()).find((c) => c.level === 1 && c.id !== MISC_CATEGORY_ID)!.id;
    const project = await createProject({ name: 'ヒント', project_type: 'building', start_date: '2025-04-07', planned_end: '2025-05-30' });
    const section = await addSectionRow({ project_id: project.id, category_id: category, label: '仮設', sort_order: 1 });
    await insertTask({ project_id: project.id, section_id: section.id, name: '足場設置', planned_start: '2025-04-09', planned_end: '2025-04-11', duration_days: 3, sort_order: 1 });
    await page.goto(app.url(`/project/${project.id}`));
    await page.locator(`[data-project-page="${project.id}"]`).waitFor();
    await page.locator('canvas[data-gantt="main"]').waitFor();
    await gather();

    // One bar chosen with a marquee from empty space (24 px a day from the start, the task row
    // at y 72-106 of the chart body) offers the parallel move.
    await visit(
      async () => {
        const box = (await page.locator('canvas[data-gantt="main"]').locator('..').boundingBox())!;
        await page.mouse.move(box.x + 4, box.y + 76);
        await page.mouse.down();
        await page.mouse.move(box.x + 150, box.y + 102, { steps: 8 });
        await page.mouse.up();
      },
      () => page.getByRole('button', { name: '⇄ 並行先を選ぶ' }).waitFor(),
    );
    await visit(() => page.getByRole('button', { name: /✨ 強調/ }).click(), () => page.getByRole('button', { name: '＋ 期間' }).waitFor());
    await visit(
      () => page.getByRole('button', { name: '📤 出力 ▾' }).click(),
      () => page.getByRole('menuitem').first().waitFor(),
      () => page.locator('[data-output-menu-backdrop]').click(),
    );
    await visit(() => page.getByRole('button', { name: /⚠ 届出 \d+/ }).click(), () => dialog('⚠ 申請・検査・届出の確認').waitFor());
    await visit(() => page.getByRole('button', { name: /数量→再作成/ }).click(), () => dialog('🧮 数量→工程 再作成').waitFor());
    await visit(() => page.locator('[title="このセクションにタスクを追加"]').first().click(), () => dialog('タスクを追加').waitFor());
    await visit(() => page.getByRole('button', { name: /工種セクション/ }).first().click(), () => page.getByRole('dialog').waitFor());
    await visit(
      async () => {
        await page.getByRole('button', { name: /工種セクション/ }).first().click();
        await page.getByRole('dialog').getByText('マイテンプレート', { exact: false }).first().click();
      },
      () => page.getByRole('dialog').waitFor(),
    );

    for (const [tab, shown] of [
      ['タスク表', () => page.locator('[title^="この工種の作業の並び"]').first().waitFor()],
      ['S字曲線', () => page.getByRole('heading', { name: 'S字曲線（累計進捗）' }).waitFor()],
      ['📐 工期の根拠', () => page.getByRole('tab', { name: '週休2日' }).waitFor()],
    ] as const) {
      await page.getByRole('tab', { name: tab }).click();
      await shown();
      await gather();
    }
    await page.getByRole('tab', { name: '基準工程' }).click();
    await page.getByRole('button', { name: '📌 残す' }).click();
    await page.getByRole('columnheader', { name: 'ガントに重ねる' }).waitFor();
    await gather();

    const missing = hintLabels().filter(({ label }) => !seen.some((text) => text.includes(squeeze(label))));
    expect(missing).toEqual([]);
    expect(app.pageErrors).toEqual([]);
  });
});
