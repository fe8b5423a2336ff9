// Picture processing in Chromium: the data layer's image scaling, PDF rendering and trimming,
// built as the page is built (worker and character maps as own assets) and served under the
// page's content security policy.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { pdfjsAssets } from '../../tools/vite/pdfjsAssets';
import { makePdf } from './support/pdfFixture';
import { launchChromium } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';


type Described = { type: string; width: number; height: number; decoded: number[]; corner: number[]; centre: number[] };
type Pictures = {
  storePng(w: number, h: number, background: string | null): Promise<Described>;
  renderPdf(bytes: number[]): Promise<Described[]>;
  trimPng(w: number, h: number): Promise<{ width: number; height: number } | null>;
  trimWhite(): Promise<unknown>;
};

describe('attachment pictures in the browser', () => {
  let fixture: FixturePage | undefined;
  let browser: Browser;
  let page: Page;
  const requests: Array<{ url: string; status: number }> = [];
  const violations: string[] = [];

  beforeAll(async () => {
    fixture = await serveFixturePage('attachments', [pdfjsAssets()]);
    browser = await launchChromium();
    page = await browser.newPage();
    page.on('response', (r) => requests.push({ url: new URL(r.url()).pathname, status: r.status() }));
    page.on('console', (m) => {
      if (/Content Security Policy|Refused to/i.test(m.text())) violations.push(m.text());
    });
    await page.goto(fixture.url);
    await page.waitForSelector('body[data-ready="yes"]', { state: 'attached' });
  }, 120000);

  afterAll(async () => {
    await browser?.close();
    await fixture?.close();
  });

  const call = <K extends keyof Pictures>(name: K, ...args: Parameters<Pictures[K]>) =>
    page.evaluate(
      ([n, a]) => ((window as unknown as { pictures: Record<string, (...x: unknown[]) => unknown> }).pictures[n as string](...(a as unknown[]))),
      [name, args] as const,
    ) as ReturnType<Pictures[K]>;

  it('stores a transparent PNG as a JPEG with white behind, scaled to at most 1600 px', async () => {
    const big = await call('storePng', 4000, 3000, null);
    expect(big).toMatchObject({ type: 'image/jpeg', width: 1600, height: 1200, decoded: [1600, 1200] });
    for (const channel of big.corner) expect(channel).toBeGreaterThanOrEqual(245);
    expect(big.centre[0]).toBeGreaterThan(200);
    expect(big.centre[1]).toBeLessThan(60);

    expect(await call('storePng', 1200, 800, '#00ff00')).toMatchObject({ width: 1200, height: 800 });
    expect(await call('storePng', 1601, 10, null)).toMatchObject({ width: 1600, height: 10 });
  });

  it('renders every PDF page in order, Japanese text through the bundled character maps', async () => {
    const pdf = makePdf([
      { width: 595, height: 842, japaneseText: '日本語の図面' },
      { width: 200, height: 100 },
      { width: 534.3, height: 300 },
    ]);
    const pages = await call('renderPdf', Array.from(pdf));
    expect(pages.map((p) => [p.width, p.height])).toEqual([
      [1131, 1600],
      [600, 300],
      [1600, 899],
    ]);
    for (const p of pages) {
      expect(p.type).toBe('image/jpeg');
      for (const channel of p.corner) expect(channel).toBeGreaterThanOrEqual(245);
      for (const channel of p.centre) expect(channel).toBeLessThan(60);
    }
    const cmap = requests.find((r) => r.url === '/pdfjs/cmaps/UniJIS-UCS2-H.bcmap');
    expect(cmap?.status).toBe(200);
    expect(requests.some((r) => /^\/assets\/pdf\.worker.*\.mjs$/.test(r.url) && r.status === 200)).toBe(true);
    expect(violations).toEqual([]);
  });

  it('rejects a file that is no PDF', async () => {
    await expect(call('renderPdf', Array.from(new TextEncoder().encode('not a pdf')))).rejects.toThrow();
  });

  it('trims white margins; a blank picture has nothing to trim', async () => {
    // 400×200 with a red square from (100, 50) to (300, 150) and a 2 px margin; the JPEG's
    // ringing around the square's edges may widen the box by a block at most.
    const trimmed = await call('trimPng', 400, 200);
    expect(trimmed!.width).toBeGreaterThanOrEqual(202);
    expect(trimmed!.width).toBeLessThanOrEqual(220);
    expect(trimmed!.height).toBeGreaterThanOrEqual(102);
    expect(trimmed!.height).toBeLessThanOrEqual(120);
    expect(await call('trimWhite')).toBeNull();
  });
});
