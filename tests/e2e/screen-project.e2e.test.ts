// The project page in the browser against the real host with scripted native dialogs, as a
// user works: from the wizard onto the page and through its tabs, task and section edits,
// moves with undo and redo from the keys and the toolbar, a bulk move with its warning, the
// permit finder, the project file out and back in, and every dialog through its own button.
// Each test makes the project it needs. Chart geometry: 24 px a day from the project start
// (a Monday), body from y 44, section rows 28 px, task rows 34 px.
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { insertDependency } from '../../web/data/dependencies';
import { newId } from '../../web/data/ids';
import { createProject, listProjects } from '../../web/data/projects';
import { addSectionRow, listSections } from '../../web/data/sections';
import { runBatch, sql, type SqlStatement } from '../../web/data/sqlStatements';
import { insertTask, insertTaskStatement, listTasks } from '../../web/data/tasks';
import type { Project } from '../../web/data/types';
import { queueDialogAnswers, takeDialogRequests } from '../web/harness/host';
import { mainCategoryIds, startAppOnList, type AppSession } from './support/app';
import { dragOnChart } from './support/chartPointer';

const START = '2025-04-07';
const dayX = (iso: string) => Math.round((Date.parse(iso) - Date.parse(START)) / 86400000) * 24;

describe('project page', () => {
  let app: AppSession;
  let documents: string;
  let categories: number[];

  beforeAll(async () => {
    // A day before every project here: the chart opens at its start, unscrolled.
    app = await startAppOnList('2025-03-03T10:00:00+09:00', { args: ['--test-dialogs'] });
    categories = await mainCategoryIds();
    documents = join(app.host.root, 'Documents');
    mkdirSync(documents, { recursive: true });
  }, 60000);
  afterAll(async () => app?.close());

  /** A project of two sections: 準備工 and 足場組立 (linked) in the first, 型枠 in the second. */
  async function smallProject(name: string) {
    const project = await createProject({ name, project_type: 'building', start_date: START, planned_end: '2025-05-30' });
    const first = await addSectionRow({ project_id: project.id, category_id: categories[0], label: '仮設', sort_order: 1 });
    const second = await addSectionRow({ project_id: project.id, category_id: categories[1], label: '躯体', sort_order: 2 });
    const task = (section: string, name: string, start: string, end: string, sort: number) =>
      insertTask({ project_id: project.id, section_id: section, name, planned_start: start, planned_end: end, duration_days: 1, sort_order: sort });
    const a = await task(first.id, '準備工', '2025-04-07', '2025-04-09', 1);
    const b = await task(first.id, '足場組立', '2025-04-10', '2025-04-11', 2);
    const c = await task(second.id, '型枠', '2025-04-14', '2025-04-16', 3);
    await insertDependency({ predecessor_id: a.id, successor_id: b.id });
    return { project, first, second, a, b, c };
  }

  async function open(project: Project) {
    await app.page.goto(app.url(`/project/${project.id}`));
    await app.page.locator(`[data-project-page="${project.id}"]`).waitFor();
    await app.page.locator('canvas[data-gantt="main"]').waitFor();
    await takeDialogRequests();
  }

  const sectionOrder = async (project: Project) => (await listSections(project.id)).map((s) => s.label);
  const until = (check: () => Promise<boolean>) => expect.poll(check, { timeout: 15000 }).toBe(true);
  const dialog = (title: string | RegExp) => app.page.getByRole('dialog').filter({ hasText: title });

  const drag = (from: [number, number], to: [number, number]) => dragOnChart(app.page, from, to);

  it('lands on a new project from the wizard and shows each of the six views', async () => {
    const { page } = app;
    await page.goto(app.url('/new'));
    await page.getByPlaceholder('例: ○○ビル新築工事').fill('駅前ビル新築工事');
    await page.locator('input[type="date"]').fill('2025-04-01');
    const next = page.getByRole('button', { name: '次へ →' });
    await next.click();
    await next.click();
    await page.getByText('足場', { exact: true }).click();
    await next.click();
    await next.click();
    await page.getByRole('button', { name: 'プロジェクトを作成' }).click();
    await page.waitForURL(/#\/project\/[0-9a-f-]+$/);
    await page.getByRole('heading', { name: '駅前ビル新築工事' }).waitFor();
    await page.getByText('工期: 2025-04-01').waitFor();

    const views: Array<[string, () => Promise<unknown>]> = [
      ['タスク表', () => page.getByRole('region', { name: /足場/ }).first().waitFor()],
      ['S字曲線', () => page.getByRole('heading', { name: 'S字曲線（累計進捗）' }).waitFor()],
      ['出来高表', () => page.getByRole('heading', { name: '半月ごとの出来高表' }).waitFor()],
      ['📐 工期の根拠', () => page.getByRole('tab', { name: '週休2日' }).waitFor()],
      ['💡 ヒント', () => page.getByRole('heading', { name: '操作ヒント' }).waitFor()],
      ['ガントチャート', () => page.locator('canvas[data-gantt="main"]').waitFor()],
    ];
    for (const [tab, shown] of views) {
      await page.getByRole('tab', { name: tab }).click();
      await shown();
      expect(await page.getByRole('tab', { name: tab }).getAttribute('aria-selected')).toBe('true');
    }
    await app.screenshot('screen-project-wizard');
  });

  it('adds, edits and deletes a task; adds a section and deletes one after the question', async () => {
    const { project, first } = await smallProject('タスク編集');
    await open(project);
    const { page } = app;
    await page.locator('[title="このセクションにタスクを追加"]').first().click();
    const adding = dialog('タスクを追加');
    await adding.getByPlaceholder('例: プライマー塗布').fill('墨出し');
    await adding.getByRole('button', { name: '追加', exact: true }).click();
    await adding.waitFor({ state: 'detached' });
    await until(async () => (await listTasks(project.id)).some((t) => t.name === '墨出し' && t.section_id === first.id));

    // On the row's number: its middle holds the rename button.
    await page.locator('[data-list-row="墨出し"]').click({ position: { x: 12, y: 12 } });
    const editing = dialog('タスクを編集');
    await editing.getByPlaceholder('例: プライマー塗布').fill('墨出し・測量');
    await editing.getByRole('button', { name: '更新' }).click();
    await editing.waitFor({ state: 'detached' });
    await until(async () => (await listTasks(project.id)).some((t) => t.name === '墨出し・測量'));

    await page.locator('[data-list-row="墨出し・測量"]').click({ position: { x: 12, y: 12 } });
    await dialog('タスクを編集').getByRole('button', { name: '削除', exact: true }).click();
    await dialog('タスクを編集').getByRole('button', { name: '削除する' }).click();
    await until(async () => !(await listTasks(project.id)).some((t) => t.name.startsWith('墨出し')));

    await page.getByRole('button', { name: /工種セクション/ }).click();
    const sections = dialog('工種セクションを追加');
    await sections.getByText('塗装工事', { exact: true }).click();
    await sections.getByRole('button', { name: '追加する' }).click();
    await sections.waitFor({ state: 'detached' });
    await until(async () => (await listSections(project.id)).length > 2);
    const added = (await listSections(project.id)).length;

    await page.getByRole('tab', { name: 'タスク表' }).click();
    await queueDialogAnswers('Yes');
    await page.locator('[title="この工種セクションを削除"]').last().click();
    await until(async () => (await listSections(project.id)).length === added - 1);
    const [question] = (await takeDialogRequests()).filter((r) => r.command === 'message');
    expect(question.arguments).toMatchObject({ title: '工種セクションの削除' });
    expect(String(question.arguments.message)).toMatch(/ を削除します。(関連する \d+ 件のタスクも削除されます。続行しますか？|よろしいですか？)$/);
    expect((await sectionOrder(project)).slice(0, 2)).toEqual(['仮設', '躯体']);
    await expect.poll(() => page.locator('section[aria-label]').count()).toBe(added - 1);
  });

  it('moves a section and a task group; undoes and redoes from the keys and the toolbar, one at a time', async () => {
    const { project } = await smallProject('並び替え');
    await open(project);
    const { page } = app;
    await page.locator('[title="工種を下へ"]').first().click();
    await until(async () => (await sectionOrder(project)).join() === '躯体,仮設');
    // The next command runs once the page has read the change back: the database changes
    // before the page has recorded the undo step and shows the new rows.
    const listRows = () => page.locator('[data-list-row]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-list-row')).join());
    await expect.poll(listRows).toBe('型枠,準備工,足場組立');
    await page.locator('[data-list-row="準備工"]').hover();
    await page.locator('[data-list-row="準備工"] [title="作業を下へ"]').click();
    const firstOrder = async () => (await listTasks(project.id)).filter((t) => t.name !== '型枠').map((t) => t.name).join();
    await until(async () => (await firstOrder()) === '足場組立,準備工');
    await expect.poll(listRows).toBe('型枠,足場組立,準備工');

    await page.locator('body').click({ position: { x: 5, y: 5 } });
    // Each press waits for the one before to end: presses meanwhile are ignored by design.
    const settled = () => page.locator('[data-history-running]').waitFor({ state: 'detached' });
    const steps: Array<[string, string]> = [
      ['Control+z', '準備工,足場組立'],
      ['Control+Shift+Z', '足場組立,準備工'],
      ['Control+z', '準備工,足場組立'],
      ['Control+y', '足場組立,準備工'],
    ];
    for (const [keys, order] of steps) {
      await page.keyboard.press(keys);
      await until(async () => (await firstOrder()) === order);
      await settled();
    }

    // A held Ctrl+Z: the repeats are ignored, exactly one step is undone.
    await page.keyboard.down('Control');
    for (let i = 0; i < 4; i++) await page.keyboard.down('z');
    await page.keyboard.up('z');
    await page.keyboard.up('Control');
    await until(async () => (await firstOrder()) === '準備工,足場組立');
    await settled();
    expect(await sectionOrder(project)).toEqual(['躯体', '仮設']);

    await page.getByRole('button', { name: '↶ 戻る' }).click();
    await until(async () => (await sectionOrder(project)).join() === '仮設,躯体');
    await settled();
    await expect.poll(() => page.getByRole('button', { name: '↶ 戻る' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: '↷ 進む' }).click();
    await until(async () => (await sectionOrder(project)).join() === '躯体,仮設');
    await settled();

    // In a text field the keys belong to the field: the press there leaves the history as it
    // was, so the next redo from the page brings back the task move, not the section move.
    await page.getByLabel('作業名').first().fill('abc');
    await page.getByLabel('作業名').first().press('Control+z');
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+y');
    await until(async () => (await firstOrder()) === '足場組立,準備工');
    await settled();
    expect(await sectionOrder(project)).toEqual(['躯体', '仮設']);
  });

  it('bulk-moves selected bars and warns about a start before its predecessor', async () => {
    const { project, b } = await smallProject('まとめて移動');
    await open(project);
    // Select 足場組立 and 型枠 (y 168-202) with a marquee from empty space; move them two days back.
    await drag([4, 110], [dayX('2025-04-17'), 190]);
    await expect.poll(() => app.page.locator('[data-selection-badge]').textContent()).toContain('2件選択中');
    await queueDialogAnswers('OK');
    await drag([dayX('2025-04-10') + 12, 123], [dayX('2025-04-08') + 12, 123]);
    await until(async () => (await listTasks(project.id)).find((t) => t.id === b.id)!.planned_start === '2025-04-08');
    expect((await listTasks(project.id)).find((t) => t.id === b.id)).toMatchObject({ planned_end: '2025-04-09', duration_days: 2 });
    await expect.poll(async () => JSON.stringify(await takeDialogRequests()), { timeout: 15000 }).toContain('⚠ 依存関係の逆転');
  });

  it('finds applications from the task names, adds two ticked ones in one section, and shows a new one alone', async () => {
    const { project, first } = await smallProject('申請の確認');
    await insertTask({ project_id: project.id, section_id: first.id, name: 'アスベスト事前調査', sort_order: 4 });
    await insertTask({ project_id: project.id, section_id: first.id, name: '足場設置', sort_order: 5 });
    await open(project);
    const { page } = app;
    await page.getByRole('button', { name: /⚠ 届出 \d+/ }).click();
    const finder = dialog('⚠ 申請・検査・届出の確認');
    await finder.waitFor();
    const boxes = finder.locator('input[type="checkbox"]:not([disabled])');
    for (let i = 0; i < (await boxes.count()); i++) await boxes.nth(i).uncheck();
    await boxes.nth(0).check();
    await boxes.nth(1).check();
    await finder.getByRole('button', { name: '✓ 選択した 2 件を工程に追加' }).click();
    await finder.waitFor({ state: 'detached' });
    const sections = await listSections(project.id);
    const permits = sections.filter((s) => s.label === '申請・届出');
    expect(permits).toHaveLength(1);
    const added = (await listTasks(project.id)).filter((t) => t.section_id === permits[0].id);
    expect(added.map((t) => t.step_type)).toEqual(['application', 'application']);

    // A new task that brings a new requirement opens the finder with that row only.
    await page.getByLabel('作業名').first().fill('クレーン組立');
    await page.getByLabel('作業名').first().press('Enter');
    await finder.waitFor();
    await expect.poll(() => finder.locator('[data-permit-row]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-permit-row')))).toEqual([
      'クレーン設置届',
    ]);
    await finder.getByRole('button', { name: '確認した（追加しない）' }).click();
    await finder.waitFor({ state: 'detached' });
  });

  it('writes the project file and imports it back on the home screen', async () => {
    const { project } = await smallProject('持ち運び');
    await open(project);
    const { page } = app;
    const file = join(documents, '持ち運び.plinvoro');
    await queueDialogAnswers(file, 'OK');
    await page.getByRole('button', { name: '📤 出力 ▾' }).click();
    await page.getByRole('menuitem', { name: /プロジェクト書き出し/ }).click();
    await until(async () => existsSync(file));
    await expect.poll(async () => JSON.stringify(await takeDialogRequests()), { timeout: 15000 }).toContain('プロジェクトを書き出しました');

    await page.goto(app.url('/'));
    await queueDialogAnswers(file);
    await page.getByRole('button', { name: '📂 取込' }).click();
    await page.waitForURL(/#\/project\//);
    await page.locator('[data-project-page]').waitFor();
    expect((await listProjects()).filter((p) => p.name.includes('持ち運び'))).toHaveLength(2);
  });

  it('opens every dialog mounted on the page through its own button', async () => {
    const { project, first, b } = await smallProject('ダイアログ');
    const permit = await insertTask({
      project_id: project.id, section_id: first.id, name: '道路使用許可', step_type: 'application', lead_days: 10,
      planned_start: '2025-04-07', planned_end: '2025-04-07', sort_order: 0,
    });
    await insertDependency({ predecessor_id: permit.id, successor_id: b.id });
    await open(project);
    const { page } = app;
    const opens = async (title: string | RegExp, press: () => Promise<void>) => {
      await press();
      await dialog(title).waitFor();
      await page.keyboard.press('Escape');
      await dialog(title).waitFor({ state: 'detached' });
    };
    await opens('プロジェクト設定', () => page.getByRole('button', { name: '⚙ 設定' }).click());
    await opens('🧮 数量→工程 再作成', () => page.getByRole('button', { name: /数量→再作成/ }).click());
    await opens('⛔ 許可前着工の確認', () => page.getByRole('button', { name: /⛔ 許可前 1/ }).click());
    await opens('印刷範囲の選択', async () => {
      await page.getByRole('button', { name: '📤 出力 ▾' }).click();
      await page.getByRole('menuitem', { name: /PDF \/ 印刷/ }).click();
    });
    // Closing the print range dialog keeps its kind, counts and paper for the next opening.
    const openPrintRange = async () => {
      await page.getByRole('button', { name: '📤 出力 ▾' }).click();
      await page.getByRole('menuitem', { name: /PDF \/ 印刷/ }).click();
      await dialog('印刷範囲の選択').waitFor();
    };
    await openPrintRange();
    await page.getByRole('tab', { name: '週間工程' }).click();
    await page.getByRole('button', { name: '4週' }).click();
    await page.getByRole('button', { name: 'A3 横' }).click();
    await page.getByRole('button', { name: 'キャンセル' }).click();
    await dialog('印刷範囲の選択').waitFor({ state: 'detached' });
    await openPrintRange();
    await expect.poll(() => page.getByRole('tab', { name: '週間工程' }).getAttribute('aria-selected')).toBe('true');
    expect(await page.getByRole('button', { name: '4週' }).getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByRole('button', { name: 'A3 横' }).getAttribute('aria-pressed')).toBe('true');
    await page.keyboard.press('Escape');
    await dialog('印刷範囲の選択').waitFor({ state: 'detached' });
    await opens(/工事内容メモ：準備工/, async () => {
      await page.locator('[data-list-row="準備工"]').hover();
      await page.locator('[data-list-row="準備工"] [title="工事内容メモを追加"]').click();
    });
    await page.getByRole('tab', { name: 'タスク表' }).click();
    await opens(/工種を複製：/, () => page.locator('[title="この工種を複製（階別・反復向け）"]').first().click());
    await opens(/マイテンプレートに保存：/, () => page.locator('[title^="この工種の作業の並び"]').first().click());
    await opens(/実績入力: /, () => page.locator('[title="実績入力"]').first().click());

    // Budget import and pictures ask for a file; a cancelled pick does nothing.
    await takeDialogRequests();
    await queueDialogAnswers(null, null);
    await page.getByRole('button', { name: /予算取込/ }).click();
    await page.getByRole('button', { name: /画像\/PDF/ }).click();
    await expect.poll(async () => (await takeDialogRequests()).length, { timeout: 15000 }).toBeGreaterThan(0);
    await app.screenshot('screen-project-dialogs');
    expect(app.pageErrors).toEqual([]);
  });

  const SECTIONS = 30;
  const PER = 40;

  /** 30 sections of 40 tasks; every fifth task done, which makes its row taller. */
  async function longProject(name: string) {
    const project = await createProject({ name, project_type: 'building', start_date: START });
    const statements: SqlStatement[] = [];
    for (let s = 0; s < SECTIONS; s++) {
      const sectionId = newId();
      statements.push(sql(
        'INSERT INTO project_sections (id, project_id, category_id, label, sort_order, is_active) VALUES ($1, $2, $3, $4, $5, 1);',
        sectionId, project.id, categories[0], `工区${s + 1}`, s + 1,
      ));
      for (let i = 0; i < PER; i++) {
        const k = s * PER + i;
        // Every fifth task is done: its actual span adds the difference badge and a taller row.
        const done = k % 5 === 0 ? { actual_start: START, actual_end: '2025-04-09' } : {};
        statements.push(insertTaskStatement({
          project_id: project.id, section_id: sectionId, name: `行${k}`, sort_order: k + 1,
          planned_start: START, planned_end: '2025-04-08', duration_days: 2, ...done,
        }).statement);
      }
    }
    await runBatch(statements);
    return project;
  }

  it('keeps the chart\'s task list beside its rows at every scroll position, the list\'s or the chart\'s', async () => {
    await open(await longProject('長い工程'));
    const { page } = app;
    // At points down the list pane: a line is there, at the height of its row in the chart.
    const misses = await page.evaluate(async () => {
      const chart = document.querySelector<HTMLElement>('[data-chart-scroller]')!;
      const list = document.querySelector<HTMLElement>('[data-task-list] .gantt-left-body')!;
      const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
      const missesNow = (label: string) => {
        const box = list.getBoundingClientRect();
        return [0.1, 0.5, 0.9].flatMap((f) => {
          const line = document.elementFromPoint(box.left + 20, box.top + box.height * f)?.closest<HTMLElement>('[data-list-row], [data-list-section]');
          if (!line) return [`${label}@${f}: no line`];
          const rowTop = chart.getBoundingClientRect().top - chart.scrollTop + 44 + parseFloat(line.style.top);
          return Math.abs(line.getBoundingClientRect().top - rowTop) > 1 ? [`${label}@${f}: line off its row`] : [];
        });
      };
      const found: string[] = [];
      for (const [name, frame] of [['chart', chart], ['list', list]] as const) {
        for (let step = 0; step <= 20 && found.length === 0; step++) {
          frame.scrollTop = ((frame.scrollHeight - frame.clientHeight) * (step % 2 ? 20 - step : step)) / 20;
          const deadline = performance.now() + 10000;
          let misses = missesNow(`${name} ${step}`);
          while (misses.length > 0 && performance.now() < deadline) {
            await nextFrame();
            misses = missesNow(`${name} ${step}`);
          }
          found.push(...misses);
        }
      }
      return found;
    });
    expect(misses).toEqual([]);
    // Only the rows near the view are mounted.
    expect(await page.locator('[data-list-row]').count()).toBeLessThan((SECTIONS * PER) / 4);
    expect(app.pageErrors).toEqual([]);
  }, 120000);

  it('renders long tables near the view only, covering every scroll position, and every row for printing', async () => {
    await open(await longProject('長い表'));
    const { page } = app;
    const total = SECTIONS * PER;
    const rendered = () => page.locator('tbody tr:not([data-stand-in])').count();

    /**
     * Scrolls the frame through its whole height and checks that each position comes to show
     * rendered content (a stand-in may show for the frames the table takes to follow a scroll).
     */
    async function sweep(frameSelector: string) {
      const holes = await page.evaluate(async (selector) => {
        const frame = document.querySelector<HTMLElement>(selector)!;
        const found: string[] = [];
        const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
        const holesNow = (step: number) => {
          const box = frame.getBoundingClientRect();
          return [0.1, 0.5, 0.9].flatMap((f) => {
            const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height * f);
            return !hit || hit.closest('[aria-hidden]') ? [`${step}@${f}`] : [];
          });
        };
        for (let step = 0; step <= 20; step++) {
          frame.scrollTop = ((frame.scrollHeight - frame.clientHeight) * step) / 20;
          const deadline = performance.now() + 10000;
          let holes = holesNow(step);
          while (holes.length > 0 && performance.now() < deadline) {
            await nextFrame();
            holes = holesNow(step);
          }
          found.push(...holes);
        }
        return found;
      }, frameSelector);
      expect(holes).toEqual([]);
    }

    const lastRowInView = () =>
      page.evaluate((name) => {
        const cell = [...document.querySelectorAll('td')].find((td) => td.textContent?.replace(/[⚡⎘]/g, '') === name);
        const box = cell?.getBoundingClientRect();
        return !!box && box.top >= 0 && box.bottom <= window.innerHeight;
      }, `行${total - 1}`);

    await page.getByRole('tab', { name: 'タスク表' }).click();
    await page.getByRole('region', { name: '工区1', exact: true }).waitFor();
    expect(await rendered()).toBeLessThan(total / 4);
    await sweep('[data-scroll-frame]');
    // At the end the last section's last row sits in view.
    await expect.poll(lastRowInView).toBe(true);
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    expect(await rendered()).toBe(total);
    expect(await page.locator('section[aria-label]').count()).toBe(SECTIONS);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    await expect.poll(rendered).toBeLessThan(total / 4);
    // A chart image printed in place of the page leaves the table as it is.
    await page.evaluate(() => {
      document.body.classList.add('a3-printing');
      window.dispatchEvent(new Event('beforeprint'));
    });
    expect(await rendered()).toBeLessThan(total / 4);
    await page.evaluate(() => {
      window.dispatchEvent(new Event('afterprint'));
      document.body.classList.remove('a3-printing');
    });

    await page.getByRole('tab', { name: '📐 工期の根拠' }).click();
    await page.getByRole('tab', { name: '作業ごとの根拠' }).click();
    await page.getByText(/^⚡?行0$/).waitFor();
    expect(await rendered()).toBeLessThan(total / 4);
    await sweep('[data-scroll-frame]');
    await expect.poll(lastRowInView).toBe(true);
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    expect(await rendered()).toBe(total);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    expect(app.pageErrors).toEqual([]);
  }, 120000);
});
