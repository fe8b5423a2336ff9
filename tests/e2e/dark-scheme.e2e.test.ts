// The project page's table views under the dark colour scheme: the body text turns light there,
// so a panel that keeps a white background leaves its text unreadable. Every text on the task
// table and on each schedule-basis tab must stand out from the background it is drawn on.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startApp, type AppSession } from './support/app';

/** Texts whose contrast ratio with their own background is below 2:1 (white on white is ~1.1). */
function faintTexts(): string[] {
  const channel = (v: number) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  // Computed colours may be oklch(); a one-pixel canvas turns any of them into sRGB and alpha.
  const pixel = document.createElement('canvas').getContext('2d', { willReadFrequently: true })!;
  const rgba = (css: string) => {
    pixel.clearRect(0, 0, 1, 1);
    pixel.fillStyle = css;
    pixel.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = pixel.getImageData(0, 0, 1, 1).data;
    return [r, g, b, a / 255];
  };
  const luminance = ([r, g, b]: number[]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  /** The element's background as drawn: its own and its ancestors' colours laid over each other. */
  const backgroundOf = (start: Element): number[] => {
    const layers: number[][] = [];
    for (let el: Element | null = start; el; el = el.parentElement) {
      const c = rgba(getComputedStyle(el).backgroundColor);
      const alpha = c[3];
      if (alpha > 0) layers.push([c[0], c[1], c[2], alpha]);
      if (alpha >= 1) break;
    }
    let colour = [255, 255, 255];
    for (const [r, g, b, a] of layers.reverse()) colour = [r, g, b].map((v, i) => v * a + colour[i] * (1 - a));
    return colour;
  };
  const faint: string[] = [];
  const root = document.querySelector('[data-project-page] > div.flex-1.overflow-auto')!;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent!.trim();
    const el = node.parentElement;
    if (!text || !el || el.closest('canvas, svg') || el.getClientRects().length === 0) continue;
    const style = getComputedStyle(el);
    if (style.visibility === 'hidden' || Number(style.opacity) < 0.6) continue;
    const fg = luminance(rgba(style.color));
    const bg = luminance(backgroundOf(el));
    const ratio = (Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05);
    if (ratio < 2) faint.push(`${text.slice(0, 20)} (${ratio.toFixed(2)})`);
  }
  return faint;
}

describe('table views under the dark colour scheme', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startApp({ colorScheme: 'dark' });
    await app.page.getByRole('button', { name: /デモを見る/ }).click();
    await app.page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 30000 });
  }, 60000);
  afterAll(async () => app?.close());

  it('keeps every text of the task table and the schedule-basis tabs readable', async () => {
    const page = app.page;
    const faint: Record<string, string[]> = {};
    await page.getByRole('tab', { name: 'タスク表', exact: true }).click();
    await page.getByRole('columnheader', { name: '作業名' }).first().waitFor();
    faint['タスク表'] = await page.evaluate(faintTexts);

    await page.getByRole('tab', { name: '📐 工期の根拠', exact: true }).click();
    for (const tab of ['概要', '作業ごとの根拠', '週休2日', '人員の山積み', /^基準工程/]) {
      await page.getByRole('tab', { name: tab }).click();
      await page.waitForFunction(() => document.querySelectorAll('section').length > 0);
      faint[String(tab)] = await page.evaluate(faintTexts);
    }
    await app.screenshot('dark-basis');
    expect(faint).toEqual(Object.fromEntries(Object.keys(faint).map((k) => [k, []])));
    expect(app.pageErrors).toEqual([]);
  }, 60000);
});
