// Database start through the loopback host: the first start on an empty data folder (schema and
// the whole seed) and a later start (schema check, seed version read, fix marker read).
// Prints milliseconds; asserts nothing about time. Targets: first < 1000 ms, later < 100 ms.
import { test, vi } from 'vitest';
import { startHost, type RunningHost } from '../web/harness/host';

async function timedStart(host: RunningHost): Promise<number> {
  vi.resetModules(); // a fresh page: the data layer's start state is empty again
  const { configureIpc } = await import('../../web/host/invoke');
  configureIpc(host.baseUrl, host.token);
  const { initDatabase } = await import('../../web/data/database');
  const t0 = performance.now();
  await initDatabase();
  return performance.now() - t0;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(1)} ms`;

test('database start', async () => {
  const firstStarts: number[] = [];
  const laterStarts: number[] = [];
  for (let run = 0; run < 5; run++) {
    const host = await startHost();
    try {
      firstStarts.push(await timedStart(host));
      for (let i = 0; i < 10; i++) laterStarts.push(await timedStart(host));
    } finally {
      await host.stop();
    }
  }
  console.log(
    `data start: first start on an empty data folder median ${ms(median(firstStarts))} (max ${ms(Math.max(...firstStarts))}, target < 1000 ms)`,
  );
  console.log(
    `data start: later start median ${ms(median(laterStarts))} (max ${ms(Math.max(...laterStarts))}, target < 100 ms)`,
  );
});
