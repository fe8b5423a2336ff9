// The first start of the served application in headless Chromium: from spawning the host on an
// empty data folder to the painted frame that shows the shell's footer "データベース準備完了".
// The browser is running before the clock starts (a window's web view is part of the host, a
// browser is not). Prints the figures with the target; asserts nothing about time.
import { test } from 'vitest';
import { launchChromium } from '../e2e/support/app';
import { startHost } from '../web/harness/host';
import { fmt, median } from './benchPage';

const FOOTER = 'データベース準備完了';

test('first start, served: spawn to the painted footer', async () => {
  const browser = await launchChromium();
  const total: number[] = [];
  const hostReady: number[] = [];
  const calls: number[] = [];
  try {
    for (let run = 0; run < 7; run++) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
      // The page reports the wall time of the first frame painted after the footer showed on its
      // console: a polling predicate would run the driver's own script in the page, on its main
      // thread, in the middle of the start being measured.
      await context.addInitScript((text: string) => {
        const check = () => {
          if (document.querySelector('footer')?.textContent?.includes(text)) {
            requestAnimationFrame(() => console.debug(`footer-painted ${performance.timeOrigin + performance.now()}`));
          } else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }, FOOTER);
      const page = await context.newPage();
      let ipc = 0;
      page.on('request', (request) => {
        if (request.url().includes('/__ipc/')) ipc++;
      });
      const t0 = performance.timeOrigin + performance.now();
      const host = await startHost();
      try {
        hostReady.push(performance.timeOrigin + performance.now() - t0);
        const painted = page.waitForEvent('console', { predicate: (message) => message.text().startsWith('footer-painted '), timeout: 60000 });
        await page.goto(`${host.baseUrl}/?token=${host.token}#/`);
        const at = Number((await painted).text().split(' ')[1]);
        // The first run warms the page's files in the disk cache; it is not counted.
        if (run > 0) {
          total.push(at - t0);
          calls.push(ipc);
        }
      } finally {
        await context.close();
        await host.stop();
      }
    }
  } finally {
    await browser.close();
  }
  console.log('first start, served (headless Chromium, empty data folder):');
  console.log(
    `  spawn to painted "${FOOTER}"   ${fmt(median(total))}   target < 300 ms (range ${Math.min(...total).toFixed(0)}–${Math.max(...total).toFixed(0)} ms;` +
      ` host serving after ${median(hostReady).toFixed(0)} ms; ${median(calls)} IPC requests until then)`,
  );
});
