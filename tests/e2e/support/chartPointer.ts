// Pointer work on the schedule chart as a user does it: points are given in chart coordinates
// (the main canvas's parent spans the whole chart) and turned into page coordinates.
import type { Page } from 'playwright-core';

/** Page coordinates of a chart point. */
export async function chartPoint(page: Page, x: number, y: number): Promise<[number, number]> {
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas[data-gantt="main"]')!.parentElement!.getBoundingClientRect();
    return { left: r.left, top: r.top };
  });
  return [box.left + x, box.top + y];
}

export interface DragOptions {
  button?: 'left' | 'right';
  steps?: number;
  /** Runs with the button still down at the end point. */
  beforeRelease?: () => Promise<void>;
}

/** Presses at `from`, moves to `to` in steps and releases, all in chart coordinates. */
export async function dragOnChart(page: Page, from: [number, number], to: [number, number], options: DragOptions = {}): Promise<void> {
  const { button = 'left', steps = 8, beforeRelease } = options;
  await page.mouse.move(...(await chartPoint(page, ...from)));
  await page.mouse.down({ button });
  await page.mouse.move(...(await chartPoint(page, ...to)), { steps });
  await beforeRelease?.();
  await page.mouse.up({ button });
}
