// Printing a chart image from the browser: the image laid out by the page's print style rules
// and the paper's CSS page size, printed to PDF by Chromium on A3 and A4. Page size and count
// are read with pdfinfo; the pages are kept as PNGs (pdftoppm) in test-results/e2e/print-pdf-*,
// where the ink is measured: inside the margins, centred between the side margins, filling the
// printable width or height.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';
import { POINTS_PER_MM, firstPageInk, inkInsideMargins, pdfInfo, sideGaps } from './support/pdfPages';

type Window = {
  preparePrint: (kind: string, paper: string) => Promise<{ width: number; height: number }>;
  finishPrint: () => void;
  renderTall: () => Promise<{ width: number; height: number; pngWidth: number; pngHeight: number; inkTop: number; inkBottom: number }>;
};

// The page rule's margins: 5 mm top and bottom, 8 mm left and right.
const MARGIN = { x: 8 * POINTS_PER_MM, y: 5 * POINTS_PER_MM };

describe('printing a chart image to PDF in Chromium', () => {
  let fixture: FixturePage | undefined;
  let browser: Browser;
  let page: Page;
  const pageErrors: string[] = [];

  beforeAll(async () => {
    fixture = await serveFixturePage('print-pdf', [react(), tailwindcss()]);
    browser = await launchChromium();
    const context = await browser.newContext({ locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
    await context.clock.setFixedTime(new Date('2025-05-14T10:00:00+09:00'));
    page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
    await page.goto(fixture.url);
    await page.waitForFunction(() => document.getElementById('status')?.textContent === 'ready');
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
  });

  it.each([
    // kind, paper, width and height of the sheet in points
    ['period', 'A4', 841.89, 595.28],
    ['detailed', 'A3', 1190.55, 841.89],
    ['summary', 'A3', 1190.55, 841.89],
  ])('prints the %s print on one %s landscape sheet', async (kind, paper, width, height) => {
    await page.evaluate(([k, p]) => (window as unknown as Window).preparePrint(k, p), [kind, paper]);
    const pdf = join(ARTIFACTS_DIR, `print-pdf-${kind}-${paper}.pdf`);
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    await page.evaluate(() => (window as unknown as Window).finishPrint());
    const info = pdfInfo(pdf);
    expect(info.pages).toBe(1);
    // Chromium rounds the sheet to whole CSS pixels.
    expect(Math.abs(info.width - width)).toBeLessThan(2);
    expect(Math.abs(info.height - height)).toBeLessThan(2);
    // The ink stays inside the margins and fills the printable width or height.
    const ink = firstPageInk(pdf, join(ARTIFACTS_DIR, `print-pdf-${kind}-${paper}`));
    const { inside, used } = inkInsideMargins(ink, { width: info.width, height: info.height }, MARGIN);
    expect({ ink, inside }).toMatchObject({ inside: true });
    expect(used).toBeGreaterThanOrEqual(0.95);
    const gaps = sideGaps(ink, info);
    expect(Math.abs(gaps.left - gaps.right), JSON.stringify(gaps)).toBeLessThanOrEqual(2);
    // Nothing of the layer is left once printing ended.
    expect(await page.evaluate(() => !!document.querySelector('.a3-print-layer, style[data-print-paper], body.a3-printing'))).toBe(false);
    expect(pageErrors).toEqual([]);
  });

  it('draws a printout of 1,500 rows in bands into one PNG of bounded size', async () => {
    const tall = await page.evaluate(() => (window as unknown as Window).renderTall());
    expect(tall.height).toBeGreaterThan(10000);
    // Wider than the sheet in its proportions, drawn at four device pixels per CSS pixel of A3.
    expect(tall.width / tall.height).toBeCloseTo(420 / 297, 1);
    expect(tall.pngWidth).toBeLessThanOrEqual(4 * 1180 + 1);
    expect(tall.pngHeight).toBe(Math.ceil(tall.height * (tall.pngWidth / tall.width)));
    expect(tall.inkTop).toBeGreaterThan(1000);
    expect(tall.inkBottom).toBeGreaterThan(1000);
    expect(pageErrors).toEqual([]);
  });
});
