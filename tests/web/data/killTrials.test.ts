// kill -9 of the host during a project import and during a backup, then a start on the same
// folders: the database is whole, the project is there completely or not at all, and no
// temporary file, import staging folder or picture folder without its project is left. PLINVORO_KILL_TRIALS sets the number of
// trials of each kind (`make soak` runs hundreds); the moment of each kill is seeded.
import { existsSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { deleteProjectAttachments } from '../../../web/data/attachmentFiles';
import { autoBackup } from '../../../web/data/backup';
import { autoBackupName } from '../../../web/data/backupNames';
import { DATABASE_URL, getDatabase, initDatabase } from '../../../web/data/database';
import { buildProjectFile, insertProjectFile } from '../../../web/data/projectFile';
import type { ProjectFile } from '../../../web/data/projectFileFormat';
import { deleteProject } from '../../../web/data/projects';
import { invoke } from '../../../web/host/invoke';
import { startHost, type RunningHost } from '../harness/host';
import { createSampleProject } from './projectFileFixture';
import { mulberry32 } from '../../support/seededRandom';

const TRIALS = Number(process.env.PLINVORO_KILL_TRIALS ?? 3);
const SEED = Number(process.env.PLINVORO_KILL_SEED ?? 1217);

let host: RunningHost;
let root: string;
/** Temporaries found right after the kills: what the next start has to clean up. */
let leftBehind = 0;

beforeAll(async () => {
  host = await startHost();
  root = host.root;
  await initDatabase();
});

afterAll(async () => {
  await host.stop();
  rmSync(root, { recursive: true, force: true });
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function timed(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

/** Kills the host after `delay` ms of `work`, then starts it again (its start removes leftovers). */
async function killDuring(work: () => Promise<unknown>, delay: number): Promise<void> {
  const running = work().catch(() => undefined);
  await sleep(delay);
  const exited = new Promise((resolve) => host.process.once('exit', resolve));
  host.process.kill('SIGKILL');
  await exited;
  await running;
  leftBehind += leftovers(host.dataDir).length;
  host = await startHost({ root });
  // The page's handle names the database; a new host has it loaded again by the page's start.
  await invoke('plugin:sql|load', { db: DATABASE_URL });
}

/** Temporaries and copies the host writes, anywhere under the data folder. */
function leftovers(folder: string): string[] {
  const found: string[] = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...leftovers(path));
    else if (/^\..+\.tmp-[0-9A-Za-z]{6}$/.test(entry.name) || /\.tmp(-journal)?$/.test(entry.name)) found.push(path);
  }
  return found;
}

async function expectWholeDatabase(): Promise<void> {
  const db = getDatabase();
  expect(await db.select('PRAGMA integrity_check;')).toEqual([{ integrity_check: 'ok' }]);
  expect(await db.select('PRAGMA foreign_key_check;')).toEqual([]);
  expect(leftovers(host.dataDir)).toEqual([]);
  const folder = join(host.dataDir, 'attachments');
  const projects = new Set((await db.select<Array<{ id: string }>>('SELECT id FROM projects;')).map((r) => r.id));
  for (const name of existsSync(folder) ? readdirSync(folder) : []) expect(projects.has(name), `folder ${name}`).toBe(true);
}

async function count(query: string, id: string): Promise<number> {
  return (await getDatabase().select<Array<{ n: number }>>(query, [id]))[0].n;
}

describe('kill -9', () => {
  it(`during ${TRIALS} imports leaves each project whole or absent`, async () => {
    const sample = await createSampleProject({ name: '強制終了元', sections: 6, tasks: 300, links: 400, photos: 8, photoBytes: 200_000 });
    const file: ProjectFile = await buildProjectFile(sample.project.id);
    const measured = await insertProjectFile(file, '所要時間の測定');
    const duration = await timed(() => insertProjectFile(file, '所要時間の測定2'));
    // As the project list deletes: rows, then pictures (a start never removes a project's pictures).
    await deleteProject(measured.projectId);
    await deleteProjectAttachments(measured.projectId);
    const rng = mulberry32(SEED);
    let whole = 0;
    for (let trial = 0; trial < TRIALS; trial++) {
      const name = `強制終了${trial}`;
      await killDuring(() => insertProjectFile(file, name), rng() * duration * 1.2);
      await expectWholeDatabase();
      const rows = await getDatabase().select<Array<{ id: string }>>('SELECT id FROM projects WHERE name = $1;', [name]);
      expect(rows.length).toBeLessThanOrEqual(1);
      if (rows.length === 0) continue;
      whole++;
      const id = rows[0].id;
      expect(await count('SELECT COUNT(*) AS n FROM tasks WHERE project_id = $1;', id)).toBe(file.tasks.length);
      expect(await count(
        'SELECT COUNT(*) AS n FROM task_dependencies d JOIN tasks t ON t.id = d.successor_id WHERE t.project_id = $1;', id,
      )).toBe(file.dependencies.length);
      const pictures = await getDatabase().select<Array<{ rel_path: string }>>(
        'SELECT rel_path FROM project_attachments WHERE project_id = $1;', [id]);
      expect(pictures).toHaveLength(file.attachments.length);
      for (const { rel_path } of pictures) expect(existsSync(join(host.dataDir, rel_path)), rel_path).toBe(true);
    }
    console.log(`imports killed: ${TRIALS}, whole afterwards: ${whole}, absent: ${TRIALS - whole}, temporaries cleaned: ${leftBehind}`);
  }, 600_000);

  it(`during ${TRIALS} backups leaves each day's copy whole or absent`, async () => {
    // Each cut-off backup reports its failure; that is expected here.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    leftBehind = 0;
    const duration = await timed(() => autoBackup(new Date(2030, 0, 1, 9)));
    const rng = mulberry32(SEED + 1);
    let whole = 0;
    for (let trial = 0; trial < TRIALS; trial++) {
      const day = new Date(2030, 1, 1 + trial, 9);
      await killDuring(() => autoBackup(day), rng() * duration * 1.2);
      await expectWholeDatabase();
      const copy = join(host.dataDir, 'backups', autoBackupName(day));
      if (!existsSync(copy)) continue;
      whole++;
      expect(readFileSync(copy).subarray(0, 15).toString()).toBe('SQLite format 3');
      const db = getDatabase();
      await db.execute(`ATTACH DATABASE '${copy.replace(/'/g, "''")}' AS killed;`);
      try {
        expect(await db.select('PRAGMA killed.quick_check;')).toEqual([{ quick_check: 'ok' }]);
      } finally {
        await db.execute('DETACH DATABASE killed;');
      }
    }
    console.log(`backups killed: ${TRIALS}, whole afterwards: ${whole}, absent: ${TRIALS - whole}, temporaries cleaned: ${leftBehind}`);
  }, 600_000);
});
