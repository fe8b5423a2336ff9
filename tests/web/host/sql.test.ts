// The SQL binding against the real host: binding and reading rules, batches, error texts.
import { existsSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from '../harness/host';
import { BaseDirectory, fsMkdir, fsReadFile } from '../../../web/host/fs';
import { Database } from '../../../web/host/sql';

let host: RunningHost;
let db: Database;

beforeAll(async () => {
  host = await startHost();
  db = await Database.load('sqlite:plinvoro.db');
  await db.execute('CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, r REAL, s TEXT, b BLOB, u TEXT UNIQUE)');
});
afterAll(() => host?.stop());

describe('Database', () => {
  it('answers the handle text on load and creates the file in the data folder', async () => {
    expect(db.path).toBe('sqlite:plinvoro.db');
    expect(existsSync(`${host.dataDir}/plinvoro.db`)).toBe(true);
  });

  it('binds numbers as REAL, other values as JSON text, and "$N" by its number', async () => {
    const result = await db.execute('INSERT INTO t (s, i, r, u) VALUES ($3, $1, $2, $4)', [7, 0.5, 1, true]);
    expect(result).toEqual({ rowsAffected: 1, lastInsertId: 1 });
    await db.execute('INSERT INTO t (s, i) VALUES (?, ?)', [{ a: [1, 'x'] }, null, 'ignored']);
    const rows = await db.select('SELECT i, r, s, u FROM t ORDER BY id');
    expect(rows).toEqual([
      { i: 7, r: 0.5, s: '1.0', u: 'true' },
      { i: null, r: null, s: '{"a":[1,"x"]}', u: null },
    ]);
  });

  it('reads values by storage class, columns in order, the later of two equal names winning', async () => {
    const rows = await db.select<Array<Record<string, unknown>>>(
      "SELECT x'00ff' AS b, 9e999 AS inf, 2 AS id, 'a' AS z, 3 AS id, NULL AS n",
    );
    expect(rows).toEqual([{ b: [0, 255], inf: null, id: 3, z: 'a', n: null }]);
    expect(Object.keys(rows[0])).toEqual(['b', 'inf', 'id', 'z', 'n']);
  });

  it('runs a batch in one transaction, answering one result per statement', async () => {
    const results = await db.executeBatch([
      { query: 'INSERT INTO t (u) VALUES ($1)', values: ['b1'] },
      { query: 'INSERT INTO t (u) VALUES ($1)', values: ['b2'] },
      { query: "UPDATE t SET s = 'batch' WHERE u LIKE 'b%'" },
    ]);
    expect(results).toEqual([
      { rowsAffected: 1, lastInsertId: 3 },
      { rowsAffected: 1, lastInsertId: 4 },
      { rowsAffected: 2, lastInsertId: 4 },
    ]);
    await expect(
      db.executeBatch([
        { query: 'DELETE FROM t WHERE u = $1', values: ['b1'] },
        { query: 'INSERT INTO t (u) VALUES ($1)', values: ['b2'] },
      ]),
    ).rejects.toMatchObject({ kind: 'exists', message: 'error returned from database: (code: 2067) UNIQUE constraint failed: t.u' });
    expect(await db.select("SELECT count(*) AS n FROM t WHERE u LIKE 'b%'")).toEqual([{ n: 2 }]);
  });

  it('rejects with the host error texts', async () => {
    await expect(db.execute('INSERT INTO nowhere VALUES (1)')).rejects.toHaveProperty('message',
      'error returned from database: (code: 1) no such table: nowhere',
    );
    await expect(Database.get('sqlite:other.db').select('SELECT 1')).rejects.toMatchObject({
      kind: 'not-found',
      message: 'database sqlite:other.db not loaded',
    });
    await expect(Database.load('mysql://x')).rejects.toHaveProperty('message', 'invalid connection url: mysql://x');
    await expect(Database.load('sqlite:../x.db')).rejects.toHaveProperty('message', 'invalid connection url: sqlite:../x.db');
    await expect(db.execute('ATTACH $1 AS o', [`${host.root}/o.db`])).rejects.toHaveProperty('message',
      'error returned from database: (code: 23) not authorized',
    );
  });

  it('keeps a closed database registered until it is loaded again', async () => {
    expect(await db.close('sqlite:plinvoro.db')).toBe(true);
    await expect(db.select('SELECT 1')).rejects.toHaveProperty('message', 'attempted to acquire a connection on a closed pool');
    db = await Database.load('sqlite:plinvoro.db');
    expect(await db.select('SELECT count(*) AS n FROM t')).toEqual([{ n: 4 }]);
    // Without a name every database closes.
    expect(await db.close()).toBe(true);
    await expect(db.execute('SELECT 1')).rejects.toHaveProperty('message', 'attempted to acquire a connection on a closed pool');
    db = await Database.load('sqlite:plinvoro.db');
  });

  it('writes a backup with VACUUM INTO inside backups/ and nowhere else', async () => {
    await fsMkdir('backups', { baseDir: BaseDirectory.AppData });
    const backup = `${host.dataDir}/backups/auto-20261217.db`;
    await db.execute('VACUUM INTO $1;', [backup]);
    const bytes = await fsReadFile(backup);
    expect(new TextDecoder().decode(bytes.slice(0, 15))).toBe('SQLite format 3');
    await expect(db.execute('VACUUM INTO $1;', [`${host.dataDir}/copy.db`])).rejects.toHaveProperty('message',
      'error returned from database: (code: 23) authorization denied',
    );
  });
});
