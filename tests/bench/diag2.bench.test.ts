import { test } from 'vitest';
import { startHost } from '../web/harness/host';
import { Database } from '../../web/host/sql';
import { seedMasterStatements } from '../../web/data/seeding';
import { SCHEMA_STATEMENTS } from '../../web/data/schema';
test('diag2', async () => {
  for (let i = 0; i < 5; i++) {
    const host = await startHost();
    const db = await Database.load('sqlite:plinvoro.db');
    await db.execute('PRAGMA journal_mode = WAL;');
    await db.execute('PRAGMA synchronous = NORMAL;');
    const t0 = performance.now();
    await db.executeBatch(SCHEMA_STATEMENTS.filter((s) => !s.startsWith('ALTER')).map((query) => ({ query })));
    const t1 = performance.now();
    await db.executeBatch(seedMasterStatements());
    const t2 = performance.now();
    await db.executeBatch([{ query: 'SELECT 1;' }]);
    const t3 = performance.now();
    console.log('schema', (t1 - t0).toFixed(1), 'seed', (t2 - t1).toFixed(1), 'trivial', (t3 - t2).toFixed(1));
    await host.stop();
  }
});
