// The reference page and the productivity-rate master in the browser against the real host:
// the built-in data shown, the filters, and a rate edited, set back, added and deleted.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { queueDialogAnswers, takeDialogRequests } from '../web/harness/host';
import { startApp, type AppSession } from './support/app';

describe('reference and rate master pages', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startApp({ route: null, args: ['--test-dialogs'] });
  });
  afterAll(async () => app?.close());

  const shownCount = async () => Number((await app.page.getByText(/^\d+ 件$/).first().textContent())!.split(' ')[0]);

  it('lists the applications and inspections per category and filters them', async () => {
    const { page } = app;
    await page.goto(app.url('/reference'));
    await page.getByRole('heading', { name: '申請・検査リファレンス' }).waitFor();
    await page.getByText('工種ごとに必要な申請・届出・検査を、タイミング（着工前／施工中／竣工後）別に一覧表示します。').waitFor();
    await page.getByText(/2026年9月27日に e-Gov 法令検索で確認した内容/).waitFor();
    await page.locator('table').first().waitFor();
    expect(await page.getByText('読み込み中...').count()).toBe(0);

    const all = await shownCount();
    expect(all).toBeGreaterThan(10);
    await page.getByRole('heading', { name: /^—（工種横断）/ }).waitFor();
    await app.screenshot('pages-ref-reference');

    // Without inspections only "申請" badges remain.
    await page.getByLabel('検査も含める').uncheck();
    const applications = await shownCount();
    expect(applications).toBeLessThan(all);
    expect(await page.locator('tbody td:first-child', { hasText: '検査' }).count()).toBe(0);

    await page.getByRole('button', { name: '竣工後' }).click();
    await page.getByPlaceholder('検索（作業名・工種・申請先）').fill('該当しない検索語');
    await page.getByText('該当する項目がありません。').waitFor();
    expect(await shownCount()).toBe(0);
    expect(app.pageErrors).toEqual([]);
  });

  it('edits a built-in rate, sets it back, adds a rate of its own and deletes it', async () => {
    const { page } = app;
    await page.goto(app.url('/productivity'));
    await page.getByRole('heading', { name: '施工歩掛マスタ' }).waitFor();
    await page.getByText('初期値は当社が設定した目安で', { exact: false }).waitFor();
    await page.getByText('工種へジャンプ:').waitFor();
    await app.screenshot('pages-ref-rates-top');

    const row = page.locator('tr[data-rate-id="101"]');
    await expect(row.locator('td').nth(1).textContent()).resolves.toBe('12');
    expect(await row.getByText('編集済').count()).toBe(0);
    expect(await row.getByRole('button', { name: '↻ 初期値' }).count()).toBe(0);

    // Edit: the rate changes and the row shows it against the initial value.
    await row.getByRole('button', { name: '編集' }).click();
    const editor = page.getByRole('dialog', { name: '歩掛を編集' });
    await editor.getByText('📘 初期値（当社設定の目安）').waitFor();
    await editor.getByText('歩掛: 12 ㎡/日/人').waitFor();
    await editor.getByLabel('歩掛').fill('15');
    await app.screenshot('pages-ref-rate-editor');
    await editor.getByRole('button', { name: '保存' }).click();
    await editor.waitFor({ state: 'detached' });
    await row.getByText('編集済').waitFor();
    await expect(row.locator('td').nth(1).textContent()).resolves.toBe('15初期値 12');
    await expect(row.getAttribute('title')).resolves.toBe('初期値: 12 ㎡/日/人（条件: 基礎）');
    await app.screenshot('pages-ref-rates');

    // The edit is stored: it survives a reload.
    await page.reload();
    await row.getByText('編集済').waitFor();

    // Set back after the question.
    await queueDialogAnswers('Yes');
    await row.getByRole('button', { name: '↻ 初期値' }).click();
    await expect.poll(() => row.getByText('編集済').count()).toBe(0);
    await expect(row.locator('td').nth(1).textContent()).resolves.toBe('12');
    const [question] = await takeDialogRequests();
    expect(question.arguments).toMatchObject({
      title: '初期値に戻す',
      message: '「基礎」を初期値に戻します。\n現在: 15 ㎡/日/人\n初期値: 12 ㎡/日/人\n\nよろしいですか？',
    });

    // Add to the same category: a rate of 0 is refused with a warning, then saved.
    const card = page.locator('div', { has: page.getByRole('heading', { name: '在来型枠', level: 3 }) }).last();
    await card.getByRole('button', { name: '＋ この工種に追加' }).click();
    const adder = page.getByRole('dialog', { name: '歩掛を追加' });
    await adder.getByLabel('条件（任意）').fill('試験用の条件');
    await adder.getByLabel('歩掛').fill('0');
    await adder.getByLabel('単位').fill('㎡/日');
    await queueDialogAnswers('Ok');
    await adder.getByRole('button', { name: '保存' }).click();
    await expect.poll(async () => (await takeDialogRequests()).map((request) => request.arguments.message)).toEqual([
      '歩掛（rate）は正の数値を入力してください。',
    ]);
    await adder.getByLabel('歩掛').fill('7.5');
    await adder.getByLabel('標準人工（人）').fill('2.5');
    await adder.getByRole('button', { name: '保存' }).click();
    await adder.waitFor({ state: 'detached' });
    const own = page.locator('tr', { hasText: '試験用の条件' });
    await own.getByText('自社').waitFor();
    await expect(own.locator('td').nth(3).textContent()).resolves.toBe('2');
    await expect(own.getAttribute('title')).resolves.toBe('自社追加（初期値なし）');

    // Delete it.
    await own.getByRole('button', { name: '削除' }).click();
    const confirm = page.getByRole('dialog', { name: '歩掛の削除' });
    await confirm.getByText('この歩掛を削除しますか？使用中のタスクからは参照が外れます（タスク自体は残ります）。').waitFor();
    await confirm.getByRole('button', { name: '削除する' }).click();
    await confirm.waitFor({ state: 'detached' });
    await expect.poll(() => own.count()).toBe(0);
    expect(app.pageErrors).toEqual([]);
  });

  it('shows a failed load in the red box and keeps the editor open after a failed save', async () => {
    const { page } = app;
    const failWhen = (command: string, fragment: string, message: string) =>
      page.route(`**/__ipc/plugin%3Asql%7C${command}`, async (route) => {
        const body = route.request().postDataJSON() as { query?: string };
        if (body.query?.includes(fragment)) await route.fulfill({ status: 500, contentType: 'text/plain', body: message });
        else await route.continue();
      });

    await failWhen('select', 'm_inspections', 'no such table: m_inspections');
    await page.goto(app.url('/reference'));
    await page.getByRole('alert').getByText('no such table: m_inspections').waitFor();
    expect(await page.locator('table').count()).toBe(0);
    expect(await page.getByText('該当する項目がありません。').count()).toBe(0);
    await page.unrouteAll();

    await failWhen('execute', 'UPDATE m_productivity_rates', 'database is locked');
    await page.goto(app.url('/productivity'));
    await page.locator('tr[data-rate-id="102"]').getByRole('button', { name: '編集' }).click();
    const editor = page.getByRole('dialog', { name: '歩掛を編集' });
    await editor.getByLabel('歩掛').fill('11');
    await queueDialogAnswers('Ok');
    await editor.getByRole('button', { name: '保存' }).click();
    await expect.poll(async () => (await takeDialogRequests()).map((request) => request.arguments)).toEqual([
      expect.objectContaining({ message: '保存失敗: database is locked', kind: 'error' }),
    ]);
    await expect.poll(() => editor.getByRole('button', { name: '保存' }).isEnabled()).toBe(true);
    await expect(editor.getByLabel('歩掛').inputValue()).resolves.toBe('11');

    await page.unrouteAll();
    await editor.getByRole('button', { name: '保存' }).click();
    await editor.waitFor({ state: 'detached' });
    await page.locator('tr[data-rate-id="102"]').getByText('編集済').waitFor();
  });

  it('narrows the rates by field and search and hides the jump chips for one group', async () => {
    const { page } = app;
    await page.goto(app.url('/productivity'));
    await page.getByText('工種へジャンプ:').waitFor();
    const all = await shownCount();
    await page.getByRole('button', { name: '土木' }).click();
    expect(await shownCount()).toBeLessThan(all);
    await page.getByPlaceholder('検索（工種・条件・単位・機械・出典）').fill('在来型枠');
    await expect.poll(() => page.getByText('工種へジャンプ:').count()).toBe(0);
    await page.getByText('該当する歩掛がありません。').waitFor();
    await page.getByRole('button', { name: '全て' }).click();
    await page.getByRole('heading', { name: '在来型枠', level: 3 }).waitFor();
    expect(await page.getByText('工種へジャンプ:').count()).toBe(0);
  });
});
