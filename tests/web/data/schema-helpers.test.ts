import { afterEach, describe, expect, test, vi } from 'vitest';
import { importedLeadDays, isVersionBefore } from '../../../web/data/asbestosLeadFix';
import { newId, nowIso, uuidFromRandomBytes } from '../../../web/data/ids';
import {
  addedColumnOf,
  ALTERED_TABLES,
  createdColumnsOf,
  isAlterStatement,
  SCHEMA_STATEMENTS,
  schemaStatementsFor,
} from '../../../web/data/schema';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('isVersionBefore', () => {
  test.each([
    ['2.97.9', '2.98.0', true],
    ['', '2.98.0', true],
    [null, '2.98.0', true],
    [undefined, '2.98.0', true],
    ['2.98', '2.98.0', false], // missing parts count as 0
    ['2.98.0', '2.98.0', false],
    ['2.100.0', '2.98.0', false], // parts compare as numbers, not as text
    ['2.9.9', '2.98.0', true],
    ['2.98.0-beta', '2.98.0', false], // leading digits of a part count
    ['2.x.5', '2.98.0', true], // a part without digits counts as 0
    ['3', '2.98.0', false],
    ['2.98.0.1', '2.98.0', false],
  ])('%j before %s is %s', (version, reference, expected) => {
    expect(isVersionBefore(version, reference)).toBe(expected);
  });
});

describe('importedLeadDays', () => {
  const asbestos = { step_type: 'application', required_application: 'アスベスト事前調査結果報告', lead_days: 14 };
  test.each([
    ['old file, the faulty 14 days', asbestos, '2.97.9', 0],
    ['file without a version', asbestos, undefined, 0],
    ['file of the fixed version keeps 14', asbestos, '2.98.0', 14],
    ['other lead time stays', { ...asbestos, lead_days: 7 }, '2.50.0', 7],
    ['other application stays', { ...asbestos, required_application: '足場設置届' }, '2.50.0', 14],
    ['a work task stays', { ...asbestos, step_type: 'work' }, '2.50.0', 14],
    ['missing lead days', { step_type: 'work' }, '2.99.0', 0],
    ['lead days not a number', { lead_days: 'abc' }, '2.99.0', 0],
    ['lead days as numeric text', { lead_days: '5' }, '2.99.0', 5],
    ['NaN', { lead_days: Number.NaN }, '2.99.0', 0],
  ])('%s', (_, task, version, expected) => {
    expect(importedLeadDays(task, version)).toBe(expected);
  });
});

describe('ids and timestamps', () => {
  afterEach(() => vi.unstubAllGlobals());

  test('newId gives distinct lower-case version-4 UUIDs', () => {
    const ids = Array.from({ length: 200 }, newId);
    for (const id of ids) expect(id).toMatch(UUID_V4);
    expect(new Set(ids).size).toBe(200);
  });

  test('without randomUUID the id comes from the cryptographic random source, never Math.random', () => {
    const getRandomValues = vi.fn((a: Uint8Array) => a.fill(0xff));
    vi.stubGlobal('crypto', { getRandomValues });
    const random = vi.spyOn(Math, 'random');
    expect(newId()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(getRandomValues).toHaveBeenCalledOnce();
    expect(random).not.toHaveBeenCalled();
  });

  test.each([
    [0x00, '00000000-0000-4000-8000-000000000000'],
    [0xab, 'abababab-abab-4bab-abab-abababababab'],
  ])('version and variant bits are forced (byte %i)', (byte, expected) => {
    expect(uuidFromRandomBytes(new Uint8Array(16).fill(byte))).toBe(expected);
  });

  test('nowIso is UTC with milliseconds', () => {
    vi.useFakeTimers({ now: new Date('2025-04-01T18:30:00.000+09:00') });
    try {
      expect(nowIso()).toBe('2025-04-01T09:30:00.000Z');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('schema statements of a start', () => {
  const alters = (statements: string[]) => statements.filter(isAlterStatement);
  const none = new Set<string>();

  test('createdColumnsOf names the columns and skips table constraints and nested parentheses', () => {
    expect(
      createdColumnsOf(`CREATE TABLE IF NOT EXISTS t (
        id INTEGER PRIMARY KEY,
        parent_id INTEGER REFERENCES t(id),
        amount REAL NOT NULL DEFAULT (1.5),
        code TEXT NOT NULL CHECK (length(code) > 0),
        UNIQUE(parent_id, code),
        PRIMARY KEY (id),
        CONSTRAINT c CHECK (amount > 0)
      );`),
    ).toEqual({ table: 't', columns: ['id', 'parent_id', 'amount', 'code'] });
    expect(createdColumnsOf('CREATE INDEX IF NOT EXISTS i ON t(a);')).toBeNull();
    expect(createdColumnsOf('ALTER TABLE t ADD COLUMN a TEXT;')).toBeNull();
  });

  test.each([
    ['a new database: only the additions its CREATE TABLE texts lack', () => none, [
      'ALTER TABLE project_sections ADD COLUMN pin_print INTEGER NOT NULL DEFAULT 0;',
      'ALTER TABLE tasks ADD COLUMN workers_per_day REAL;',
    ]],
    ['an up-to-date database: none', (table: string) => allColumns(table), []],
    [
      'an older database: the missing ones',
      (table: string) => (table === 'tasks' ? new Set([...allColumns(table)].filter((c) => c !== 'cost' && c !== 'off_days')) : allColumns(table)),
      ['ALTER TABLE tasks ADD COLUMN cost REAL;', 'ALTER TABLE tasks ADD COLUMN off_days TEXT;'],
    ],
  ])('%s', (_, columnsOf, expected) => {
    const statements = schemaStatementsFor(new Map(ALTERED_TABLES.map((table) => [table, columnsOf(table)])));
    expect(alters(statements)).toEqual(expected);
    // Everything else goes, in its order.
    expect(statements.filter((s) => !isAlterStatement(s))).toEqual(SCHEMA_STATEMENTS.filter((s) => !isAlterStatement(s)));
  });

  test('a column list in other letter case counts as the same column', () => {
    const upper = new Map(ALTERED_TABLES.map((table) => [table, new Set([...allColumns(table)].map((c) => c.toUpperCase()))]));
    expect(alters(schemaStatementsFor(upper))).toEqual([]);
  });
});

/** The columns a table has after every statement ran. */
function allColumns(table: string): Set<string> {
  const columns = new Set<string>();
  for (const statement of SCHEMA_STATEMENTS) {
    const created = createdColumnsOf(statement);
    if (created?.table === table) created.columns.forEach((c) => columns.add(c));
    const added = addedColumnOf(statement);
    if (added?.table === table) columns.add(added.column);
  }
  return columns;
}
