// Project file export and import of a large project (2,000 tasks, 3,000 links, 50 photos of
// 300 KB), and the automatic backup of a 50 MB database, against the real host. Prints the
// times next to their targets; asserts nothing about time.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, test } from 'vitest';
import { startHost, type RunningHost } from '../web/harness/host';
import { autoBackup, vacuumInto } from '../../web/data/backup';
import { getDatabase, initDatabase } from '../../web/data/database';
import { newId, nowIso } from '../../web/data/ids';
import { exportProject, importProjectFile } from '../../web/data/projectFile';
import { answerDialogs, createSampleProject } from '../web/data/projectFileFixture';

let host: RunningHost;

beforeAll(async () => {
  host = await startHost({ args: ['--test-dialogs'] });
  await initDatabase();
});

afterAll(async () => {
  await host?.stop();
});

async function timed<T>(work: () => Promise<T>): Promise<[T, number]> {
  const started = performance.now();
  const result = await work();
  return [result, performance.now() - started];
}

function report(label: string, ms: number, targetMs: number, extra = ''): void {
  console.log(`${label.padEnd(40)} ${(ms / 1000).toFixed(3)} s  (target < ${targetMs / 1000} s, ${(ms / targetMs).toFixed(2)} of it)${extra}`);
}

const MB = 1024 * 1024;

test('project file: export and import of 2,000 tasks, 3,000 links and 50 photos of 300 KB', async () => {
  const sample = await createSampleProject({ name: '性能試験', sections: 20, tasks: 2000, links: 3000, photos: 50, photoBytes: 300 * 1024 });
  const path = join(host.root, 'bench.plinvoro');

  await answerDialogs(path);
  const [, exportMs] = await timed(() => exportProject(sample.project.id));
  report('export (build + write)', exportMs, 2000, `, file ${(statSync(path).size / MB).toFixed(1)} MB`);

  await answerDialogs(path);
  const [result, importMs] = await timed(() => importProjectFile());
  report('import (read + check + write)', importMs, 3000, `, project ${result?.name}`);
});

test('automatic backup of a 50 MB database', async () => {
  const db = getDatabase();
  const file = join(host.dataDir, 'plinvoro.db');
  const size = () => statSync(file).size + (statSync(`${file}-wal`, { throwIfNoEntry: false })?.size ?? 0);
  const [{ id: projectId }] = await db.select<Array<{ id: string }>>('SELECT id FROM projects LIMIT 1;');
  const [{ id: sectionId }] = await db.select<Array<{ id: string }>>('SELECT id FROM project_sections WHERE project_id = $1 LIMIT 1;', [projectId]);
  // Filler tasks of about 500 bytes each, until the database holds 50 MB.
  while (size() < 50 * MB) {
    await db.execute(
      `INSERT INTO tasks (id, project_id, section_id, name, description, sort_order, created_at, updated_at)
       WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
       SELECT $4 || '-' || i, $1, $2, 'filler ' || i, printf('%0400d', i), i, $3, $3 FROM n;`,
      [projectId, sectionId, nowIso(), newId()],
    );
  }
  console.log(`database ${(size() / MB).toFixed(1)} MB`);

  const [result, backupMs] = await timed(() => autoBackup(new Date(2030, 0, 2, 9, 0, 0)));
  report('automatic backup (copy + atomic write)', backupMs, 1000, `, created ${result.created}`);

  const [, vacuumMs] = await timed(() => vacuumInto(join(host.dataDir, 'backups', 'bench-vacuum-only.db')));
  console.log(`${'of which VACUUM INTO alone'.padEnd(40)} ${(vacuumMs / 1000).toFixed(3)} s`);
});
