// Opening a project: the store's load of a project of 10,000 tasks and 10,000 links through the
// loopback host, in headless Chromium (the chart benchmark's page and project) and in Node,
// against the sqlite3 shell answering the very same statements as JSON from the same file.
// Prints the figures and their ratio with the target; asserts nothing about time.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { afterAll, beforeAll, test } from 'vitest';
import { initDatabase } from '../../web/data/database';
import { configureIpc } from '../../web/host/invoke';
import { createProjectStore } from '../../web/schedule/projectStore';
import { startHost, type RunningHost } from '../web/harness/host';
import { fmt, median, withBenchPage } from './benchPage';
import { generateProject } from './chainedProject';

let host: RunningHost;
beforeAll(async () => {
  host = await startHost();
}, 120000);
afterAll(async () => host?.stop());

/** The statements one load sends, with their values written in as literals. */
async function loadStatements(load: () => Promise<void>): Promise<string[]> {
  const realFetch = globalThis.fetch;
  const statements: string[] = [];
  globalThis.fetch = async (input, init) => {
    if (String(input).includes('select') && typeof init?.body === 'string') {
      const { query, values } = JSON.parse(init.body) as { query: string; values: unknown[] };
      const literal = (v: unknown) => (typeof v === 'number' ? String(v) : `'${String(v).replaceAll("'", "''")}'`);
      statements.push(query.replace(/\$(\d+)/g, (_, n: string) => literal(values[Number(n) - 1])));
    }
    return realFetch(input, init);
  };
  try {
    await load();
  } finally {
    globalThis.fetch = realFetch;
  }
  return statements;
}

function shellRun(file: string, statements: string[]): number {
  const t0 = performance.now();
  const out = spawnSync('sqlite3', ['-json', '-readonly', file], { input: statements.join('\n'), maxBuffer: 1 << 30 });
  if (out.status !== 0) throw new Error(String(out.stderr));
  return performance.now() - t0;
}

const WARM_RUNS = 3;
const RUNS = 21;

/**
 * Alternating runs of the load and of the shell, after a few untimed ones of each (code, caches
 * and the page's heap warmed); the median ratio and its range. Enough runs that one run slowed
 * by the machine moves neither the median nor the ratio much.
 */
async function compare(load: () => Promise<unknown>, file: string, statements: string[]): Promise<string> {
  for (let i = 0; i < WARM_RUNS; i++) {
    shellRun(file, statements);
    await load();
  }
  const loads: number[] = [];
  const shell: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    shell.push(shellRun(file, statements));
    const t0 = performance.now();
    await load();
    loads.push(performance.now() - t0);
  }
  const ratios = loads.map((l, i) => l / shell[i]).sort((a, b) => a - b);
  const quartile = (q: number) => ratios[Math.round(q * (ratios.length - 1))].toFixed(2);
  return (
    `store load ${fmt(median(loads))}, sqlite3 -json ${fmt(median(shell))}: ratio ${median(ratios).toFixed(2)}   target ≤ 1.5` +
    ` (middle half ${quartile(0.25)}–${quartile(0.75)}, range ${quartile(0)}–${quartile(1)}; ${RUNS} runs, ${statements.length} statements)`
  );
}

test('store load of 10,000 tasks against sqlite3 -json', async () => {
  // In Node first: the data layer keeps its handle, which the page's host has loaded too.
  await initDatabase();
  const { project } = await generateProject('大規模工程', 200, 50, true);
  const store = createProjectStore();
  const statements = await loadStatements(() => store.getState().loadProject(project.id));
  const inNode = await compare(() => store.getState().loadProject(project.id), join(host.dataDir, 'plinvoro.db'), statements);
  await withBenchPage<{ seed(): Promise<string>; load(id: string): Promise<void> }>('chart-bench', { width: 1600, height: 900 }, async (call, pageHost) => {
    const id = await call('seed');
    await call('load', id);
    // The same statements, as this store sends them.
    configureIpc(pageHost.baseUrl, pageHost.token);
    const statements = await loadStatements(() => createProjectStore().getState().loadProject(id));
    const inPage = await compare(() => call('load', id), join(pageHost.dataDir, 'plinvoro.db'), statements);
    console.log('open the project (store load, 10,000 tasks and 10,000 links):');
    console.log(`  in Chromium: ${inPage}`);
    console.log(`  in Node:     ${inNode}`);
  });
});
