// The page starts in the browser against the real host: loading screen, shell, routes, the
// database-failure screen, the recovery panel and its support report.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { configureIpc } from '../../web/host/invoke';
import { windowTitle } from '../../web/host/window';
import { startApp, type AppSession } from './support/app';
import { APP_VERSION } from '../../web/host/app';

const SHELL_FOOTER = 'データベース準備完了';

describe('application frame in the browser', () => {
  let app: AppSession;

  // The database stays unopened until the test has seen the loading screen.
  let loadingSeen!: () => void;
  const loadingShown = new Promise<void>((resolve) => (loadingSeen = resolve));

  beforeAll(async () => {
    app = await startApp({
      route: null,
      beforeOpen: async (page) => {
        await page.route('**/__ipc/plugin%3Asql%7Cload', async (route) => {
          await loadingShown;
          await route.continue();
        });
      },
    });
  });
  afterAll(async () => app?.close());

  it('shows the loading screen, then the shell with header, footer and version', async () => {
    const { page } = app;
    await page.goto(app.url('/'));
    await page.getByText('データベースを初期化しています...').waitFor();
    loadingSeen();
    await page.getByText(SHELL_FOOTER).waitFor();

    const header = page.locator('header');
    await expect(header.getByText('Plinvoro', { exact: true }).isVisible()).resolves.toBe(true);
    await expect(header.locator('[data-app-version]').textContent()).resolves.toBe(`v${APP_VERSION}`);
    await expect(page.locator('footer').textContent()).resolves.toBe(`${SHELL_FOOTER}Plinvoro v${APP_VERSION} · Varumbo`);
    await app.screenshot('frame-shell');

    // The title carries the version once, also after a reload.
    configureIpc(app.host.baseUrl, app.host.token);
    await expect.poll(() => windowTitle()).toBe(`Plinvoro v${APP_VERSION} - 建設工程表`);
    // After a reload the page reads the versioned title and must not version it again.
    const setTitles: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('plugin%3Awindow%7Cset_title')) setTitles.push(request.postData() ?? '');
    });
    const titleRead = page.waitForResponse((response) => response.url().includes('plugin%3Awindow%7Ctitle'));
    await page.reload();
    await page.getByText(SHELL_FOOTER).waitFor();
    await titleRead;
    await page.waitForLoadState('networkidle');
    expect(setTitles).toEqual([]);
    await expect(windowTitle()).resolves.toBe(`Plinvoro v${APP_VERSION} - 建設工程表`);
    expect(app.pageErrors).toEqual([]);
  });

  it('routes by hash, marks the current section and shows the not-found text for unknown routes', async () => {
    const { page } = app;
    await page.goto(app.url('/xyz'));
    await page.locator('main').getByText('ページが見つかりません。').waitFor();
    await expect(page.locator('footer').isVisible()).resolves.toBe(true);

    await page.locator('header').getByText('⚙ 施工歩掛').click();
    expect(new URL(page.url()).hash).toBe('#/productivity');
    // The header marks the section once the routed screen has rendered, a moment after the click.
    await expect.poll(() => page.locator('header a[href="#/productivity"]').getAttribute('class')).toContain('bg-white/10');
    await expect(page.locator('header a[href="#/reference"]').getAttribute('class')).resolves.not.toContain('bg-white/10');

    await page.locator('header').getByText('Plinvoro', { exact: true }).click();
    expect(new URL(page.url()).hash).toBe('#/');
  });

  it('prints black on white without header and footer, also in the dark scheme', async () => {
    const { page } = app;
    await page.goto(app.url('/'));
    await page.getByText(SHELL_FOOTER).waitFor();
    await page.emulateMedia({ media: 'print', colorScheme: 'dark' });
    try {
      const printed = await page.evaluate(() => {
        const style = (element: Element) => getComputedStyle(element);
        return {
          color: style(document.body).color,
          background: style(document.body).backgroundColor,
          heading: style(document.documentElement).getPropertyValue('--heading').trim(),
          header: style(document.querySelector('header')!).display,
          footer: style(document.querySelector('footer')!).display,
        };
      });
      expect(printed).toEqual({
        color: 'rgb(0, 0, 0)',
        background: 'rgb(255, 255, 255)',
        heading: '#042c53',
        header: 'none',
        footer: 'none',
      });

      // In the printable area slate backgrounds turn white and slate or white texts black, but a
      // chip with an inline background and white text (by class or inline) prints white on black.
      const printArea = await page.evaluate(() => {
        const area = document.createElement('div');
        area.className = 'print-area';
        const cases: Array<[string, Partial<CSSStyleDeclaration>]> = [
          ['bg-slate-800 text-slate-100', {}],
          ['', { background: '#c00', color: '#fff' }],
          ['', { backgroundColor: 'red', color: 'white' }],
          ['text-white', { background: 'blue' }],
          ['', { backgroundColor: 'white', color: 'rgb(30, 30, 30)' }],
        ];
        const chips = cases.map(([className, style]) => {
          const chip = area.appendChild(document.createElement('span'));
          chip.className = className;
          Object.assign(chip.style, style);
          return chip;
        });
        document.getElementById('root')!.appendChild(area);
        const result = chips.map((chip) => `${getComputedStyle(chip).color} on ${getComputedStyle(chip).backgroundColor}`);
        area.remove();
        return result;
      });
      expect(printArea).toEqual([
        'rgb(0, 0, 0) on rgb(255, 255, 255)',
        'rgb(255, 255, 255) on rgb(0, 0, 0)',
        'rgb(255, 255, 255) on rgb(0, 0, 0)',
        'rgb(255, 255, 255) on rgb(0, 0, 0)',
        'rgb(30, 30, 30) on rgb(255, 255, 255)',
      ]);

      // The image print shows only the image layer.
      const imagePrint = await page.evaluate(() => {
        const layer = document.createElement('div');
        layer.className = 'a3-print-layer';
        document.body.appendChild(layer);
        document.body.classList.add('a3-printing');
        const result = {
          root: getComputedStyle(document.getElementById('root')!).display,
          layer: getComputedStyle(layer).display,
        };
        document.body.classList.remove('a3-printing');
        layer.remove();
        return result;
      });
      expect(imagePrint).toEqual({ root: 'none', layer: 'flex' });
    } finally {
      await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    }
  });

  it("forwards the start of the page to the host log and makes the day's backup", async () => {
    const log = readFileSync(join(app.host.stateDir, 'logs', 'plinvoro.log'), 'utf8');
    expect(log).toMatch(/\[INFO\]\[画面\] 画面を起動/);
    // The copy runs after start-up without being awaited; give a loaded machine time.
    await expect.poll(() => readdirSync(join(app.host.dataDir, 'backups')), { timeout: 15000 }).toEqual([
      expect.stringMatching(/^auto-\d{8}\.db$/),
    ]);
  });

  describe('after a rendering failure', () => {
    afterEach(async () => {
      await app.page.evaluate(() => delete (window as { __failHeader?: boolean }).__failHeader);
    });

    it('shows the recovery panel whose report copies without paths, and recovers', async () => {
      const { page } = app;
      await page.goto(app.url('/'));
      await page.getByText(SHELL_FOOTER).waitFor();
      // Fault injection: the header's section check throws while the flag is set.
      await page.evaluate(() => {
        const original = String.prototype.startsWith;
        String.prototype.startsWith = function (this: string, search: string, position?: number) {
          if (search === '/productivity' && (window as { __failHeader?: boolean }).__failHeader) {
            throw new Error(`header failed near ${'/home/taro/'}x.plinvoro`);
          }
          return original.call(this, search, position);
        };
        (window as { __failHeader?: boolean }).__failHeader = true;
        window.location.hash = '#/about';
      });
      await page.getByText('画面の表示中に問題が起きました').waitFor();
      await expect(page.getByText(/^エラーの内容:/).textContent()).resolves.toBe('エラーの内容: header failed near /home/taro/x.plinvoro');
      const field = page.getByLabel('サポート用の情報');
      await expect.poll(() => field.inputValue()).toContain('[最近のログ');
      await app.screenshot('frame-error-panel');

      await page.getByRole('button', { name: 'サポート用の情報をコピー' }).click();
      await page.getByText('✓ コピーしました').waitFor();
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      expect(copied).toBe(await field.inputValue());
      expect(copied.split('\n').slice(0, 4)).toEqual([
        '【Plinvoro サポート用の情報】',
        `版数: ${APP_VERSION}`,
        expect.stringMatching(/^発生日時: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/),
        '画面: #/about',
      ]);
      expect(copied).toContain('エラー: Error: header failed near <ファイルの場所は省略>');
      expect(copied).toMatch(/起動: Plinvoro 2\.101\.2/);
      expect(copied).not.toContain('/home/taro');
      expect(copied).not.toContain(app.host.root);

      await page.evaluate(() => delete (window as { __failHeader?: boolean }).__failHeader);
      await page.getByRole('button', { name: 'もう一度表示する' }).click();
      await page.getByText(SHELL_FOOTER).waitFor();
    });
  });
});

describe('database start failure', () => {
  it('shows the failure screen with the message and no shell', async () => {
    const root = mkdtempSync(join(tmpdir(), 'plinvoro-e2e-'));
    // A folder where the database file should be: the database cannot be opened.
    mkdirSync(join(root, 'data', 'com.varumbo.plinvoro', 'plinvoro.db'), { recursive: true });
    const app = await startApp({ root, route: '/' });
    try {
      await app.page.getByText('データベースの初期化に失敗しました').waitFor();
      const message = await app.page.locator('pre').textContent();
      expect(message).toMatch(/unable to open database file|is a directory/i);
      await expect(app.page.getByText(SHELL_FOOTER).count()).resolves.toBe(0);
      expect(existsSync(join(app.host.dataDir, 'backups'))).toBe(false);
      await app.screenshot('frame-database-failure');
    } finally {
      await app.close();
      rmSync(root, { recursive: true, force: true });
    }
  });
});
