// The project file without a host: reading and checking a file's text and values, the file-name
// rule, base64, and the plan that maps a file's ids onto a new project. Every refusal here
// happens before the host is asked anything.
import { describe, expect, it } from 'vitest';
import { jsonTextProblem } from '../../../web/data/jsonText';
import {
  linkCycleMessage,
  missingValueMessage,
  parentCycleMessage,
  selfLinkMessage,
  unknownSectionMessage,
  wrongKindMessage,
} from '../../../web/data/projectFileChecks';
import { storedDateText, wrongDateMessage } from '../../../web/data/projectFileDates';
import {
  NOT_JSON_MESSAGE,
  NOT_PROJECT_FILE_MESSAGE,
  NOT_UTF8_MESSAGE,
  TOO_DEEP_MESSAGE,
  decodeBase64,
  encodeBase64,
  parseProjectFile,
  projectFileTextOf,
  safeFileName,
  type UntrustedProjectFile,
} from '../../../web/data/projectFileFormat';
import { importName, missingCategoryIds, missingCategoryMessage, planProjectImport } from '../../../web/data/projectFileImport';
import type { SqlStatement } from '../../../web/data/sqlStatements';
import { APP_VERSION } from '../../../web/host/app';
import { mulberry32 } from '../../support/seededRandom';

const base = { format: 'plinvoro-project', formatVersion: 1, appVersion: APP_VERSION, project: { name: 'P' }, sections: [], tasks: [] };
const text = (doc: unknown) => JSON.stringify(doc);

describe('safeFileName', () => {
  it.each([
    ['a/b:c', 'a_b_c'],
    ['\\*?"<>|', '_______'],
    ['工事 (1).x', '工事 (1).x'],
    ['x'.repeat(100), 'x'.repeat(80)],
    // 79 letters then an emoji (a surrogate pair): the cut keeps the pair whole.
    ['a'.repeat(79) + '😀' + 'b', 'a'.repeat(79) + '😀'],
  ])('%s', (name, expected) => {
    expect(safeFileName(name)).toBe(expected);
  });
});

describe('parseProjectFile', () => {
  it.each([
    ['{not json', NOT_JSON_MESSAGE],
    [text([1, 2]), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, format: 'other' }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, project: undefined }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, sections: undefined }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, tasks: {} }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, formatVersion: 2 }), 'このファイルは新しいバージョンの Plinvoro で書き出されています（形式 v2）。アプリを更新してください。'],
    // a newer file is named as such even when the rest no longer has the old shape
    [text({ ...base, formatVersion: 3, dependencies: 'x' }), '（形式 v3）'],
    [text({ ...base, formatVersion: '1' }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, tasks: [null] }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, dependencies: {} }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, attachmentFiles: { 'attachments/a/b.jpg': 12 } }), NOT_PROJECT_FILE_MESSAGE],
    [text({ ...base, attachmentFiles: { 'attachments/a/b.jpg': 'no base64!' } }), NOT_PROJECT_FILE_MESSAGE],
  ])('refuses %s', (input, message) => {
    expect(() => parseProjectFile(input)).toThrow(message);
  });

  it('reads a file without formatVersion as version 0 and fills missing lists', () => {
    const file = parseProjectFile(text({ ...base, formatVersion: undefined, appVersion: undefined }));
    expect(file.appVersion).toBeNull();
    expect(file.dependencies).toEqual([]);
    expect(file.attachmentFiles.size).toBe(0);
  });

  it('keeps a "__proto__" key of the pictures as an ordinary entry', () => {
    const raw = `{"format":"plinvoro-project","project":{"name":"P"},"sections":[],"tasks":[],
      "attachmentFiles":{"__proto__":"QUJD","attachments/x/y.jpg":"QUJD"}}`;
    const file = parseProjectFile(raw);
    expect([...file.attachmentFiles.keys()]).toEqual(['__proto__', 'attachments/x/y.jpg']);
    expect(Object.getPrototypeOf({})).toBe(Object.prototype);
  });
});

describe('base64', () => {
  it('encodes all bytes as one padded run and decodes them back', () => {
    // longer than one chunk of character codes, and not a multiple of three
    const bytes = Uint8Array.from({ length: 40_001 }, (_, i) => (i * 7919) % 256);
    const encoded = encodeBase64(bytes);
    expect(encoded).toBe(Buffer.from(bytes).toString('base64'));
    expect(encoded.slice(0, -2)).not.toContain('=');
    expect(decodeBase64(encoded)).toEqual(bytes);
  });

  it('decodes texts of writers that padded every chunk', () => {
    const a = Uint8Array.from([1, 2, 3, 4]);
    const b = Uint8Array.from([5, 6]);
    const legacy = Buffer.from(a).toString('base64') + Buffer.from(b).toString('base64');
    expect(decodeBase64(legacy)).toEqual(Uint8Array.from([1, 2, 3, 4, 5, 6]));
  });
});

function fileOf(parts: Partial<UntrustedProjectFile>): UntrustedProjectFile {
  return {
    appVersion: APP_VERSION,
    project: { name: 'P', start_date: '2025-04-01' },
    sections: [{ id: 's1', category_id: 1101 }],
    tasks: [],
    dependencies: [],
    inspections: [],
    applications: [],
    attachments: [],
    attachmentFiles: new Map(),
    siteDayRecords: [],
    baselines: [],
    ...parts,
  };
}

function counter(): () => string {
  let n = 0;
  return () => `new-${++n}`;
}

function plan(file: UntrustedProjectFile) {
  return planProjectImport(file, {
    rateIds: new Set([301]),
    inspectionIds: new Set([5]),
    name: 'P',
    now: '2026-01-01T00:00:00.000Z',
    makeId: counter(),
  });
}

/** The values of the statements that insert into a table, keyed by column. */
function inserted(statements: SqlStatement[], table: string): Array<Record<string, unknown>> {
  return statements
    .filter((s) => s.query.startsWith(`INSERT INTO ${table} (`))
    .map((s) => {
      const columns = /\(([^)]*)\)/.exec(s.query)![1].split(', ');
      return Object.fromEntries(columns.map((c, i) => [c, s.values[i]]));
    });
}

describe('planProjectImport', () => {
  it('maps every reference through the new ids and drops what cannot be mapped', () => {
    const file = fileOf({
      sections: [{ id: 's1', category_id: 1101 }],
      tasks: [
        { id: 't1', section_id: 's1', name: 'A', productivity_id: 301 },
        { id: 't2', section_id: 's1', name: 'B', productivity_id: 999, parent_task_id: 't1' },
        { id: 't3', section_id: 's1', name: 'C', parent_task_id: 'elsewhere' },
      ],
      dependencies: [
        { predecessor_id: 't1', successor_id: 't2', lag_days: 2 },
        { predecessor_id: 't1', successor_id: 'gone' },
      ],
      inspections: [
        { task_id: 't2', inspection_id: 5 },
        { task_id: 't2', inspection_id: 77 },
        { task_id: 'gone', inspection_id: 5 },
      ],
      applications: [
        { task_id: 't1', inspection_id: 5 },
        { task_id: 'gone', inspection_id: 5 },
        { task_id: 't1', inspection_id: null },
      ],
      siteDayRecords: [
        { date: '2025-04-02', kind: 'rain', note: 'x' },
        { date: '2025/4/3', kind: 'rain' },
        { date: '2025-04-04', kind: 'storm' },
        { date: '2025-02-30', kind: 'rain' },
      ],
    });
    const result = plan(file);
    const [projectId, sectionId, t1, t2, t3] = ['new-1', 'new-2', 'new-3', 'new-4', 'new-5'];
    expect(result.projectId).toBe(projectId);
    expect(result.droppedRates).toBe(1);
    expect(inserted(result.statements, 'project_sections')).toMatchObject([{ id: sectionId, project_id: projectId, is_active: 1 }]);
    expect(inserted(result.statements, 'tasks').map((t) => [t.id, t.section_id, t.productivity_id, t.parent_task_id])).toEqual([
      [t1, sectionId, 301, null],
      [t2, sectionId, null, null],
      [t3, sectionId, null, null],
    ]);
    const parents = result.statements.filter((s) => s.query.startsWith('UPDATE tasks SET parent_task_id'));
    expect(parents.map((s) => s.values)).toEqual([[t1, t2]]);
    expect(inserted(result.statements, 'task_dependencies')).toMatchObject([
      { predecessor_id: t1, successor_id: t2, dependency_type: 'FS', lag_days: 2, is_hard: 1 },
    ]);
    expect(inserted(result.statements, 'task_inspections')).toMatchObject([{ task_id: t2, inspection_id: 5, status: 'pending' }]);
    expect(inserted(result.statements, 'task_applications')).toMatchObject([
      { task_id: t1, project_id: projectId, status: 'draft' },
      { task_id: null, project_id: projectId },
    ]);
    const siteDays = result.statements.filter((s) => s.query.startsWith('INSERT INTO site_day_records'));
    expect(siteDays.map((s) => s.values.slice(1, 4))).toEqual([['2025-04-02', 'rain', 'x'], ['2025-04-03', 'rain', null]]);
  });

  it('treats inherited names as missing and untrusted keys as plain map keys', () => {
    const file = parseProjectFile(
      `{"format":"plinvoro-project","project":{"name":"P","start_date":"2025-04-01"},
        "sections":[{"id":"__proto__","category_id":1101}],
        "tasks":[{"id":"constructor","section_id":"__proto__","name":"A"},
                 {"id":"t2","section_id":"__proto__","name":"B","parent_task_id":"constructor"},
                 {"id":"t3","section_id":"__proto__","name":"C","parent_task_id":"hasOwnProperty"}],
        "dependencies":[{"predecessor_id":"constructor","successor_id":"t2"},
                        {"predecessor_id":"valueOf","successor_id":"t2"}],
        "attachments":[{"rel_path":"constructor","file_name":"a.jpg"},
                       {"rel_path":"__proto__","file_name":"b.jpg","anchor_date":"2025-04-01","width":1,"height":1}],
        "attachmentFiles":{"__proto__":"QUJD"}}`,
    );
    const result = plan(file);
    const tasks = inserted(result.statements, 'tasks');
    expect(tasks.map((t) => t.section_id)).toEqual(['new-2', 'new-2', 'new-2']);
    expect(result.statements.filter((s) => s.query.startsWith('UPDATE tasks')).map((s) => s.values)).toEqual([['new-3', 'new-4']]);
    expect(inserted(result.statements, 'task_dependencies')).toHaveLength(1);
    // "constructor" has no picture of its own; "__proto__" has one and gets a fresh path.
    expect(result.pictures).toHaveLength(1);
    expect(result.pictures[0].base64).toBe('QUJD');
    expect(inserted(result.statements, 'project_attachments')).toMatchObject([{ file_name: 'b.jpg', rel_path: result.pictures[0].relPath }]);
    expect(result.pictures[0].relPath).toMatch(/^attachments\/new-1\/new-\d+\.jpg$/);
  });

  it('remaps baselines and drops unusable ones; the old asbestos lead time is fixed', () => {
    const snapshot = { v: 1, projectStart: '2025-04-01', contractEnd: null, tasks: [
      { id: 't1', sectionId: 's1', name: 'A' },
      { id: 'old', sectionId: 's1', name: 'Z' },
    ] };
    const file = fileOf({
      appVersion: '2.97.0',
      sections: [{ id: 's1', category_id: 1101 }],
      tasks: [{ id: 't1', section_id: 's1', name: 'アスベスト事前調査結果報告', step_type: 'application',
        required_application: 'アスベスト事前調査結果報告', lead_days: 14 }],
      baselines: [
        { name: 'B', snapshot: JSON.stringify(snapshot), created_at: '2025-01-01T00:00:00.000Z' },
        { name: 'bad', snapshot: '{"v":2}' },
        { name: 'not text', snapshot: { v: 1, tasks: [] } },
      ],
    });
    const result = plan(file);
    expect(inserted(result.statements, 'tasks')[0].lead_days).toBe(0);
    const baselines = inserted(result.statements, 'project_baselines');
    expect(baselines).toHaveLength(1);
    expect(baselines[0].created_at).toBe('2025-01-01T00:00:00.000Z');
    const tasks = JSON.parse(baselines[0].snapshot as string).tasks;
    expect(tasks[0]).toMatchObject({ id: 'new-3', sectionId: 'new-2' });
    expect(tasks[1].id).not.toBe('old');
  });
});

describe('names and categories', () => {
  it.each([
    ['P', undefined, false, 'P'],
    ['P', undefined, true, 'P（取込）'],
    ['P（取込）', undefined, true, 'P（取込）（取込）'],
    ['P', 'Given', true, 'Given'],
  ])('%s given %s, taken %s', (fileName, given, taken, expected) => {
    expect(importName(fileName, given, taken)).toBe(expected);
  });

  it('lists missing categories in section order', () => {
    const file = fileOf({ sections: [{ category_id: 9001 }, { category_id: 1101 }, { category_id: 9002 }] });
    const missing = missingCategoryIds(file, new Set([1101]));
    expect(missingCategoryMessage(missing)).toBe(
      '取込先に無い工種マスタ（category_id: 9001, 9002）が含まれています。アプリを最新版に更新してから取り込んでください。',
    );
  });
});

const task = (id: string, extra: Record<string, unknown> = {}) => ({ id, section_id: 's1', name: id.toUpperCase(), ...extra });

describe('nesting', () => {
  it('refuses a file nested far deeper than any project file before parsing it', () => {
    const deep = `{"format":"plinvoro-project","project":{"name":${'['.repeat(5000)}${']'.repeat(5000)}},"sections":[],"tasks":[]}`;
    expect(() => parseProjectFile(deep)).toThrow(TOO_DEEP_MESSAGE);
    // Brackets inside texts do not count.
    expect(() => parseProjectFile(`{"format":"plinvoro-project","project":{"name":"${'['.repeat(5000)}"},"sections":[],"tasks":[]}`)).not.toThrow();
    // Text that is no JSON is called so, however deep its brackets go.
    expect(() => parseProjectFile('{"a":' + '['.repeat(5000))).toThrow(NOT_JSON_MESSAGE);
    expect(() => parseProjectFile('['.repeat(100) + 'x' + ']'.repeat(100))).toThrow(NOT_JSON_MESSAGE);
  });

  it('judges text as JSON.parse does, without building it', () => {
    const samples = [
      '{}', '[]', ' {"a" : [1, -2.5e3, {"b": null}], "c": "x\\"y\\\\\\u00e9"} ', '"x"', 'true', '[null,false]', '{"a":{"b":{}}}',
      '', ' ', '{', '}', '[}', '{]', '[1,]', '{"a":1,}', '{"a"}', '{1:2}', '[1 2]', '01', '1.', '.5', '-', '1e', 'tru',
      '"\\x"', '"\\u12"', '"a\nb"', '"abc', '[1]x', '{"a":1}{}',
    ];
    for (const text of samples) {
      let parses = true;
      try {
        JSON.parse(text);
      } catch {
        parses = false;
      }
      expect([text, jsonTextProblem(text, 64)]).toEqual([text, parses ? null : 'not-json']);
    }
    expect(jsonTextProblem('['.repeat(64) + ']'.repeat(64), 64)).toBeNull();
    expect(jsonTextProblem('['.repeat(65) + ']'.repeat(65), 64)).toBe('too-deep');
    expect(jsonTextProblem('['.repeat(100_000) + ']'.repeat(99_999), 64)).toBe('not-json');
  });
});

describe('encoding', () => {
  const utf8 = (text: string) => new TextEncoder().encode(text);
  // "{"name":"表"}" as Shift-JIS: the second byte of 表 is a backslash
  const shiftJis = Uint8Array.from([0x7b, 0x22, 0x6e, 0x61, 0x6d, 0x65, 0x22, 0x3a, 0x22, 0x95, 0x5c, 0x22, 0x7d]);
  const random = (n: number) => {
    const rng = mulberry32(7);
    return Uint8Array.from({ length: n }, () => Math.floor(rng() * 256));
  };

  it.each([
    ['a file in another encoding', shiftJis, NOT_UTF8_MESSAGE],
    ['a file in another encoding, with spaces around', Uint8Array.from([0x0a, ...shiftJis, 0x0d, 0x0a]), NOT_UTF8_MESSAGE],
    ['random bytes', random(4 * 1024 * 1024), NOT_JSON_MESSAGE],
    ['a picture', Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46]), NOT_JSON_MESSAGE],
  ])('refuses %s with one message', (_, bytes, message) => {
    expect(() => projectFileTextOf(bytes)).toThrow(message);
  });

  it('reads UTF-8, with or without its leading mark', () => {
    expect(projectFileTextOf(utf8('{"name":"表"}'))).toBe('{"name":"表"}');
    expect(projectFileTextOf(Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8('{"name":"表"}')]))).toBe('{"name":"表"}');
  });
});

describe('dates', () => {
  it.each([
    ['2025-04-01', '2025-04-01'],
    ['2025-4-1', '2025-04-01'],
    ['2026/11/10', '2026-11-10'],
    ['２０２６－１１－２０', '2026-11-20'],
    ['２０２６／１／５', '2026-01-05'],
    [' 2025-04-01 ', '2025-04-01'],
    ['2025.4.1', '2025-04-01'],
    ['2024-02-29', '2024-02-29'],
    ['2025-02-29', null],
    ['2025-13-01', null],
    ['1899-12-31', null],
    ['2201-01-01', null],
    ['270901-11-26', null],
    ['25-4-1', null],
    ['4/1/2025', null],
    ['2025-004-01', null],
    ['2025-04-01T09:00:00+09:00', null],
    ['令和7年4月1日', null],
  ])('%s is stored as %s', (text, stored) => {
    expect(storedDateText(text)).toBe(stored);
  });

  it('stores the variants of every date column padded and blanks as null', () => {
    const result = plan(fileOf({
      project: { name: 'P', start_date: '2025/4/1', planned_end: '' },
      tasks: [task('t1', { planned_start: '2025-4-7', planned_end: '２０２５－０４－１１', actual_start: '  ' })],
      inspections: [{ task_id: 't1', inspection_id: 5, planned_date: '2025/4/9' }],
      applications: [{ inspection_id: 5, deadline: '2025.4.3' }],
    }));
    expect(inserted(result.statements, 'projects')[0]).toMatchObject({ start_date: '2025-04-01', planned_end: null });
    expect(inserted(result.statements, 'tasks')[0]).toMatchObject({ planned_start: '2025-04-07', planned_end: '2025-04-11', actual_start: null });
    expect(inserted(result.statements, 'task_inspections')[0]).toMatchObject({ planned_date: '2025-04-09' });
    expect(inserted(result.statements, 'task_applications')[0]).toMatchObject({ deadline: '2025-04-03' });
  });
});

describe('rows a column cannot take', () => {
  const attachment = { rel_path: 'p', file_name: 'a.jpg', anchor_date: '2025-04-01', width: 10, height: 10 };
  it.each([
    ['an impossible day', { tasks: [task('t1'), task('t2', { planned_end: '2025-02-30' })] },
      wrongDateMessage('作業 2 件目「T2」', 'planned_end', '2025-02-30')],
    ['a year far out of range', { tasks: [task('t1', { actual_end: '270901-11-26' })] },
      wrongDateMessage('作業 1 件目「T1」', 'actual_end', '270901-11-26')],
    ['a date as a number', { project: { name: 'P', start_date: 20250401 } }, wrongDateMessage('プロジェクト', 'start_date', '20250401')],
    ['a deadline that is no date', { applications: [{ inspection_id: 5, deadline: '来週' }] }, wrongDateMessage('申請 1 件目', 'deadline', '来週')],
    ['a project without a start', { project: { name: 'P', start_date: ' ' } }, missingValueMessage('プロジェクト', 'start_date')],
    ['a task in a section the file lacks', { tasks: [task('t1', { section_id: 'gone' })] }, unknownSectionMessage('作業 1 件目「T1」')],
    ['a task without a section', { tasks: [task('t1'), { id: 't2', name: '配筋' }] }, unknownSectionMessage('作業 2 件目「配筋」')],
    ['a task without a name', { tasks: [{ id: 't1', section_id: 's1' }] }, missingValueMessage('作業 1 件目', 'name')],
    ['a baseline without a name', { baselines: [{ snapshot: '{"v":1,"tasks":[]}' }] }, missingValueMessage('ベースライン 1 件目', 'name')],
    ['a picture without its day', { attachments: [{ ...attachment, anchor_date: null }], attachmentFiles: new Map([['p', 'QUJD']]) },
      missingValueMessage('添付写真 1 件目', 'anchor_date')],
    ['a picture without a width', { attachments: [{ ...attachment, width: null }], attachmentFiles: new Map([['p', 'QUJD']]) },
      missingValueMessage('添付写真 1 件目', 'width')],
  ])('refuses %s, naming the row and the column', (_, parts, message) => {
    expect(() => plan(fileOf(parts as Partial<UntrustedProjectFile>))).toThrow(message);
  });

  it('refuses a project without a name unless one is given', () => {
    const file = fileOf({ project: { start_date: '2025-04-01' } });
    const context = { rateIds: new Set<number>(), inspectionIds: new Set<number>(), now: 'N', makeId: counter() };
    expect(() => planProjectImport(file, { ...context, name: importName(null, undefined, false) })).toThrow(missingValueMessage('プロジェクト', 'name'));
    expect(planProjectImport(file, { ...context, name: importName(null, '命名', false) }).name).toBe('命名');
  });
});

describe('value kinds', () => {
  it.each([
    ['a name that is a list', { tasks: [task('t1', { name: ['x'] })] }, wrongKindMessage('作業 1 件目', 'name', 'text', [])],
    ['a start that is true', { tasks: [task('t1'), task('t2', { planned_start: true })] }, wrongKindMessage('作業 2 件目「T2」', 'planned_start', 'text', true)],
    ['a sort order that is a list', { sections: [{ id: 's1', category_id: 1101, sort_order: [1] }] }, wrongKindMessage('工種 1 件目', 'sort_order', 'number', [])],
    ['a flag that is an object', { project: { name: 'P', start_date: '2025-04-01', saturday_work: {} } }, wrongKindMessage('プロジェクト', 'saturday_work', 'number', {})],
    ['a word for a lag', { tasks: [task('t1'), task('t2')], dependencies: [{ predecessor_id: 't1', successor_id: 't2', lag_days: 'two' }] },
      wrongKindMessage('依存関係 1 件目', 'lag_days', 'number', 'two')],
  ])('refuses %s, naming the row and the column', (_, parts, message) => {
    expect(() => plan(fileOf(parts as Partial<UntrustedProjectFile>))).toThrow(message);
  });

  it('names the kinds in Japanese', () => {
    expect(wrongKindMessage('作業 2 件目', 'planned_start', 'text', true)).toBe(
      'プロジェクトファイルの内容が正しくありません：作業 2 件目の planned_start が文字列ではありません（真偽値）',
    );
  });

  it('coerces what other writers plausibly wrote: numbers as text, flags as booleans, counts as digits', () => {
    const result = plan(fileOf({
      project: { name: 'P', start_date: '2025-04-01', saturday_work: true, sunday_work: false },
      tasks: [task('t1', { name: 12, sort_order: '3', progress: 0.5 })],
    }));
    const values = (table: string) => result.statements.find((s) => s.query.startsWith(`INSERT INTO ${table} (`))!;
    const column = (table: string, name: string) => {
      const s = values(table);
      return s.values[/\(([^)]*)\)/.exec(s.query)![1].split(', ').indexOf(name)];
    };
    expect([column('projects', 'saturday_work'), column('projects', 'sunday_work')]).toEqual([1, 0]);
    expect([column('tasks', 'name'), column('tasks', 'sort_order'), column('tasks', 'progress')]).toEqual(['12', 3, 0.5]);
  });
});

describe('task graph', () => {
  it.each([
    ['a task that is its own parent', [task('t1', { parent_task_id: 't1' })], [], parentCycleMessage(['「T1」', '「T1」'])],
    [
      'parents in a ring',
      [task('t0'), task('t1', { parent_task_id: 't3' }), task('t2', { parent_task_id: 't1' }), task('t3', { parent_task_id: 't2' })],
      [],
      parentCycleMessage(['「T1」', '「T3」', '「T2」', '「T1」']),
    ],
    ['a link from a task to itself', [task('t1'), task('t2')], [{ predecessor_id: 't2', successor_id: 't2' }], selfLinkMessage('「T2」')],
    [
      'two tasks linked both ways',
      [task('t1'), task('t2')],
      [{ predecessor_id: 't1', successor_id: 't2' }, { predecessor_id: 't2', successor_id: 't1' }],
      linkCycleMessage(['「T1」', '「T2」', '「T1」']),
    ],
    [
      'links in a ring of three behind a chain',
      [task('t0'), task('t1'), task('t2'), task('t3')],
      [
        { predecessor_id: 't0', successor_id: 't1' },
        { predecessor_id: 't1', successor_id: 't2' },
        { predecessor_id: 't2', successor_id: 't3' },
        { predecessor_id: 't3', successor_id: 't1', dependency_type: 'SS' },
      ],
      linkCycleMessage(['「T1」', '「T2」', '「T3」', '「T1」']),
    ],
    [
      'a long ring of links, named in part',
      Array.from({ length: 8 }, (_, i) => task(`t${i}`)),
      Array.from({ length: 8 }, (_, i) => ({ predecessor_id: `t${i}`, successor_id: `t${(i + 1) % 8}` })),
      linkCycleMessage(['「T0」', '「T1」', '「T2」', '「T3」', '「T4」', '…']),
    ],
  ])('refuses %s', (_, tasks, dependencies, message) => {
    expect(() => plan(fileOf({ tasks, dependencies }))).toThrow(message);
  });

  it('accepts links that branch and join without a loop, and links to tasks outside the file', () => {
    const tasks = [task('t1'), task('t2'), task('t3'), task('t4')];
    const dependencies = [
      { predecessor_id: 't1', successor_id: 't2' },
      { predecessor_id: 't1', successor_id: 't3' },
      { predecessor_id: 't2', successor_id: 't4' },
      { predecessor_id: 't3', successor_id: 't4' },
      { predecessor_id: 't4', successor_id: 'gone' },
      { predecessor_id: 'gone', successor_id: 't1' },
    ];
    expect(inserted(plan(fileOf({ tasks, dependencies })).statements, 'task_dependencies')).toHaveLength(4);
  });

  it('accepts parent chains that end, also at a parent outside the file', () => {
    const tasks = [task('t1'), task('t2', { parent_task_id: 't1' }), task('t3', { parent_task_id: 't2' }), task('t4', { parent_task_id: 'gone' })];
    expect(plan(fileOf({ tasks })).statements.filter((s) => s.query.startsWith('UPDATE tasks SET parent_task_id'))).toHaveLength(2);
  });
});
