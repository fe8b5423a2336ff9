// The S-curve view and the half-month progress table in Chromium on a small page of their own
// with a fixed clock (2025-05-16). Canvas pixels are sampled; screenshots land in test-results/e2e.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';

describe('progress views in the browser', () => {
  let fixture: FixturePage | undefined;
  let browser: Browser;
  const pageErrors: string[] = [];
  const violations: string[] = [];

  beforeAll(async () => {
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    fixture = await serveFixturePage('views-progress', [react(), tailwindcss()]);
    browser = await launchChromium();
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
  });

  async function open(colorScheme: 'light' | 'dark'): Promise<{ context: BrowserContext; page: Page }> {
    const context = await browser.newContext({
      viewport: { width: 1100, height: 900 },
      deviceScaleFactor: 2,
      locale: 'ja-JP',
      timezoneId: 'Asia/Tokyo',
      colorScheme,
    });
    await context.clock.setFixedTime(new Date('2025-05-16T10:00:00+09:00'));
    const page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
    page.on('console', (m) => {
      if (/Content Security Policy|Refused to/i.test(m.text())) violations.push(m.text());
    });
    await page.goto(fixture!.url);
    await page.waitForSelector('canvas[data-scurve]');
    await page.waitForFunction(() => document.querySelector<HTMLCanvasElement>('canvas[data-scurve]')!.width > 0);
    return { context, page };
  }

  /** Counts canvas pixels within a small distance of a colour. */
  const countColour = (page: Page, rgb: [number, number, number], tolerance = 12) =>
    page.evaluate(
      ([r, g, b, tol]) => {
        const c = document.querySelector<HTMLCanvasElement>('canvas[data-scurve]')!;
        const data = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < data.length; i += 4) {
          if (Math.abs(data[i] - r) <= tol && Math.abs(data[i + 1] - g) <= tol && Math.abs(data[i + 2] - b) <= tol) n++;
        }
        return n;
      },
      [...rgb, tolerance] as const,
    );

  const cornerPixel = (page: Page) =>
    page.evaluate(() => {
      const c = document.querySelector<HTMLCanvasElement>('canvas[data-scurve]')!;
      return [...c.getContext('2d')!.getImageData(2, 2, 1, 1).data.slice(0, 3)];
    });

  it('draws the curves at device resolution and the band when it is switched on', async () => {
    const { context, page } = await open('light');
    const size = await page.evaluate(() => {
      const c = document.querySelector<HTMLCanvasElement>('canvas[data-scurve]')!;
      return { css: parseFloat(c.style.width), pixels: c.width, parent: Math.floor(c.parentElement!.getBoundingClientRect().width) };
    });
    expect(size.css).toBe(size.parent);
    expect(size.pixels).toBe(Math.ceil(size.css * 2));
    expect(await cornerPixel(page)).toEqual([255, 255, 255]);
    expect(await countColour(page, [0x3b, 0x82, 0xf6])).toBeGreaterThan(200);
    expect(await countColour(page, [0xef, 0x44, 0x44])).toBeGreaterThan(100);
    const figures = await page.locator('[data-figure]').allTextContents();
    expect(figures).toHaveLength(3);
    await page.locator('section[data-view="scurve"]').screenshot({ path: join(ARTIFACTS_DIR, 'views-scurve.png') });

    const bandEdge = await countColour(page, [0xd9, 0x77, 0x06], 10);
    await page.getByRole('button', { name: /出来高の帯/ }).click();
    await expect.poll(() => page.getByText('出来高の帯（上＝最早・下＝最遅）').count()).toBe(1);
    await expect.poll(() => countColour(page, [0xd9, 0x77, 0x06], 10)).toBeGreaterThan(bandEdge + 100);
    expect(await page.evaluate(() => localStorage.getItem('plinvoro.scurve.banana'))).toBe('1');
    await page.locator('section[data-view="scurve"]').screenshot({ path: join(ARTIFACTS_DIR, 'views-scurve-band.png') });

    // The choice survives a reload.
    await page.reload();
    await page.waitForSelector('canvas[data-scurve]');
    expect(await page.getByRole('button', { name: /出来高の帯/ }).getAttribute('aria-pressed')).toBe('true');
    await context.close();
  });

  it('highlights the current half month in the table', async () => {
    const { context, page } = await open('light');
    const current = await page.locator('section[data-view="progress"] thead th[data-current]').allTextContents();
    expect(current).toEqual(['5月下']);
    const headers = await page.locator('section[data-view="progress"] thead th').allTextContents();
    expect(headers).toEqual(['区分', '2025/04上', '4月下', '2025/05上', '5月下', '2025/06上', '6月下']);
    // The first column stays put while the table scrolls sideways.
    await page.evaluate(() => (document.querySelector<HTMLElement>('section[data-view="progress"]')!.style.width = '480px'));
    const scroller = page.locator('section[data-view="progress"] table').locator('..');
    const rowLabel = page.locator('section[data-view="progress"] tbody th').first();
    const firstValue = page.locator('section[data-view="progress"] tbody td').first();
    const [labelBefore, valueBefore] = [await rowLabel.boundingBox(), await firstValue.boundingBox()];
    expect(await scroller.evaluate((el) => ((el.scrollLeft = 60), el.scrollLeft))).toBe(60);
    expect((await rowLabel.boundingBox())?.x).toBe(labelBefore?.x);
    expect((await firstValue.boundingBox())?.x).toBeCloseTo(valueBefore!.x - 60, 0);
    await page.locator('section[data-view="progress"]').screenshot({ path: join(ARTIFACTS_DIR, 'views-progress-table-scrolled.png') });
    await page.evaluate(() => (document.querySelector<HTMLElement>('section[data-view="progress"]')!.style.width = ''));
    await page.locator('section[data-view="progress"]').screenshot({ path: join(ARTIFACTS_DIR, 'views-progress-table.png') });
    await context.close();
  });

  it('renders the columns of a wide table near the view, keeping its width, and all of them for printing', async () => {
    const { context, page } = await open('light');
    const wide = page.locator('section[data-view="wide"]');
    const frame = wide.locator('table').locator('..');
    const headers = () => wide.locator('thead th:not(:first-child)').allTextContents();
    const before = await headers();
    expect(before.slice(0, 2)).toEqual(['2025/01上', '1月下']);
    expect(before.length).toBeGreaterThan(12);
    expect(before.length).toBeLessThan(60);
    const width = await frame.evaluate((el) => el.scrollWidth);
    expect(width).toBeGreaterThanOrEqual(110 + 120 * 70);

    await frame.evaluate((el) => (el.scrollLeft = el.scrollWidth));
    await expect.poll(async () => (await headers()).at(-1)).toBe('12月下');
    expect(await frame.evaluate((el) => el.scrollWidth)).toBe(width);
    const lastCells = await wide.locator('tbody tr').evaluateAll((rows) => rows.map((tr) => tr.lastElementChild!.textContent));
    expect(lastCells).toEqual(['0.9%', '0.9%', '100.0%', '100.0%', '0.0%']);
    expect(await wide.locator('tbody th').first().textContent()).toBe('計画 出来高当期');

    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    await expect.poll(async () => (await headers()).length).toBe(120);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    await expect.poll(async () => (await headers()).length).toBeLessThan(60);
    await context.close();
  });

  it('follows the dark colour scheme', async () => {
    const { context, page } = await open('dark');
    expect(await cornerPixel(page)).toEqual([0x1e, 0x29, 0x3b]);
    await page.screenshot({ path: join(ARTIFACTS_DIR, 'views-progress-dark.png'), fullPage: true });
    await context.close();
  });

  it('raised no page error and no policy violation', () => {
    expect(pageErrors).toEqual([]);
    expect(violations).toEqual([]);
  });
});
