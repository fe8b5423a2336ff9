// Seeded mutations of a real project file, imported through the page's code against the real
// host: a refused file writes nothing and says what is wrong, an accepted one leaves a whole
// database with no parent cycle. PLINVORO_FUZZ_FILES and PLINVORO_FUZZ_SEED set the run
// (`make soak` runs thousands).
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { deleteProjectAttachments } from '../../../web/data/attachmentFiles';
import { getDatabase } from '../../../web/data/database';
import { buildProjectFile, insertCheckedProjectFile, projectFileText } from '../../../web/data/projectFile';
import { parseProjectFile } from '../../../web/data/projectFileFormat';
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
    const sections = doc.sections as Doc[];
    if (sections.length > 0) pick(rng, sections).category_id = pick(rng, [1101, 424242, '1101', null, 1.5]);
  },
  (doc, rng) => {
    const files = doc.attachmentFiles as Doc;
    const key = pick(rng, Object.keys(files).concat('x'));
    files[key] = pick(rng, ['QUJD', 'not base64!', '', 7, null]);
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
  let text = JSON.stringify(doc);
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

// Japanese text of the import's own checks, or an engine error that the import passes on.
const CLEAR_MESSAGE = /[\u3040-\u30ff\u4e00-\u9fff]|^error returned from database: /;

describe('mutated project files', () => {
  it(`import ${FILES} files (seed ${SEED}): refusals write nothing, acceptances leave a whole database`, async () => {
    const sample = await createSampleProject({ name: '変異元', photos: 1, photoBytes: 256 });
    const base = projectFileText(await buildProjectFile(sample.project.id));
    const rng = mulberry32(SEED);
    const outcomes = new Map<string, number>();
    for (let n = 0; n < FILES; n++) {
      const text = mutatedText(base, rng);
      const before = await snapshot();
      let projectId: string | null = null;
      try {
        projectId = (await insertCheckedProjectFile(parseProjectFile(text))).projectId;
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
      await deleteProject(projectId);
      await deleteProjectAttachments(projectId);
    }
    console.log([...outcomes].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${v} ${k}`).join('\n'));
    expect(outcomes.get('accepted') ?? 0).toBeGreaterThan(0);
  }, 600_000);
});
