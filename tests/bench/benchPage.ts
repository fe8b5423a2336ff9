// A benchmark fixture page in headless Chromium on a real host: the page exposes its timed
// operations as `window.bench`, which `call` runs by name.
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { launchChromium } from '../e2e/support/app';
import { serveFixturePage } from '../e2e/support/fixturePage';
import { startHost, type RunningHost } from '../web/harness/host';

type BenchApi = Record<string, (...args: any[]) => unknown>;
export type BenchCall<B extends BenchApi> = <K extends keyof B>(name: K, ...args: Parameters<B[K]>) => Promise<Awaited<ReturnType<B[K]>>>;

export const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const fmt = (ms: number) => ms.toFixed(1).padStart(7) + ' ms';

export async function withBenchPage<B extends BenchApi>(
  fixture: string,
  viewport: { width: number; height: number },
  run: (call: BenchCall<B>, host: RunningHost) => Promise<void>,
): Promise<void> {
  const host = await startHost();
  const served = await serveFixturePage(fixture, { plugins: [react(), tailwindcss()], ipcHost: host, production: true });
  const browser = await launchChromium();
  try {
    const page = await (await browser.newContext({ viewport, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' })).newPage();
    page.setDefaultTimeout(120000);
    await page.goto(served.url + '?token=' + host.token);
    await page.waitForSelector('body[data-ready]', { state: 'attached' });
    const call = ((name: string, ...args: unknown[]) =>
      page.evaluate(([n, a]) => (window as unknown as { bench: Record<string, (...x: unknown[]) => unknown> }).bench[n](...a), [
        name,
        args,
      ] as const)) as BenchCall<B>;
    await run(call, host);
  } finally {
    await browser.close();
    await served.close();
    await host.stop();
  }
}
