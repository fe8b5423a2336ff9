import { test } from 'vitest';
import { launchChromium } from '../e2e/support/app';
import { startHost } from '../web/harness/host';
test('diag', async () => {
  const browser = await launchChromium();
  for (let run = 0; run < 3; run++) {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      const check = () => {
        if (document.querySelector('footer')?.textContent?.includes('データベース準備完了')) {
          requestAnimationFrame(() => ((window as any).footerPainted = performance.timeOrigin + performance.now()));
        } else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
    const page = await context.newPage();
    const t0 = performance.timeOrigin + performance.now();
    const log: string[] = [];
    const now = () => (performance.timeOrigin + performance.now() - t0).toFixed(0);
    page.on('request', (r) => log.push(`${now()} req ${decodeURIComponent(r.url().replace(/.*\//, '')).slice(0, 40)} ${(r.postData() ?? '').slice(0, 60)}`));
    page.on('requestfinished', (r) => log.push(`${now()} done ${decodeURIComponent(r.url().replace(/.*\//, '')).slice(0, 40)}`));
    const host = await startHost();
    log.push(`${now()} host`);
    await page.goto(`${host.baseUrl}/?token=${host.token}#/`);
    log.push(`${now()} goto`);
    const at = (await (await page.waitForFunction(() => (window as any).footerPainted)).jsonValue()) as number;
    log.push(`${(at - t0).toFixed(0)} painted`);
    const nav = await page.evaluate(() => JSON.stringify(performance.getEntriesByType('navigation')[0]));
    if (run === 2) { console.log(log.join('\n')); console.log(nav, performance.timeOrigin); }
    await context.close();
    await host.stop();
  }
  await browser.close();
});
