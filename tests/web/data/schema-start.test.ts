// Start-up of the database against the real host: schema, seeding, reseeding and the one-off fix.
// Each "page load" re-imports the data layer so that its start state is fresh, as after a reload.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { failedIpcDuring } from '../harness/failedRequests';
import { startHost, type RunningHost } from '../harness/host';
import {
  seedConstructionTypes,
  seedHolidays,
  seedInspections,
  seedProcedureTemplates,
  seedProductivityRates,
  seedWorkCategories,
} from '../../../web/data/seed';
import { SEED_VERSION } from '../../../web/data/seeding';

type DataModule = typeof import('../../../web/data/database');
type SqlModule = typeof import('../../../web/host/sql');

const hosts: RunningHost[] = [];

afterEach(async () => {
  while (hosts.length > 0) await hosts.pop()!.stop();
});

async function newHost(): Promise<RunningHost> {
  const host = await startHost();
  hosts.push(host);
  return host;
}

/** A fresh page on the host: the data layer's module state starts empty. */
async function loadPage(host: RunningHost): Promise<{ data: DataModule; sql: SqlModule }> {
  vi.resetModules();
  const { configureIpc } = await import('../../../web/host/invoke');
  configureIpc(host.baseUrl, host.token);
  return { data: await import('../../../web/data/database'), sql: await import('../../../web/host/sql') };
}

/** Starts a page and returns a raw handle on the same database. */
async function start(host: RunningHost) {
  const page = await loadPage(host);
  const db = await page.data.initDatabase();
  return { ...page, db };
}

async function count(db: InstanceType<SqlModule['Database']>, sql: string, values: unknown[] = []): Promise<number> {
  const rows = await db.select<{ n: number }[]>(sql, values);
  return rows[0].n;
}

async function meta(db: InstanceType<SqlModule['Database']>, key: string): Promise<string | null> {
  const rows = await db.select<{ value: string }[]>('SELECT value FROM _meta WHERE key = $1;', [key]);
  return rows[0]?.value ?? null;
}

const MASTER_COUNTS = {
  m_construction_types: seedConstructionTypes.length,
  m_work_categories: seedWorkCategories.length,
  m_inspections: seedInspections.length,
  m_productivity_rates: seedProductivityRates.length,
  m_procedure_templates: seedProcedureTemplates.length,
  holidays: seedHolidays.length,
};

async function masterCounts(db: InstanceType<SqlModule['Database']>) {
  const out: Record<string, number> = {};
  for (const table of Object.keys(MASTER_COUNTS)) out[table] = await count(db, `SELECT COUNT(*) AS n FROM ${table};`);
  return out;
}

const NOW = '2025-04-01T09:30:00.000Z';

async function insertAsbestosTask(db: InstanceType<SqlModule['Database']>, leadDays: number): Promise<void> {
  await db.executeBatch([
    {
      query: `INSERT INTO projects (id, name, project_type, start_date, created_at, updated_at)
              VALUES ('p1', '現場', 'building', '2025-04-01', $1, $1) ON CONFLICT(id) DO NOTHING;`,
      values: [NOW],
    },
    {
      query: `INSERT INTO project_sections (id, project_id, category_id, sort_order) VALUES ('s1', 'p1', 1111, 1)
              ON CONFLICT(id) DO NOTHING;`,
    },
    {
      query: `INSERT INTO tasks (id, project_id, section_id, name, step_type, required_application, lead_days, sort_order, created_at, updated_at)
              VALUES ('t1', 'p1', 's1', 'アスベスト事前調査結果報告', 'application', 'アスベスト事前調査結果報告', $1, 1, $2, $2)
              ON CONFLICT(id) DO UPDATE SET lead_days = excluded.lead_days;`,
      values: [leadDays, NOW],
    },
  ]);
}

describe('first start on an empty data folder', () => {
  test('creates the schema, seeds every master table and stores the version and the fix marker', async () => {
    const host = await newHost();
    const { data, db } = await start(host);

    expect(await count(db, "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';")).toBe(17);
    const indexes = await db.select<{ name: string }[]>("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;");
    expect(indexes).toHaveLength(15);
    expect(await masterCounts(db)).toEqual(MASTER_COUNTS);

    // Columns that exist only through their ALTER are there on a new database too.
    const sectionColumns = await db.select<{ name: string; dflt_value: string }[]>('PRAGMA table_info(project_sections);');
    expect(sectionColumns.find((c) => c.name === 'pin_print')?.dflt_value).toBe('0');
    const taskColumns = await db.select<{ name: string }[]>('PRAGMA table_info(tasks);');
    expect(taskColumns.map((c) => c.name)).toContain('workers_per_day');

    expect(await meta(db, 'seed_version')).toBe(SEED_VERSION);
    expect(await meta(db, 'sources')).toBe('KR7 / KR7E / KR7M / HY7 / TK8 / SB8 / YKP / YKM / LAW');
    expect(await meta(db, 'law_as_of')).toBe('2026-09-27');
    expect(await meta(db, 'fix_asbestos_report_lead_0')).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 0件$/);
    expect((await db.select<{ journal_mode: string }[]>('PRAGMA journal_mode;'))[0].journal_mode).toBe('wal');
    // The settings hold on the connection that the page's later statements use.
    expect(await db.select('PRAGMA busy_timeout;')).toEqual([{ timeout: 8000 }]);
    expect(await db.select('PRAGMA synchronous;')).toEqual([{ synchronous: 1 }]);
    expect(await db.select('PRAGMA foreign_keys;')).toEqual([{ foreign_keys: 1 }]);

    // Master rows read back with their types: integers, reals, texts and nulls.
    const [rate] = await db.select<Record<string, unknown>[]>('SELECT * FROM m_productivity_rates WHERE id = 3013;');
    expect(rate).toEqual({
      id: 3013, category_id: 1241, condition: '高圧洗浄', rate: 250, unit: '㎡/日', crew_size: 2,
      equipment: '高圧洗浄機 15MPa', source: '当社設定の目安', effective_date: null,
    });
    const steps = await db.select<{ id: number; predecessor_step: number | null }[]>(
      'SELECT id, predecessor_step FROM m_procedure_templates WHERE category_id = 1161 ORDER BY step_order;',
    );
    expect(steps).toEqual([
      { id: 1501, predecessor_step: null },
      { id: 1502, predecessor_step: 1501 },
      { id: 1503, predecessor_step: 1502 },
      { id: 1504, predecessor_step: 1503 },
      { id: 1505, predecessor_step: 1503 },
      { id: 1506, predecessor_step: 1503 },
    ]);
    expect(data.getDatabase()).toBe(db);
  });

  test('concurrent callers share one start; getDatabase fails before it has succeeded', async () => {
    const host = await newHost();
    const { data } = await loadPage(host);
    expect(() => data.getDatabase()).toThrow('Database not initialized. Call initDatabase() first.');
    const first = data.initDatabase();
    const second = data.initDatabase();
    expect(second).toBe(first);
    const [a, b] = await Promise.all([first, second]);
    expect(b).toBe(a);
    expect(await data.initDatabase()).toBe(a);
  });
});

describe('later starts', () => {
  test('neither the first nor a second start sends a request that fails', async () => {
    const host = await newHost();
    expect(await failedIpcDuring(() => start(host))).toEqual([]);
    expect(await failedIpcDuring(() => start(host))).toEqual([]);
  });

  test('a start sends its reads together: the first in three round trips, a later one in four', async () => {
    const host = await newHost();
    // A round trip begins with a request sent while none is under way.
    const roundTrips = async (run: () => Promise<unknown>) => {
      const realFetch = globalThis.fetch;
      let open = 0;
      let rounds = 0;
      let requests = 0;
      globalThis.fetch = async (input, init) => {
        if (open++ === 0) rounds++;
        requests++;
        try {
          return await realFetch(input, init);
        } finally {
          open--;
        }
      };
      try {
        await run();
      } finally {
        globalThis.fetch = realFetch;
      }
      return { rounds, requests };
    };
    expect(await roundTrips(() => start(host))).toEqual({ rounds: 3, requests: 11 });
    expect(await roundTrips(() => start(host))).toEqual({ rounds: 4, requests: 12 });
  });

  test('the same seed version is not reseeded', async () => {
    const host = await newHost();
    const first = await start(host);
    await first.db.execute("UPDATE m_construction_types SET name = '変更済み' WHERE id = 1;");
    await first.db.execute("DELETE FROM holidays WHERE date = '2024-01-01';");

    const { db } = await start(host);
    expect((await db.select<{ name: string }[]>('SELECT name FROM m_construction_types WHERE id = 1;'))[0].name).toBe('変更済み');
    expect(await count(db, 'SELECT COUNT(*) AS n FROM holidays;')).toBe(seedHolidays.length - 1);
  });

  test('another seed version reseeds by key, deletes nothing and keeps what users changed in the rates', async () => {
    const host = await newHost();
    const { db: old } = await start(host);
    await old.executeBatch([
      { query: "UPDATE m_construction_types SET name = '古い名前' WHERE id = 1;" },
      { query: "INSERT INTO m_work_categories (id, parent_id, level, code, name, category, type_id, sort_order) VALUES (1999, 1019, 2, 'B19-09', '旧区分', 'both', 2, 9);" },
      { query: "INSERT INTO holidays (date, name, year) VALUES ('2023-01-01', '元日', 2023);" },
      // user edits of the rate master
      { query: 'UPDATE m_productivity_rates SET rate = 99 WHERE id = 311;' },
      { query: 'DELETE FROM m_productivity_rates WHERE id = 312;' },
      { query: "INSERT INTO m_productivity_rates (category_id, condition, rate, unit) VALUES (1103, '自社の足場', 40, '㎡/日/人');" },
      // rows left by an earlier version under a legacy source: unchanged, and changed by the user
      { query: "UPDATE m_productivity_rates SET source = '自社実績', effective_date = '2024-04-01' WHERE id IN (303, 306);" },
      { query: 'UPDATE m_productivity_rates SET crew_size = 5 WHERE id = 306;' },
      { query: "UPDATE _meta SET value = '13' WHERE key = 'seed_version';" },
    ]);

    const { db } = await start(host);
    expect(await meta(db, 'seed_version')).toBe(SEED_VERSION);
    const name = async (sql: string) => (await db.select<{ name: string }[]>(sql))[0]?.name;
    expect(await name('SELECT name FROM m_construction_types WHERE id = 1;')).toBe('土木一式工事');
    expect(await name('SELECT name FROM m_work_categories WHERE id = 1999;')).toBe('旧区分');
    expect(await name("SELECT name FROM holidays WHERE date = '2023-01-01';")).toBe('元日');

    const rates = new Map(
      (await db.select<{ id: number; rate: number; source: string | null; effective_date: string | null; crew_size: number }[]>(
        'SELECT id, rate, source, effective_date, crew_size FROM m_productivity_rates;',
      )).map((r) => [r.id, r]),
    );
    expect(rates.size).toBe(seedProductivityRates.length + 1); // every built-in row (312 is back) and the user's
    expect(rates.get(311)!.rate).toBe(99);
    expect(rates.get(312)).toMatchObject({ rate: 60, source: '当社設定の目安' });
    expect(rates.get(303)).toMatchObject({ source: '当社設定の目安', effective_date: null });
    expect(rates.get(306)).toMatchObject({ source: '自社実績', effective_date: '2024-04-01', crew_size: 5 });
  });

  test('a reseed over an older template set with dropped and reordered steps succeeds, twice', async () => {
    const host = await newHost();
    const { db: old } = await start(host);
    await old.executeBatch([
      // an older seed: 1161's steps in another order, a step that is gone now, and a row that an
      // earlier reseed had moved aside by a constant (1000000 + its old step 3)
      { query: 'UPDATE m_procedure_templates SET step_order = 100 - step_order WHERE category_id = 1161;' },
      { query: 'UPDATE m_procedure_templates SET step_order = step_order - 93 WHERE category_id = 1161;' },
      { query: "INSERT INTO m_procedure_templates (id, category_id, step_order, step_name, step_type) VALUES (9001, 1161, 7, '旧手順', 'work');" },
      { query: "INSERT INTO m_procedure_templates (id, category_id, step_order, step_name, step_type) VALUES (9002, 1161, 1000003, '旧手順2', 'work');" },
      { query: "UPDATE _meta SET value = '13' WHERE key = 'seed_version';" },
    ]);
    const before = await old.select<{ id: number }[]>('SELECT id FROM m_procedure_templates WHERE category_id = 1161 ORDER BY step_order;');
    expect(before.map((r) => r.id)).toEqual([1506, 1505, 1504, 1503, 1502, 1501, 9001, 9002]);

    const expected = [1501, 1502, 1503, 1504, 1505, 1506, 9002, 9001];
    for (let round = 0; round < 2; round++) {
      const { db } = await start(host);
      const rows = await db.select<{ id: number; step_order: number }[]>(
        'SELECT id, step_order FROM m_procedure_templates WHERE category_id = 1161 ORDER BY step_order;',
      );
      expect(rows.map((r) => r.id)).toEqual(expected);
      expect(rows.slice(0, 6).map((r) => r.step_order)).toEqual([1, 2, 3, 4, 5, 6]);
      expect(await count(db, 'SELECT COUNT(*) AS n FROM m_procedure_templates WHERE id < 9000 AND step_order >= 1000000;')).toBe(0);
      await db.execute("UPDATE _meta SET value = '13' WHERE key = 'seed_version';");
    }
  });

  test('the lead-time fix acts once per database', async () => {
    const host = await newHost();
    const { db: old } = await start(host);
    // A database of an earlier version: the faulty task and no marker yet.
    await insertAsbestosTask(old, 14);
    await old.execute("DELETE FROM _meta WHERE key = 'fix_asbestos_report_lead_0';");

    const { db } = await start(host);
    const [task] = await db.select<{ lead_days: number; updated_at: string }[]>("SELECT lead_days, updated_at FROM tasks WHERE id = 't1';");
    expect(task.lead_days).toBe(0);
    expect(task.updated_at).not.toBe(NOW);
    expect(await meta(db, 'fix_asbestos_report_lead_0')).toMatch(/Z 1件$/);

    // The user sets 14 on purpose: later starts leave it.
    await insertAsbestosTask(db, 14);
    const { db: later } = await start(host);
    expect((await later.select<{ lead_days: number }[]>("SELECT lead_days FROM tasks WHERE id = 't1';"))[0].lead_days).toBe(14);
  });

  test('fixAsbestosReportLead reports the tasks fixed, then nothing', async () => {
    const host = await newHost();
    const { data, db } = await start(host);
    await insertAsbestosTask(db, 14);
    await db.execute("DELETE FROM _meta WHERE key = 'fix_asbestos_report_lead_0';");
    expect(await data.fixAsbestosReportLead(db, () => NOW)).toBe(1);
    expect(await meta(db, 'fix_asbestos_report_lead_0')).toBe(`${NOW} 1件`);
    expect((await db.select<{ updated_at: string }[]>("SELECT updated_at FROM tasks WHERE id = 't1';"))[0].updated_at).toBe(NOW);
    expect(await data.fixAsbestosReportLead(db, () => NOW)).toBeUndefined();
  });
});

describe('databases of earlier versions and failed starts', () => {
  test('missing columns are added and existing rows read their defaults', async () => {
    const host = await newHost();
    const { sql } = await loadPage(host);
    const raw = await sql.Database.load('sqlite:plinvoro.db');
    await raw.executeBatch([
      { query: 'CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, project_type TEXT NOT NULL, start_date TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);' },
      { query: 'CREATE TABLE project_sections (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, category_id INTEGER NOT NULL, sort_order INTEGER NOT NULL);' },
      { query: 'CREATE TABLE tasks (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, section_id TEXT NOT NULL, parent_task_id TEXT, name TEXT NOT NULL, sort_order INTEGER NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);' },
      { query: "INSERT INTO projects VALUES ('p1', '旧', 'building', '2024-01-01', $1, $1);", values: [NOW] },
      { query: "INSERT INTO project_sections VALUES ('s1', 'p1', 1101, 1);" },
      { query: "INSERT INTO tasks VALUES ('t1', 'p1', 's1', NULL, '旧作業', 1, $1, $1);", values: [NOW] },
    ]);

    const { db } = await start(host);
    expect((await db.select("SELECT day_highlight, section_band, emphasis FROM projects WHERE id = 'p1';"))[0]).toEqual({
      day_highlight: null, section_band: null, emphasis: null,
    });
    expect((await db.select("SELECT label, pin_print FROM project_sections WHERE id = 's1';"))[0]).toEqual({ label: null, pin_print: 0 });
    expect((await db.select("SELECT step_type, lead_days, off_days, workers_per_day FROM tasks WHERE id = 't1';"))[0]).toEqual({
      step_type: null, lead_days: 0, off_days: null, workers_per_day: null,
    });
  });

  test('a column another page adds between our look and our batch does not fail the start', async () => {
    const host = await newHost();
    const { sql, data } = await loadPage(host);
    const raw = await sql.Database.load('sqlite:plinvoro.db');
    await raw.execute('CREATE TABLE tasks (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, section_id TEXT NOT NULL, parent_task_id TEXT, name TEXT NOT NULL, sort_order INTEGER NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);');
    // The other page's batch lands right before ours.
    const batch = sql.Database.prototype.executeBatch;
    const spy = vi.spyOn(sql.Database.prototype, 'executeBatch').mockImplementationOnce(async function (this: InstanceType<SqlModule['Database']>, statements) {
      await raw.execute('ALTER TABLE tasks ADD COLUMN off_days TEXT;');
      return batch.call(this, statements);
    });
    const db = await data.initDatabase();
    spy.mockRestore();
    expect(await count(db, "SELECT COUNT(*) AS n FROM pragma_table_info('tasks') WHERE name IN ('off_days', 'workers_per_day');")).toBe(2);
    expect(await meta(db, 'seed_version')).toBe(SEED_VERSION);
  });

  test('an ALTER that fails for another reason than an existing column fails the start, for good', async () => {
    const host = await newHost();
    const { sql, data } = await loadPage(host);
    const raw = await sql.Database.load('sqlite:plinvoro.db');
    await raw.execute('CREATE VIEW tasks AS SELECT 1 AS id;');

    const first = data.initDatabase();
    // The ALTER's own error, not a later statement's.
    await expect(first).rejects.toThrow(/cannot add a column to a view/i);
    const error = await first.catch((e: unknown) => e);
    expect(data.initDatabase()).toBe(first); // no second load
    await expect(data.initDatabase()).rejects.toBe(error);
    expect(() => data.getDatabase()).toThrow('Database not initialized');
    expect(await count(raw, "SELECT COUNT(*) AS n FROM _meta WHERE key = 'seed_version';").catch(() => 0)).toBe(0);
  });

  test('a seed that fails midway leaves no master rows and no stored version', async () => {
    const host = await newHost();
    const { sql, data } = await loadPage(host);
    const raw = await sql.Database.load('sqlite:plinvoro.db');
    // The holiday step (after trades, categories, inspections, rates and templates) fails.
    await raw.execute("CREATE TABLE holidays (date TEXT PRIMARY KEY, name TEXT NOT NULL CHECK (name <> '国民の休日'), year INTEGER NOT NULL);");

    await expect(data.initDatabase()).rejects.toThrow(/CHECK constraint failed/);
    // Schema, seed and version commit together: the file is as it was before the start.
    const tables = await raw.select<{ name: string }[]>("SELECT name FROM sqlite_master WHERE type = 'table';");
    expect(tables.map((t) => t.name)).toEqual(['holidays']);
    expect(await count(raw, 'SELECT COUNT(*) AS n FROM holidays;')).toBe(0);
  });
});
