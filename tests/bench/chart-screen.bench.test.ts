// The chart screen in headless Chromium on the real host: a project of 10,000 tasks in 200
// sections with 10,000 finish-to-start links over three years. Prints each figure next to its
// target; asserts nothing about time.

import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { test } from 'vitest';
import { launchChromium } from '../e2e/support/app';
import { serveFixturePage } from '../e2e/support/fixturePage';
import { startHost } from '../web/harness/host';

type Bench = {
  seed(): Promise<string>;
  load(id: string): Promise<void>;
  show(): Promise<number>;
  hide(): Promise<void>;
  scroll(): Promise<number[]>;
  selection(): Promise<number>;
  drop(): Promise<{ ms: number; stored: number; moved: number }>;
};

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms: number) => ms.toFixed(1).padStart(7) + ' ms';

test('chart screen at 10,000 tasks and 10,000 links', async () => {
  const host = await startHost();
  const fixture = await serveFixturePage('chart-bench', { plugins: [react(), tailwindcss()], ipcHost: host, production: true });
  const browser = await launchChromium();
  try {
    const page = await (await browser.newContext({ viewport: { width: 1600, height: 900 }, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' })).newPage();
    page.setDefaultTimeout(120000);
    await page.goto(fixture.url + '?token=' + host.token);
    await page.waitForSelector('body[data-ready]', { state: 'attached' });
    const call = <K extends keyof Bench>(name: K, ...args: Parameters<Bench[K]>) =>
      page.evaluate(([n, a]) => (window as unknown as { bench: Record<string, (...x: unknown[]) => unknown> }).bench[n as string](...(a as unknown[])), [
        name,
        args,
      ] as const) as ReturnType<Bench[K]>;
    const id = await call('seed');
    await call('load', id);
    const cold = await call('show');
    await call('hide');
    const again: number[] = [];
    for (let i = 0; i < 3; i++) {
      again.push(await call('show'));
      if (i < 2) await call('hide');
    }
    const steps = await call('scroll');
    const selections: number[] = [];
    for (let i = 0; i < 5; i++) selections.push(await call('selection'));
    const drop = await call('drop');
    console.log('chart screen (headless Chromium, 10,000 tasks, 10,000 links):');
    console.log(`  first paint of chart and list     ${fmt(median(again))}   target < 70 ms (median of 3; the session's very first: ${cold.toFixed(1)} ms)`);
    const mean = steps.reduce((a, b) => a + b, 0) / steps.length;
    console.log(`  scroll step work, mean of 30      ${fmt(mean)}   target < 8 ms (median ${median(steps).toFixed(1)} ms, worst ${Math.max(...steps).toFixed(1)} ms)`);
    console.log(`  selection repaint, median of 5    ${fmt(median(selections))}   target < 4 ms`);
    console.log(
      `  drop to repaint (${drop.moved} tasks moved) ${fmt(drop.ms)}   target < 150 ms (store write and reload ${drop.stored.toFixed(1)} ms, chart ${(drop.ms - drop.stored).toFixed(1)} ms)`,
    );
  } finally {
    await browser.close();
    await fixture.close();
    await host.stop();
  }
});
