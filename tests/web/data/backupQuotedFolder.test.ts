// Backups and restore where the data folder's path holds a single quotation mark (a user
// folder such as O'Brien): the copy binds its target, the restore check quotes it.
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startHost, type RunningHost } from '../harness/host';
import { autoBackup, restoreBackup } from '../../../web/data/backup';
import { DATABASE_URL, getDatabase, initDatabase } from '../../../web/data/database';
import { createProject } from '../../../web/data/projects';
import { Database } from '../../../web/host/sql';

let host: RunningHost;
let root: string;

beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), "plinvoro-O'Brien-"));
  host = await startHost({ root });
  await initDatabase();
});

afterAll(async () => {
  await host?.stop();
  rmSync(root, { recursive: true, force: true });
});

it("backs up and restores inside a folder named with a quotation mark", async () => {
  expect(host.dataDir).toContain("O'Brien");
  await createProject({ name: '引用符', project_type: 'building', start_date: '2025-04-01' });
  const result = await autoBackup(new Date(2026, 3, 1));
  expect(result.created).toBe(true);
  await createProject({ name: '消える', project_type: 'building', start_date: '2025-04-01' });

  await restoreBackup(result.path!);
  await Database.load(DATABASE_URL);
  const names = (await getDatabase().select<Array<{ name: string }>>('SELECT name FROM projects;')).map((r) => r.name);
  expect(names).toEqual(['引用符']);
  expect(readdirSync(join(host.dataDir, 'backups')).some((n) => n.startsWith('pre-restore-'))).toBe(true);
});
