// The about page in the browser against the real host: texts, document tabs with their jumps,
// and the support report copied without file paths.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startApp, type AppSession } from './support/app';
import { APP_VERSION } from '../../web/host/app';

describe('about page', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startApp({ route: '/about' });
  });
  afterAll(async () => app?.close());

  // A jump puts the heading at the top of the scrolling area, or as near as the page's end allows.
  const landedAtTop = (id: string) =>
    app.page.evaluate((anchor) => {
      const heading = document.getElementById(anchor)!;
      const main = heading.closest('main')!;
      const top = heading.getBoundingClientRect().top - main.getBoundingClientRect().top;
      const atEnd = Math.abs(main.scrollHeight - main.clientHeight - main.scrollTop) < 2;
      return main.scrollTop > 0 && top >= 0 && (top < 40 || (atEnd && top < main.clientHeight));
    }, id);

  it('shows the product, the data-source notice and the agreement, and switches to the notice', async () => {
    const { page } = app;
    const main = page.locator('main');
    await main.getByRole('heading', { name: '情報・ライセンス' }).waitFor();
    await main.getByText(`Plinvoro（プリンヴォロ） v${APP_VERSION} · Varumbo`, { exact: true }).waitFor();
    await expect(main.getByText(/^標準工程テンプレートの一部と一部の手順の歩掛りは/).isVisible()).resolves.toBe(true);
    await expect(main.getByText('使用許諾条件（エンドユーザー使用許諾契約）').isVisible()).resolves.toBe(true);
    await app.screenshot('about-agreement');

    // A jump chip brings its article to the top of the scrolling area.
    await main.getByRole('button', { name: '第4条' }).click();
    await expect.poll(() => landedAtTop('doc-第4条-お客様データの保存と送信-')).toBe(true);

    await main.getByRole('tab', { name: '第三者ソフトウェア・出典' }).click();
    await expect(main.getByText('条へジャンプ:').count()).resolves.toBe(0);
    await expect(main.getByRole('cell', { name: 'pdfjs-dist', exact: true }).isVisible()).resolves.toBe(true);
    await main.getByRole('button', { name: '同梱データの出典へ ↓' }).click();
    await expect.poll(() => landedAtTop('doc-同梱データの出典')).toBe(true);
    await app.screenshot('about-notice');
    expect(app.pageErrors).toEqual([]);
  });

  it('copies the support report with the recent log and no file paths', async () => {
    const { page } = app;
    const box = page.getByRole('region', { name: 'サポート' });
    await box.getByRole('button', { name: 'サポート用の情報をコピー' }).click();
    await box.getByText('✓ コピーしました').waitFor();

    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied.split('\n').slice(0, 5)).toEqual([
      '【Plinvoro サポート用の情報】',
      `版数: ${APP_VERSION}`,
      expect.stringMatching(/^作成日時: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/),
      '画面: #/about',
      expect.stringMatching(/^環境: Mozilla\//),
    ]);
    expect(copied).toMatch(/\[最近のログ（\d+ 行）\]/);
    expect(copied).toMatch(/起動: Plinvoro 2\.101\.2/);
    expect(copied).not.toContain(app.host.root);
    expect(copied).not.toMatch(/(^|[^A-Za-z0-9])\/(home|tmp)\//);

    // The field shows the same text; the log's place is shown beside it, not in the report.
    await expect(box.getByLabel('サポート用の情報').inputValue()).resolves.toBe(copied);
    // (The host hides the home folder at the start of the path it answers.)
    await expect(box.getByText(/^ログの保存場所:/).textContent()).resolves.toMatch(
      /^ログの保存場所: .*\/state\/com\.varumbo\.plinvoro\/logs\/plinvoro\.log（ファイルごと送っていただくこともできます）$/,
    );
    await box.getByText('✓ コピーしました').waitFor({ state: 'detached', timeout: 4000 });
    await app.screenshot('about-support-open');
  });
});
