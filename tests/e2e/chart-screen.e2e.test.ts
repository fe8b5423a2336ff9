// The chart screen on the real store and host: a fixture page writes a small project through
// the data layer and shows it in ScheduleChartView. Bars are dragged with the mouse and what the
// host stored is read back. Screenshots land in test-results/e2e.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from '../web/harness/host';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';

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

  it('shows the list, the toolbar and the chart', async () => {
    await shot('open');
    expect(await page.locator('[data-list-row="足場組立"]').count()).toBe(1);
    expect(pageErrors).toEqual([]);
  });
});
