// The project list and the backup dialog in the browser against the real host: the empty list,
// the demo, search, deletion after the question, a project file out and back in, a manual
// backup, and a restore that starts the page again on the restored data. Each test starts from
// a list without projects and creates what it needs.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { initDatabase } from '../../web/data/database';
import { exportProject } from '../../web/data/projectFile';
import { createProject, deleteProject, getProject, listProjects, type NewProjectInput } from '../../web/data/projects';
import { listSections } from '../../web/data/sections';
import { MISC_CATEGORY_ID } from '../../web/data/seed';
import { toIsoDate } from '../../web/rules';
import { windowTitle } from '../../web/host/window';
import { queueDialogAnswers, takeDialogRequests } from '../web/harness/host';
import { startApp, type AppSession } from './support/app';
import { APP_VERSION } from '../../web/host/app';

describe('project list screen', () => {
  let app: AppSession;
  let documents: string;

  beforeAll(async () => {
    app = await startApp({ route: null, args: ['--test-dialogs'] });
    documents = join(app.host.root, 'Documents');
    mkdirSync(documents, { recursive: true });
    // Node's own handle on the same database, for setting up and checking data.
    await initDatabase();
  });
  afterAll(async () => app?.close());
  beforeEach(async () => {
    for (const project of await listProjects()) await deleteProject(project.id);
  });

  const card = (name: string) => app.page.locator('[data-project-id]', { hasText: name });
  const projectIdOfPage = () => /#\/project\/([0-9a-f-]+)$/.exec(app.page.url())?.[1];

  /**
   * The id of the project the list moved to, once its page shows. The address changes before
   * the page is drawn; going back to the list before that keeps the old list on screen.
   */
  async function projectPageOpened(): Promise<string> {
    await app.page.waitForURL(/#\/project\/[0-9a-f-]+$/);
    const id = projectIdOfPage()!;
    await app.page.locator(`[data-project-page="${id}"]`).waitFor();
    return id;
  }
  const river: NewProjectInput = { name: '河川護岸工事', project_type: 'civil', start_date: '2025-04-01', location: 'minato tokyo', contractor: '山田建設' };
  const warehouse: NewProjectInput = { name: '倉庫改修', project_type: 'both', start_date: '2025-05-01', planned_end: '2025-08-31', client: '佐藤商事' };

  /** The list screen, loaded afresh; with `name`, once that project's card shows. */
  async function openList(name?: string): Promise<void> {
    // Going to the address the page already shows would keep the list it loaded before.
    const url = app.url('/');
    if (app.page.url() === url) await app.page.reload();
    else await app.page.goto(url);
    await app.page.getByRole('heading', { name: 'プロジェクト一覧' }).waitFor();
    if (name) await card(name).waitFor();
  }

  it('shows the empty state on a new database', async () => {
    const { page } = app;
    await openList();
    await page.getByText('まだプロジェクトがありません').waitFor();
    await page.getByText('「新規プロジェクト」ボタンから工程表を作成してください。').waitFor();
    await app.screenshot('screen-list-empty');
    expect(app.pageErrors).toEqual([]);
  });

  it('opens the demo project and replaces an earlier demo instead of adding one', async () => {
    const { page } = app;
    await openList();
    await page.getByRole('button', { name: '🖼 デモを見る' }).click();
    const first = await projectPageOpened();
    await page.goto(app.url('/'));
    await card('【デモ】').waitFor();

    await page.getByRole('button', { name: '🖼 デモを見る' }).click();
    const second = await projectPageOpened();
    expect(second).not.toBe(first);
    const demos = (await listProjects()).filter((p) => p.name.startsWith('【デモ】'));
    expect(demos.map((p) => p.id)).toEqual([second]);
  });

  it('lists projects as cards and filters them by the search text', async () => {
    const { page } = app;
    await createProject(river);
    await createProject(warehouse);
    await openList('河川護岸工事');
    await expect(card('河川護岸工事').textContent()).resolves.toContain('土木場所:minato tokyo施工:山田建設工期:2025-04-01進捗（完了件数）0/0（0%）出来高0%（日数按分）');
    await expect(card('倉庫改修').textContent()).resolves.toContain('工期:2025-05-01 〜 2025-08-31');
    await expect(card('倉庫改修').locator('a').getAttribute('href')).resolves.toMatch(/^#\/project\/[0-9a-f-]+$/);
    await app.screenshot('screen-list-cards');

    const search = page.getByPlaceholder('プロジェクト名・場所・発注者・施工者で検索');
    await search.fill('TOKYO');
    await expect.poll(() => page.locator('[data-project-id]').count()).toBe(1);
    await card('河川護岸工事').waitFor();
    await search.fill('佐藤');
    await card('倉庫改修').waitFor();
    await expect.poll(() => page.locator('[data-project-id]').count()).toBe(1);
    await search.fill('該当しない');
    await page.getByText('検索条件に一致するプロジェクトがありません。').waitFor();
    await search.fill('   ');
    await expect.poll(() => page.locator('[data-project-id]').count()).toBe(2);
  });

  it('deletes a project only after the confirmation in its dialog', async () => {
    const { page } = app;
    await createProject(warehouse);
    await openList('倉庫改修');
    const target = card('倉庫改修');
    await target.hover();
    await target.getByRole('button', { name: 'プロジェクトを削除' }).click();
    const dialog = page.getByRole('dialog', { name: 'プロジェクトの削除' });
    await dialog.getByText('タスク数: 0（完了 0）').waitFor();
    await app.screenshot('screen-list-delete');
    // The button does not follow the card's link.
    expect(new URL(page.url()).hash).toBe('#/');

    await dialog.getByRole('button', { name: 'キャンセル' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect((await listProjects()).some((p) => p.name === '倉庫改修')).toBe(true);

    // By keyboard: the dialog takes the focus, so Enter no longer reaches the trash button
    // behind it; Escape closes it and gives the focus back to that button.
    const trash = target.getByRole('button', { name: 'プロジェクトを削除' });
    await trash.focus();
    await page.keyboard.press('Enter');
    await dialog.waitFor();
    await expect.poll(() => dialog.evaluate((panel) => panel.contains(document.activeElement))).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(1);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => trash.evaluate((button) => button === document.activeElement)).toBe(true);

    await target.hover();
    await target.getByRole('button', { name: 'プロジェクトを削除' }).click();
    await dialog.getByRole('button', { name: '削除する' }).click();
    await dialog.waitFor({ state: 'detached' });
    await target.waitFor({ state: 'detached' });
    expect((await listProjects()).some((p) => p.name === '倉庫改修')).toBe(false);
  });

  it('imports an exported project file as a new project and opens it', async () => {
    const { page } = app;
    const original = await createProject(river);
    const file = join(documents, '河川護岸工事.plinvoro');
    await queueDialogAnswers(file);
    expect(await exportProject(original.id)).toEqual({ path: file, missingPhotos: 0 });
    await takeDialogRequests();

    await openList('河川護岸工事');
    await queueDialogAnswers(file);
    await page.getByRole('button', { name: '📂 取込' }).click();
    const importedId = await projectPageOpened();
    expect(importedId).not.toBe(original.id);
    const imported = (await listProjects()).find((p) => p.id === importedId)!;
    expect(imported).toMatchObject({ location: 'minato tokyo', contractor: '山田建設', project_type: 'civil' });
    expect(imported.name).toContain('河川護岸工事');

    // A cancelled pick is no failure and leaves the screen where it is.
    await page.goto(app.url('/'));
    await page.locator('[data-project-id]').first().waitFor();
    await queueDialogAnswers(null);
    await page.getByRole('button', { name: '📂 取込' }).click();
    await page.getByRole('button', { name: '📂 取込' }).waitFor();
    expect(new URL(page.url()).hash).toBe('#/');
    expect((await takeDialogRequests()).map((r) => r.command)).toEqual(['open', 'open']);
  });

  it('quick-creates a project of today with one miscellaneous section and the usual days off', async () => {
    const { page } = app;
    await openList();
    await page.getByRole('button', { name: /クイック作成/ }).click();
    const id = await projectPageOpened();
    const today = toIsoDate(new Date());
    expect(await getProject(id)).toMatchObject({
      name: `諸口工事 ${today}`,
      project_type: 'building',
      start_date: today,
      planned_end: null,
      saturday_work: 0,
      sunday_work: 0,
      holiday_work: 0,
      public_works: 0,
    });
    const sections = await listSections(id);
    expect(sections.map((s) => [s.category_id, s.sort_order])).toEqual([[MISC_CATEGORY_ID, 1]]);
  });

  it('reports a failed import and a failed load, and stays usable', async () => {
    const { page } = app;
    const broken = join(documents, 'broken.plinvoro');
    writeFileSync(broken, '{not json');
    await createProject(river);
    await openList('河川護岸工事');
    await takeDialogRequests();
    await queueDialogAnswers(broken, 'OK');
    await page.getByRole('button', { name: '📂 取込' }).click();
    const seen: Array<{ command: string; arguments: Record<string, unknown> }> = [];
    await expect.poll(async () => {
      seen.push(...(await takeDialogRequests()));
      return seen.length;
    }).toBe(2);
    expect(seen[1].arguments).toMatchObject({ title: '取込', kind: 'error' });
    expect(String(seen[1].arguments.message)).toMatch(/^取込に失敗しました: ./);
    await page.getByRole('button', { name: '📂 取込' }).waitFor();
    expect(new URL(page.url()).hash).toBe('#/');

    // The list's query fails once: the error box replaces the list until the next load.
    let failed = false;
    await page.route('**/__ipc/plugin%3Asql%7Cselect', async (route) => {
      if (!failed && String(route.request().postData()).includes('FROM projects p')) {
        failed = true;
        await route.fulfill({ status: 500, contentType: 'text/plain', body: 'disk I/O error' });
      } else {
        await route.continue();
      }
    });
    try {
      await page.reload();
      await page.getByText('読み込みに失敗しました: disk I/O error').waitFor();
      await page.getByRole('heading', { name: 'プロジェクト一覧' }).waitFor();
      await page.locator('header').getByText('⚙ 施工歩掛').click();
      await page.locator('header').getByText('Plinvoro', { exact: true }).click();
      await page.locator('[data-project-id]').first().waitFor();
    } finally {
      await page.unroute('**/__ipc/plugin%3Asql%7Cselect');
    }
  });

  it('makes a manual backup and restores the automatic one, reloading the page', async () => {
    const { page } = app;
    await openList();
    // The page's first start made the day's automatic backup, before any project existed; the
    // project made after it is what the restore takes away.
    const backups = join(app.host.dataDir, 'backups');
    await expect
      .poll(() => existsSync(backups) && readdirSync(backups).some((name) => /^auto-\d{8}\.db$/.test(name)), { timeout: 30_000 })
      .toBe(true);
    await createProject(river);
    await page.getByRole('button', { name: '🛡 バックアップ' }).click();
    const dialog = page.getByRole('dialog', { name: 'バックアップ／復元' });
    const autoRow = dialog.locator('[data-backup-name^="auto-"]');
    await autoRow.getByText(/^自動バックアップ \d{4}\/\d{2}\/\d{2}$/).waitFor();
    await app.screenshot('screen-list-backup');

    const target = join(documents, 'manual.db');
    await queueDialogAnswers(target, 'OK');
    await dialog.getByRole('button', { name: '💾 今すぐバックアップ…' }).click();
    // Requests are handed out once, so the poll gathers them.
    const seen: unknown[] = [];
    await expect.poll(async () => {
      seen.push(...(await takeDialogRequests()).map((r) => [r.command, r.arguments.message ?? null]));
      return seen;
    }).toEqual([
      ['save', null],
      ['message', `バックアップを保存しました:\n${target}`],
    ]);
    expect(readFileSync(target).subarray(0, 15).toString('utf8')).toBe('SQLite format 3');

    // A picked file that is no database: the message, and the dialog stays open on the same data.
    const text = join(documents, 'notes.db');
    writeFileSync(text, 'just some text, not a database');
    await queueDialogAnswers(text, 'Yes', 'OK');
    await dialog.getByRole('button', { name: '📂 ファイルから復元…' }).click();
    const failure: Array<{ command: string; arguments: Record<string, unknown> }> = [];
    await expect.poll(async () => {
      failure.push(...(await takeDialogRequests()));
      return failure.map((r) => r.command);
    }).toEqual(['open', 'message', 'message']);
    expect(failure[1].arguments.message).toBe(
      `「${text}」の内容で現在の全データを置き換えます。\n\n実行前に現在のデータは backups フォルダへ退避されます（この操作は退避からやり直せます）。\n復元後、アプリを再読み込みします。よろしいですか？`,
    );
    expect(failure[2].arguments).toMatchObject({
      title: '復元',
      kind: 'error',
      message: '復元に失敗しました: SQLite データベースファイルではありません（バックアップ .db を選んでください）',
    });
    await expect.poll(() => dialog.getByRole('button', { name: '📂 ファイルから復元…' }).isEnabled()).toBe(true);
    expect((await listProjects()).length).toBeGreaterThan(0);

    await queueDialogAnswers('Yes');
    await autoRow.getByRole('button', { name: 'この時点に復元' }).click();
    await page.getByText('まだプロジェクトがありません').waitFor();
    const [question] = await takeDialogRequests();
    expect(question.arguments).toMatchObject({ title: '復元の確認' });
    expect(String(question.arguments.message)).toMatch(/^「自動バックアップ \d{4}\/\d{2}\/\d{2}」の内容で現在の全データを置き換えます。/);
    await expect(windowTitle()).resolves.toBe(`Plinvoro v${APP_VERSION} - 建設工程表`);

    await page.getByRole('button', { name: '🛡 バックアップ' }).click();
    await dialog.locator('[data-backup-name^="pre-restore-"]').getByText(/^復元前の退避 \d{4}\/\d{2}\/\d{2} \d{2}:\d{2}$/).waitFor();
    expect(app.pageErrors).toEqual([]);
  });
});
