// The chart canvas in Chromium: a small page of its own, built as the page is built and
// served under the page's content security policy, with a fixed clock. Bars are dragged with
// the mouse and the reported dates checked; screenshots land in test-results/e2e.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import react from '@vitejs/plugin-react';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';
import { chartPoint, dragOnChart } from './support/chartPointer';


// Chart from Monday 2025-04-07 at 24 px a day. Rows: 仮設工事 44-72, a 72-106, b 106-140,
// 躯体工事 140-168, c 168-202, d 202-236.
describe('chart canvas in the browser', () => {
  let fixture: FixturePage | undefined;
  let browser: Browser;
  let page: Page;
  const pageErrors: string[] = [];
  const violations: string[] = [];

  beforeAll(async () => {
    fixture = await serveFixturePage('chart-canvas', [react()]);
    browser = await launchChromium();
    const context = await browser.newContext({
      viewport: { width: 1000, height: 480 },
      deviceScaleFactor: 2,
      locale: 'ja-JP',
      timezoneId: 'Asia/Tokyo',
    });
    await context.clock.setFixedTime(new Date('2025-04-16T10:00:00+09:00'));
    page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
    page.on('console', (m) => {
      if (/Content Security Policy|Refused to/i.test(m.text())) violations.push(m.text());
    });
    await page.goto(fixture.url);
    await page.waitForSelector('canvas[data-gantt="main"]');
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
  });

  beforeEach(async () => {
    await page.evaluate(() => {
      (window as unknown as { chartEvents: unknown[] }).chartEvents.length = 0;
    });
  });

  const events = () => page.evaluate(() => (window as unknown as { chartEvents: unknown[][] }).chartEvents);

  const at = (x: number, y: number) => chartPoint(page, x, y);
  const drag = (from: [number, number], to: [number, number], beforeRelease?: () => Promise<void>) =>
    dragOnChart(page, from, to, { steps: 6, beforeRelease });

  const canvasPlace = () =>
    page.evaluate(() => {
      const c = document.querySelector<HTMLCanvasElement>('canvas[data-gantt="main"]')!;
      const header = c.previousElementSibling!.querySelector('canvas')!;
      return {
        left: c.style.left,
        position: c.style.position,
        width: parseFloat(c.style.width),
        pixels: c.width,
        headerLeft: header.style.left,
        headerWidth: parseFloat(header.style.width),
      };
    });

  const nextFrames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

  it('paints only the visible part plus the margin and repaints when a scroll leaves it', async () => {
    // The first paint covers the view alone; the margin follows once the page is idle.
    await page.waitForFunction(() => parseFloat(document.querySelector<HTMLCanvasElement>('canvas[data-gantt="main"]')!.style.width) > 900);
    const first = await canvasPlace();
    expect(first.left).toBe('0px');
    // The margin painted on each side of the view (the engine's own choice).
    const viewWidth = await page.evaluate(() => document.getElementById('scroller')!.clientWidth);
    const margin = (first.width - viewWidth) / 2;
    expect(margin).toBeGreaterThanOrEqual(200);
    expect(first.width).toBeLessThan(viewWidth + 1200); // the chart is over 8,000 px wide
    expect(first.pixels).toBe(Math.ceil(first.width * 2));

    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 200));
    await nextFrames();
    expect((await canvasPlace()).left).toBe('0px');

    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 3000));
    await nextFrames();
    // Scrolling right, three quarters of the growth lie ahead of the view.
    const far = await canvasPlace();
    expect(far.left).toBe(3000 - margin / 2 + 'px');
    expect([far.headerLeft, far.headerWidth]).toEqual([far.left, far.width]);

    // Still inside the painted margin: the canvas stays where it was painted.
    await page.evaluate((x) => (document.getElementById('scroller')!.scrollLeft = x), 3000 + margin / 2);
    await nextFrames();
    expect((await canvasPlace()).left).toBe(far.left);

    // A wider scroller is painted at once, without a scroll.
    await page.evaluate(() => (document.getElementById('scroller')!.style.width = '1500px'));
    await nextFrames();
    expect((await canvasPlace()).width).toBeCloseTo(far.width + 600, 0);
    await page.evaluate(() => (document.getElementById('scroller')!.style.width = '900px'));
    await nextFrames();

    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 0));
    await nextFrames();
    expect((await canvasPlace()).left).toBe('0px');
  });

  it('a scroll that keeps part of the painted region shows the same pixels as painting it whole, header too', async () => {
    // The body canvas and the pinned header's, each shifted by the scroll.
    const pixelsOf = (which: 'main' | 'header') =>
      page.evaluate((w) => {
        const main = document.querySelector<HTMLCanvasElement>('canvas[data-gantt="main"]')!;
        const c = w === 'main' ? main : main.previousElementSibling!.querySelector('canvas')!;
        // The canvas may show a bitmap: read it through a canvas of our own.
        const copy = document.createElement('canvas');
        copy.width = c.width;
        copy.height = c.height;
        const g = copy.getContext('2d')!;
        g.drawImage(c, 0, 0);
        const data = new Uint32Array(g.getImageData(0, 0, c.width, c.height).data.buffer);
        let hash = 2166136261;
        for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
        return { left: c.style.left, top: c.style.top, size: [c.width, c.height], hash };
      }, which);
    const mainPixels = () => pixelsOf('main');
    const print = (on: boolean) => page.evaluate((v) => (window as unknown as { setChartPrint: (on: boolean) => void }).setChartPrint(v), on);
    // From the region at the start to one moved right by a scroll, sharing its pixels.
    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 1100));
    await expect.poll(async () => parseFloat((await mainPixels()).left)).toBeGreaterThan(0);
    const shifted = await mainPixels();
    const header = await pixelsOf('header');
    await print(true);
    await nextFrames();
    await print(false);
    // Painted afresh: the view first, then the margin around it, kept beside the view's pixels.
    await expect.poll(mainPixels).toEqual(shifted);
    expect(await pixelsOf('header')).toEqual(header);
    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 0));
    await nextFrames();
  });

  it('in print mode the whole chart is painted in the flow of the page', async () => {
    await page.evaluate(() => (window as unknown as { setChartPrint: (on: boolean) => void }).setChartPrint(true));
    await nextFrames();
    const printed = await canvasPlace();
    expect(printed).toMatchObject({ position: '', left: '', width: 359 * 24 + 240, pixels: (359 * 24 + 240) * 2 });
    await page.evaluate(() => (window as unknown as { setChartPrint: (on: boolean) => void }).setChartPrint(false));
    await nextFrames();
    expect(await canvasPlace()).toMatchObject({ position: 'absolute', left: '0px' });
  });

  it('dragging a bar reports its new working days; a press without a move is a click', async () => {
    // The card of the hovered bar gives way to the drag.
    await page.mouse.move(...(await at(60, 89)));
    await expect.poll(() => page.getByRole('tooltip').count()).toBe(1);
    await drag([60, 89], [204, 89], async () => {
      expect(await page.getByRole('tooltip').count()).toBe(0);
    });
    expect(await events()).toEqual([['drop', 'a', '2025-04-14', '2025-04-16', 'move']]);

    await page.mouse.click(...(await at(540, 219)));
    expect((await events()).slice(1)).toEqual([['click', 'd']]);
  });

  it('a click on empty space reports its row and day', async () => {
    await page.mouse.click(...(await at(300, 180)));
    expect(await events()).toEqual([['empty', 's2', '2025-04-19']]);
  });

  it('hovering a bar shows its card', async () => {
    await page.mouse.move(...(await at(400, 185)));
    const card = page.getByRole('tooltip');
    await expect.poll(() => card.textContent()).toContain('計画: 2025-04-21 〜 2025-04-25');
    await page.mouse.move(...(await at(300, 300)));
    await expect.poll(() => card.count()).toBe(0);
  });

  it('a marquee selects bars and a selected bar moves the selection', async () => {
    // From the fixture's own bars: a dragged to 04-14 … 04-16 (x 168-240) beside b on
    // 04-14 … 04-18 (x 168-288).
    await page.reload();
    await page.waitForSelector('canvas[data-gantt="main"]');
    await drag([60, 89], [204, 89]);
    await page.evaluate(() => {
      (window as unknown as { chartEvents: unknown[] }).chartEvents.length = 0;
    });
    await drag([150, 75], [300, 130]);
    expect(await events()).toEqual([['selection', ['a', 'b']]]);

    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    await drag([204, 80], [252, 80], async () => {
      await page.screenshot({ path: join(ARTIFACTS_DIR, 'chart-canvas-bulk-drag.png') });
    });
    expect((await events()).slice(1)).toEqual([['bulk', ['a', 'b'], 2]]);
    await page.screenshot({ path: join(ARTIFACTS_DIR, 'chart-canvas-after.png') });
    expect(pageErrors).toEqual([]);
    expect(violations).toEqual([]);
  });

  it('link mode: a click waits for the successor, Escape forgets it, a drag links at once', async () => {
    // c lies on x 336-456, y 170-200; d on x 504-576, y 204-234.
    const setLinkMode = (on: boolean) =>
      page.evaluate((v) => (window as unknown as { setChartLinkMode: (on: boolean) => void }).setChartLinkMode(v), on);
    await setLinkMode(true);
    await page.mouse.click(...(await at(400, 185)));
    await page.keyboard.press('Escape');
    await page.mouse.click(...(await at(540, 219)));
    await page.mouse.click(...(await at(400, 185)));
    expect(await events()).toEqual([['link', 'd', 'c']]);

    await drag([400, 185], [540, 219]);
    expect((await events()).slice(1)).toEqual([['link', 'c', 'd']]);
    await setLinkMode(false);
  });

  it('a gesture held near the scroller’s right edge scrolls the chart until it ends', async () => {
    const start = await at(600, 225);
    const edge = await page.evaluate(() => {
      const s = document.getElementById('scroller')!;
      return s.getBoundingClientRect().left + s.clientLeft + s.clientWidth - 5;
    });
    await page.mouse.move(...start);
    await page.mouse.down();
    await page.mouse.move(edge, start[1], { steps: 4 });
    const scrollLeft = () => page.evaluate(() => document.getElementById('scroller')!.scrollLeft);
    // Auto-scroll advances per animation frame, which a loaded machine delivers slowly.
    await expect.poll(scrollLeft, { timeout: 15_000 }).toBeGreaterThan(1200);
    await page.mouse.up();
    const stopped = await scrollLeft();
    await nextFrames();
    expect(await scrollLeft()).toBe(stopped);
    // The marquee followed the scrolled content: it now spans empty days right of the bars.
    expect((await events()).at(-1)).toEqual(['selection', []]);
    expect((await canvasPlace()).left).not.toBe('0px');
    await page.evaluate(() => (document.getElementById('scroller')!.scrollLeft = 0));
  });
});
