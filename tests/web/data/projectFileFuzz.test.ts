// Seeded mutations of a real project file, imported through the page's code against the real
// host: a refused file writes nothing and says what is wrong in Japanese, an accepted one leaves
// a whole database with no parent cycle, no loop of links, only real "YYYY-MM-DD" dates, every
// planned pair whole and in order, and came with no number too large to be one.
// PLINVORO_FUZZ_FILES and PLINVORO_FUZZ_SEED set the run (`make soak` runs thousands).
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { deleteProjectAttachments } from '../../../web/data/attachmentFiles';
import { getDatabase } from '../../../web/data/database';
import { buildProjectFile, insertCheckedProjectFile, projectFileText } from '../../../web/data/projectFile';
import { parseProjectFile, projectFileTextOf, type FileRow, type UntrustedProjectFile } from '../../../web/data/projectFileFormat';
import { TASK_COLUMNS } from '../../../web/data/taskColumns';
import { isDateInEntryRange } from '../../../web/rules';
import { deleteProject } from '../../../web/data/projects';
import { countRows, createSampleProject, useDialogHost } from './projectFileFixture';
import { mulberry32 } from '../../support/seededRandom';

const FILES = Number(process.env.PLINVORO_FUZZ_FILES ?? 300);
const SEED = Number(process.env.PLINVORO_FUZZ_SEED ?? 20261217);
const { host } = useDialogHost();

type Doc = Record<string, unknown>;
type Rng = () => number;

const pick = <T,>(rng: Rng, items: readonly T[]): T => items[Math.floor(rng() * items.length)];
const nested = (depth: number): unknown => (depth === 0 ? 1 : [nested(depth - 1)]);

const HOSTILE_VALUES: readonly unknown[] = [
  null, true, false, 0, -1, 1.5, 1e308, '', ' ', 'x', '\ud800', '\udc00x', '2025-13-45', '1101', '3',
  [], ['x'], {}, { a: 1 }, nested(10), nested(100), '__proto__', 'constructor', "'); DROP TABLE tasks; --",
];
// Dates as other tools and hand edits write them: variants with one reading, and no dates at all.
const DATE_VALUES: readonly unknown[] = [
  '2025-4-1', '2026/11/10', '２０２６－１１－２０', ' 2025-04-01 ', '2025.4.1', '', '2025-02-30', '1899-12-31',
  '2201-01-01', '270901-11-26', '2025-04-01T09:00:00+09:00', '令和7年4月1日', 20250401,
];
const DATE_COLUMNS: Record<string, readonly string[]> = {
  project: ['start_date', 'planned_end', 'actual_end'],
  tasks: ['planned_start', 'planned_end', 'actual_start', 'actual_end'],
  inspections: ['planned_date', 'actual_date'],
  applications: ['submit_date', 'approval_date', 'deadline'],
  attachments: ['anchor_date'],
  siteDayRecords: ['date'],
};
// Columns that hold numbers, where JSON's 1e999 (Infinity) may land.
const NUMBER_COLUMNS: Record<string, readonly string[]> = {
  project: ['public_works', 'saturday_work', 'sunday_work', 'holiday_work'],
  sections: ['category_id', 'sort_order', 'pin_print'],
  tasks: TASK_COLUMNS.filter((c) => c.kind !== 'text').map((c) => c.name),
  dependencies: ['lag_days', 'is_hard'],
  attachments: ['dx', 'y', 'width', 'height', 'z_order'],
};
// Stands in the document for a number no JSON writer of this app makes; written out as 1e999.
const TOO_LARGE = '\u0000too-large';
const LISTS = ['sections', 'tasks', 'dependencies', 'inspections', 'applications', 'attachments', 'siteDayRecords', 'baselines'];

function randomRow(doc: Doc, rng: Rng): Doc | null {
  const key = pick(rng, ['project', ...LISTS]);
  const value = doc[key];
  if (key === 'project') return typeof value === 'object' && value !== null ? (value as Doc) : null;
  if (!Array.isArray(value) || value.length === 0) return null;
  const row = pick(rng, value);
  return typeof row === 'object' && row !== null ? (row as Doc) : null;
}

function taskIds(doc: Doc): unknown[] {
  return Array.isArray(doc.tasks) ? doc.tasks.map((t) => (t as Doc)?.id) : [];
}

const MUTATIONS: ReadonlyArray<(doc: Doc, rng: Rng) => void> = [
  (doc, rng) => {
    const row = randomRow(doc, rng);
    if (row) row[pick(rng, Object.keys(row).concat('name', 'id'))] = pick(rng, HOSTILE_VALUES);
  },
  (doc, rng) => {
    const row = randomRow(doc, rng);
    if (row) delete row[pick(rng, Object.keys(row).concat('x'))];
  },
  (doc, rng) => {
    const tasks = doc.tasks as Doc[];
    if (tasks.length > 0) pick(rng, tasks).parent_task_id = pick(rng, taskIds(doc));
  },
  (doc, rng) => {
    const links = doc.dependencies as Doc[];
    if (links.length === 0) return;
    const link = pick(rng, links);
    if (rng() < 0.5) link.successor_id = link.predecessor_id;
    else link.predecessor_id = pick(rng, taskIds(doc));
  },
  (doc, rng) => {
    const list = doc[pick(rng, LISTS)];
    if (!Array.isArray(list) || list.length === 0) return;
    if (rng() < 0.5) list.push(structuredClone(pick(rng, list)));
    else list.splice(Math.floor(rng() * list.length), 1);
  },
  (doc, rng) => {
    const tasks = doc.tasks as Doc[];
    if (tasks.length > 0) pick(rng, tasks).section_id = pick(rng, ['gone', ...(doc.sections as Doc[]).map((s) => s.id)]);
  },
  (doc, rng) => {
    const key = pick(rng, Object.keys(DATE_COLUMNS));
    const row = key === 'project' ? (doc.project as Doc) : pick(rng, doc[key] as Doc[]);
    if (row) row[pick(rng, DATE_COLUMNS[key])] = pick(rng, DATE_VALUES);
  },
  (doc, rng) => {
    // a link back against one of the file's links: a loop of two, or longer through others
    const links = doc.dependencies as Doc[];
    if (links.length === 0) return;
    const link = pick(rng, links);
    const from = rng() < 0.5 ? link.successor_id : pick(rng, taskIds(doc));
    links.push({ ...link, id: `back-${links.length}`, predecessor_id: from, successor_id: link.predecessor_id });
  },
  (doc, rng) => {
    const sections = doc.sections as Doc[];
    if (sections.length > 0) pick(rng, sections).category_id = pick(rng, [1101, 424242, '1101', null, 1.5]);
  },
  (doc, rng) => {
    const files = doc.attachmentFiles as Doc;
    const key = pick(rng, Object.keys(files).concat('x'));
    files[key] = pick(rng, ['QUJD', 'not base64!', '', 7, null]);
  },
  (doc, rng) => {
    const key = pick(rng, Object.keys(NUMBER_COLUMNS));
    const row = key === 'project' ? (doc.project as Doc) : pick(rng, doc[key] as Doc[]);
    if (row) row[pick(rng, NUMBER_COLUMNS[key])] = rng() < 0.8 ? TOO_LARGE : '9'.repeat(400);
  },
  (doc, rng) => {
    // a planned pair cut in half or turned around
    const task = pick(rng, doc.tasks as Doc[]);
    if (!task) return;
    if (rng() < 0.5) delete task[pick(rng, ['planned_start', 'planned_end'])];
    else [task.planned_start, task.planned_end] = [task.planned_end, task.planned_start];
  },
  (doc, rng) => {
    doc[pick(rng, ['format', 'formatVersion', 'project', 'sections', 'tasks', 'dependencies', 'attachmentFiles'])] =
      pick(rng, HOSTILE_VALUES);
  },
];

/** One mutated file: a few changes to the document, and now and then damage to its text. */
function mutatedText(base: string, rng: Rng): string {
  const doc = JSON.parse(base) as Doc;
  const changes = 1 + Math.floor(rng() * 3);
  for (let i = 0; i < changes; i++) {
    try {
      pick(rng, MUTATIONS)(doc, rng);
    } catch {
      // an earlier change took away the shape this one works on
    }
  }
  let text = JSON.stringify(doc).replaceAll(JSON.stringify(TOO_LARGE), () => (rng() < 0.5 ? '1e999' : '-1e999'));
  const damage = rng();
  if (damage < 0.08) text = text.slice(0, Math.floor(rng() * text.length));
  else if (damage < 0.16) {
    const at = Math.floor(rng() * text.length);
    text = text.slice(0, at) + pick(rng, ['{', '}', '[', ']', '"', ',', ':', '0', '\\', '\ud800']) + text.slice(at + 1);
  }
  return text;
}

const TABLES = ['projects', 'project_sections', 'tasks', 'task_dependencies', 'task_inspections', 'task_applications',
  'project_attachments', 'site_day_records', 'project_baselines'];

async function snapshot(): Promise<unknown> {
  const counts = [];
  for (const table of TABLES) counts.push(await countRows(table));
  const folder = join(host().dataDir, 'attachments');
  return { counts, folders: existsSync(folder) ? readdirSync(folder).sort() : [] };
}

/** Bytes of the text, now and then saved in another encoding or damaged by a stray byte. */
function mutatedBytes(text: string, rng: Rng): Uint8Array {
  const bytes = new TextEncoder().encode(text);
  const damage = rng();
  if (damage >= 0.1) return bytes;
  const at = Math.floor(rng() * bytes.length);
  // a lone high byte, or a Shift-JIS pair whose second byte is a backslash ("表")
  const stray = damage < 0.05 ? [0xff] : [0x95, 0x5c];
  return Uint8Array.from([...bytes.subarray(0, at), ...stray, ...bytes.subarray(at)]);
}

/** A task of the project that its links lead back to, or null. */
async function linkCycle(projectId: string): Promise<string | null> {
  const links = await getDatabase().select<Array<{ predecessor_id: string; successor_id: string }>>(
    `SELECT d.predecessor_id, d.successor_id FROM task_dependencies d JOIN tasks t ON t.id = d.predecessor_id
      WHERE t.project_id = $1;`, [projectId]);
  // Tasks without incoming links are taken away until none is left; what stays lies on a cycle.
  const incoming = new Map<string, number>();
  for (const l of links) {
    incoming.set(l.successor_id, (incoming.get(l.successor_id) ?? 0) + 1);
    if (!incoming.has(l.predecessor_id)) incoming.set(l.predecessor_id, 0);
  }
  const free = [...incoming].filter(([, n]) => n === 0).map(([id]) => id);
  while (free.length > 0) {
    const id = free.pop()!;
    incoming.delete(id);
    for (const l of links) {
      if (l.predecessor_id !== id) continue;
      const n = incoming.get(l.successor_id)! - 1;
      incoming.set(l.successor_id, n);
      if (n === 0) free.push(l.successor_id);
    }
  }
  return incoming.size > 0 ? [...incoming.keys()][0] : null;
}

/** Every date the import stored for the project that is no real "YYYY-MM-DD" from 1900 to 2200. */
async function badDates(projectId: string): Promise<unknown[]> {
  const rows = await getDatabase().select<Array<{ d: unknown }>>(
    `SELECT start_date AS d FROM projects WHERE id = $1 UNION ALL SELECT planned_end FROM projects WHERE id = $1
     UNION ALL SELECT actual_end FROM projects WHERE id = $1
     UNION ALL SELECT planned_start FROM tasks WHERE project_id = $1 UNION ALL SELECT planned_end FROM tasks WHERE project_id = $1
     UNION ALL SELECT actual_start FROM tasks WHERE project_id = $1 UNION ALL SELECT actual_end FROM tasks WHERE project_id = $1
     UNION ALL SELECT planned_date FROM task_inspections WHERE task_id IN (SELECT id FROM tasks WHERE project_id = $1)
     UNION ALL SELECT actual_date FROM task_inspections WHERE task_id IN (SELECT id FROM tasks WHERE project_id = $1)
     UNION ALL SELECT submit_date FROM task_applications WHERE project_id = $1
     UNION ALL SELECT approval_date FROM task_applications WHERE project_id = $1
     UNION ALL SELECT deadline FROM task_applications WHERE project_id = $1
     UNION ALL SELECT anchor_date FROM project_attachments WHERE project_id = $1
     UNION ALL SELECT date FROM site_day_records WHERE project_id = $1;`,
    [projectId],
  );
  return rows.map((r) => r.d).filter((d) => d !== null && !(typeof d === 'string' && isDateInEntryRange(d)));
}

/** Tasks of the project with one planned date only, or whose planned end is before its start. */
async function unevenPlannedPairs(projectId: string): Promise<unknown[]> {
  return getDatabase().select(
    `SELECT name, planned_start, planned_end FROM tasks WHERE project_id = $1
      AND ((planned_start IS NULL) <> (planned_end IS NULL) OR planned_end < planned_start);`,
    [projectId],
  );
}

/**
 * Values of the rows an accepted file writes whole (project, sections, tasks) that are numbers
 * too large to be one: stored, they would read back as nothing.
 */
function tooLargeNumbers(file: UntrustedProjectFile): string[] {
  const found: string[] = [];
  const scan = (label: string, row: FileRow) => {
    for (const [column, value] of Object.entries(row)) {
      const number = typeof value === 'string' && /^\d{309,}$/.test(value) ? Number(value) : value;
      if (typeof number === 'number' && !Number.isFinite(number)) found.push(`${label}.${column}`);
    }
  };
  scan('project', file.project);
  file.sections.forEach((row) => scan('sections', row));
  file.tasks.forEach((row) => scan('tasks', row));
  return found;
}

/** The first task of the project whose parent chain never ends, or null. */
async function parentCycle(projectId: string): Promise<string | null> {
  const rows = await getDatabase().select<Array<{ id: string; parent_task_id: string | null }>>(
    'SELECT id, parent_task_id FROM tasks WHERE project_id = $1;', [projectId]);
  const parent = new Map(rows.map((r) => [r.id, r.parent_task_id]));
  for (const start of parent.keys()) {
    let id: string | null | undefined = start;
    for (let steps = 0; id; steps++) {
      if (steps > parent.size) return start;
      id = parent.get(id);
    }
  }
  return null;
}

// Every refusal is the import's own Japanese text; no engine error reaches the user.
const CLEAR_MESSAGE = /^(?:ファイルを解析できません|Plinvoro のプロジェクトファイルではありません|このファイルは新しいバージョン|取込先に無い工種マスタ|プロジェクトファイル[のに])/;

describe('mutated project files', () => {
  it(`import ${FILES} files (seed ${SEED}): refusals write nothing, acceptances leave a whole database`, async () => {
    const sample = await createSampleProject({ name: '変異元', photos: 1, photoBytes: 256 });
    const base = projectFileText(await buildProjectFile(sample.project.id));
    const rng = mulberry32(SEED);
    const outcomes = new Map<string, number>();
    for (let n = 0; n < FILES; n++) {
      const bytes = mutatedBytes(mutatedText(base, rng), rng);
      const before = await snapshot();
      let projectId: string | null = null;
      let file: UntrustedProjectFile | null = null;
      try {
        file = parseProjectFile(projectFileTextOf(bytes));
        projectId = (await insertCheckedProjectFile(file)).projectId;
      } catch (error) {
        const message = error instanceof Error ? error.message : String(error);
        expect(message, `file ${n}`).toMatch(CLEAR_MESSAGE);
        expect(await snapshot(), `file ${n}: ${message}`).toEqual(before);
        const kind = message.replace(/「[^」]*」/g, '「…」').replace(/[（(].*$|：.*$/, '');
        outcomes.set(kind, (outcomes.get(kind) ?? 0) + 1);
        continue;
      }
      outcomes.set('accepted', (outcomes.get('accepted') ?? 0) + 1);
      const db = getDatabase();
      expect(await db.select('PRAGMA integrity_check;'), `file ${n}`).toEqual([{ integrity_check: 'ok' }]);
      expect(await db.select('PRAGMA foreign_key_check;'), `file ${n}`).toEqual([]);
      expect(await parentCycle(projectId), `file ${n}`).toBeNull();
      expect(await linkCycle(projectId), `file ${n}`).toBeNull();
      expect(await badDates(projectId), `file ${n}`).toEqual([]);
      expect(await unevenPlannedPairs(projectId), `file ${n}`).toEqual([]);
      expect(tooLargeNumbers(file!), `file ${n}`).toEqual([]);
      await deleteProject(projectId);
      await deleteProjectAttachments(projectId);
    }
    console.log([...outcomes].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${v} ${k}`).join('\n'));
    expect(outcomes.get('accepted') ?? 0).toBeGreaterThan(0);
  }, 600_000);
});
