// End-to-end support: the real host in serve mode on temporary folders, the built page in
// Debian's Chromium. One session per test (or per file); always close it.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Locator, type Page } from 'playwright-core';
import { initDatabase } from '../../../web/data/database';
import { listWorkCategories } from '../../../web/data/masterData';
import { MISC_CATEGORY_ID } from '../../../web/data/seed';
import { startHost, type RunningHost, type StartOptions } from '../../web/harness/host';

export const CHROMIUM = process.env.PLINVORO_CHROMIUM ?? '/usr/bin/chromium';

/** Where screenshots are kept for looking at (ignored by git). */
export const ARTIFACTS_DIR = fileURLToPath(new URL('../../../test-results/e2e/', import.meta.url));

export interface AppSession {
  host: RunningHost;
  browser: Browser;
  context: BrowserContext;
  page: Page;
  /** The page's address with the session token and the given hash route ("/" by default). */
  url(route?: string): string;
  /** Messages of uncaught page errors seen so far. */
  pageErrors: string[];
  screenshot(name: string): Promise<string>;
  close(): Promise<void>;
}

export interface AppOptions extends StartOptions {
  /** Route to open at once; null opens nothing (set up interception first, then goto). */
  route?: string | null;
  /** Runs before the page is opened, e.g. to install request interception. */
  beforeOpen?: (page: Page, context: BrowserContext) => Promise<void>;
  viewport?: { width: number; height: number };
  colorScheme?: 'light' | 'dark';
}

export async function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: CHROMIUM,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

export async function startApp(options: AppOptions = {}): Promise<AppSession> {
  const host = await startHost(options);
  let browser: Browser | undefined;
  try {
    browser = await launchChromium();
    const context = await browser.newContext({
      viewport: options.viewport ?? { width: 1400, height: 900 },
      locale: 'ja-JP',
      timezoneId: 'Asia/Tokyo',
      colorScheme: options.colorScheme ?? 'light',
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.baseUrl });
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    const pageErrors: string[] = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));
    const url = (route = '/') => `${host.baseUrl}/?token=${host.token}#${route}`;
    await options.beforeOpen?.(page, context);
    if (options.route !== null) await page.goto(url(options.route ?? '/'));
    const openedBrowser = browser;
    return {
      host,
      browser: openedBrowser,
      context,
      page,
      url,
      pageErrors,
      async screenshot(name) {
        mkdirSync(ARTIFACTS_DIR, { recursive: true });
        const path = join(ARTIFACTS_DIR, `${name}.png`);
        await page.screenshot({ path });
        return path;
      },
      async close() {
        await openedBrowser.close().catch(() => undefined);
        await host.stop();
      },
    };
  } catch (error) {
    await browser?.close().catch(() => undefined);
    await host.stop();
    throw error;
  }
}

/**
 * A session whose page clock stands at `at`, showing `route` once `ready` is there, with the
 * test's own database handle on the same host opened for setting up and checking data.
 */
export async function startAppAt(
  at: string,
  route: string,
  ready: (page: Page) => Locator,
  options: Omit<AppOptions, 'route'> = {},
): Promise<AppSession> {
  const app = await startApp({ ...options, route: null });
  try {
    await app.context.clock.setFixedTime(new Date(at));
    await app.page.goto(app.url(route));
    await ready(app.page).waitFor();
    await initDatabase();
    return app;
  } catch (error) {
    await app.close();
    throw error;
  }
}

/** `startAppAt` on the project list. */
export function startAppOnList(at: string, options: Omit<AppOptions, 'route'> = {}): Promise<AppSession> {
  return startAppAt(at, '/', (page) => page.getByRole('heading', { name: 'プロジェクト一覧' }), options);
}

/** The built-in level-1 work categories but the miscellaneous one, for sections of test projects. */
export async function mainCategoryIds(): Promise<number[]> {
  return (await listWorkCategories()).filter((c) => c.level === 1 && c.id !== MISC_CATEGORY_ID).map((c) => c.id);
}
