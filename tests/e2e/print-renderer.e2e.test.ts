// The chart image renderer in Chromium: a small project rendered in every layout on a page of
// its own under the page's content security policy, with a fixed clock. The PNGs land in
// test-results/e2e/print-renderer-*.png.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';

type Rendered = Record<string, { png: string; width: number; height: number; error?: string }>;

/** Width and height from a PNG's header. */
function pngSize(bytes: Buffer): { width: number; height: number } {
  expect(bytes.subarray(0, 8).toString('hex')).toBe('89504e470d0a1a0a');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe('chart image renderer in the browser', () => {
  let fixture: FixturePage | undefined;
  let browser: Browser;
  let page: Page;
  let images: Rendered;
  const pageErrors: string[] = [];
  const violations: string[] = [];

  beforeAll(async () => {
    fixture = await serveFixturePage('print-renderer');
    browser = await launchChromium();
    const context = await browser.newContext({ locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
    await context.clock.setFixedTime(new Date('2025-05-14T10:00:00+09:00'));
    page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
    page.on('console', (m) => {
      if (/Content Security Policy|Refused to/i.test(m.text())) violations.push(m.text());
    });
    await page.goto(fixture.url);
    await page.waitForFunction(() => document.getElementById('status')?.textContent === 'ready');
    images = await page.evaluate(() => (window as unknown as { renderImages: () => Promise<Rendered> }).renderImages());
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    for (const [name, image] of Object.entries(images)) {
      if (image.png) writeFileSync(join(ARTIFACTS_DIR, `print-renderer-${name}.png`), Buffer.from(image.png, 'base64'));
    }
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
  });

  const photoPixels = (name: string) =>
    page.evaluate(
      ([png]) => (window as unknown as { countPixels: (p: string, c: number[]) => Promise<number> }).countPixels(png, [14, 165, 233]),
      [images[name].png],
    );

  it('renders every layout as a PNG at twice its CSS size, without page errors', () => {
    for (const [name, image] of Object.entries(images)) {
      expect(image.error, name).toBeUndefined();
      const size = pngSize(Buffer.from(image.png, 'base64'));
      expect(size, name).toEqual({ width: Math.ceil(image.width * 2), height: Math.ceil(image.height * 2) });
    }
    expect(pageErrors).toEqual([]);
    expect(violations).toEqual([]);
  });

  it('fills the sheet: A4 for the period print, A3 for the detailed one, A3 width for the summary', () => {
    expect(images.period).toMatchObject({ width: 834, height: 590 });
    expect(images.detailed).toMatchObject({ width: 1180, height: 834 });
    expect(images.summary.width).toBe(1180);
    expect(images.summary.height).toBe(4 * 52 + 44);
    expect(images.normal.width).toBe(240 + 82 * 8 + 80);
  });

  it('draws a photo before the period only in the detailed print', async () => {
    expect(await photoPixels('periodOutside')).toBe(0);
    expect(await photoPixels('detailedOutside')).toBeGreaterThan(100);
    expect(await photoPixels('period')).toBeGreaterThan(100);
  });
});
