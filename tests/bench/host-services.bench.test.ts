// Host services through the loopback transport: single statements against one batch, a wide
// select, and a large file write. Prints the figures; asserts nothing about time.
import { request, Agent } from 'node:http';
import { afterAll, beforeAll, it } from 'vitest';
import { startHost, type RunningHost } from '../web/harness/host';
import { BaseDirectory, fsWriteFile } from '../../web/host/fs';
import { requestAppVersion } from '../../web/host/app';
import { Database } from '../../web/host/sql';

let host: RunningHost;
let db: Database;

beforeAll(async () => {
  host = await startHost();
  db = await Database.load('sqlite:bench.db');
  await db.execute('PRAGMA journal_mode = WAL;');
  await db.execute('PRAGMA synchronous = NORMAL;');
});
afterAll(() => host?.stop());

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}
const ms = (value: number) => `${value.toFixed(3)} ms`;

it('single execute UPDATEs against one execute_batch', async () => {
  const rows = 10_000;
  await db.execute('CREATE TABLE tasks (id INTEGER PRIMARY KEY, progress REAL, updated_at TEXT)');
  await db.executeBatch(
    Array.from({ length: rows }, (_, i) => ({ query: 'INSERT INTO tasks (id, progress) VALUES ($1, 0)', values: [i + 1] })),
  );
  const update = 'UPDATE tasks SET progress = $1, updated_at = $2 WHERE id = $3;';

  const times: number[] = [];
  const singleStart = performance.now();
  for (let i = 0; i < rows; i++) {
    const start = performance.now();
    await db.execute(update, [0.5, '2026-12-17T00:00:00.000Z', i + 1]);
    times.push(performance.now() - start);
  }
  const singleTotal = performance.now() - singleStart;

  const batchStart = performance.now();
  await db.executeBatch(
    Array.from({ length: rows }, (_, i) => ({ query: update, values: [0.75, '2026-12-17T00:00:01.000Z', i + 1] })),
  );
  const batchTotal = performance.now() - batchStart;

  // The transport's own floor: a command that touches neither disk nor database.
  const floor: number[] = [];
  for (let i = 0; i < 2000; i++) {
    const start = performance.now();
    await requestAppVersion();
    floor.push(performance.now() - start);
  }

  // The same statement over a plain keep-alive HTTP client: the host's share of a round trip,
  // without the cost of Node's fetch.
  const agent = new Agent({ keepAlive: true, maxSockets: 1 });
  const body = JSON.stringify({ db: db.path, query: update, values: [0.25, '2026-12-17T00:00:02.000Z', 1] });
  const post = () =>
    new Promise<void>((resolve, reject) => {
      const req = request(
        `${host.baseUrl}/__ipc/${encodeURIComponent('plugin:sql|execute')}`,
        { method: 'POST', agent, headers: { 'X-Plinvoro-Token': host.token, 'Content-Type': 'application/json' } },
        (res) => {
          res.resume();
          res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`status ${res.statusCode}`))));
        },
      );
      req.on('error', reject);
      req.end(body);
    });
  const plain: number[] = [];
  for (let i = 0; i < 3000; i++) {
    const start = performance.now();
    await post();
    plain.push(performance.now() - start);
  }
  agent.destroy();

  const singlePerRow = singleTotal / rows;
  const batchPerRow = batchTotal / rows;
  console.log(
    [
      `host services: ${rows} single execute UPDATEs: total ${ms(singleTotal)}, median ${ms(median(times))}, ` +
        `p95 ${ms(percentile(times, 0.95))} per round trip`,
      `host services: transport floor (plugin:app|version): median ${ms(median(floor))}`,
      `host services: the same UPDATE over a plain keep-alive client: median ${ms(median(plain))}, ` +
        `p95 ${ms(percentile(plain, 0.95))}`,
      `host services: ${rows} UPDATEs in one execute_batch: total ${ms(batchTotal)}, ${ms(batchPerRow)} per row`,
      `host services: batch is ${(singlePerRow / batchPerRow).toFixed(1)}x faster per row than single statements`,
    ].join('\n'),
  );
});

it('select of 5,000 rows x 35 columns end to end', async () => {
  const columns = Array.from({ length: 35 }, (_, i) => `c${i}`);
  await db.execute(
    `CREATE TABLE wide (${columns.map((c, i) => `${c} ${i % 3 === 0 ? 'INTEGER' : i % 3 === 1 ? 'REAL' : 'TEXT'}`).join(', ')})`,
  );
  const insert = `INSERT INTO wide VALUES (${columns.map((_, i) => `$${i + 1}`).join(', ')})`;
  await db.executeBatch(
    Array.from({ length: 5000 }, (_, row) => ({
      query: insert,
      values: columns.map((_, i) => (i % 3 === 2 ? `値${row}-${i} 工程表` : row * 1.25 + i)),
    })),
  );
  const times: number[] = [];
  let count = 0;
  for (let run = 0; run < 15; run++) {
    const start = performance.now();
    const rows = await db.select<unknown[]>('SELECT * FROM wide');
    times.push(performance.now() - start);
    count = rows.length;
  }
  console.log(
    `host services: select of ${count} rows x ${columns.length} columns: median ${ms(median(times))}, ` +
      `best ${ms(Math.min(...times))} (15 runs)`,
  );
});

it('write_file of 50 MB', async () => {
  const bytes = new Uint8Array(50 * 1024 * 1024);
  for (let i = 0; i < bytes.length; i += 4096) bytes[i] = i & 0xff;
  const times: number[] = [];
  for (let run = 0; run < 3; run++) {
    const start = performance.now();
    await fsWriteFile('bench-50mb.bin', bytes, { baseDir: BaseDirectory.AppData });
    times.push(performance.now() - start);
  }
  console.log(`host services: write_file of 50 MB: median ${ms(median(times))} (3 runs, flushed to disk)`);
});
