// What a start of the host settles under the data folder, seen from the page on the real host
// restarted on the same folders: photos of a project a restore took away stay for the restore's
// undoing, linked folders and a user's hidden files are left, an interrupted import's staging
// folder goes.
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, symlinkSync, unlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { autoBackup, restoreBackup } from '../../../web/data/backup';
import { listAttachments } from '../../../web/data/attachmentRows';
import { DATABASE_URL, initDatabase } from '../../../web/data/database';
import { newId } from '../../../web/data/ids';
import { buildProjectFile } from '../../../web/data/projectFile';
import { getProject } from '../../../web/data/projects';
import { invoke } from '../../../web/host/invoke';
import { startHost, type RunningHost } from '../harness/host';
import { createSampleProject } from './projectFileFixture';

let host: RunningHost;

beforeAll(async () => {
  host = await startHost();
  await initDatabase();
});

afterAll(async () => {
  await host.stop();
  rmSync(host.root, { recursive: true, force: true });
});

/** The program's restart: a new host on the same folders, the page's database handle loaded again. */
async function restart(): Promise<void> {
  await host.stop({ keepFiles: true });
  host = await startHost({ root: host.root });
  await invoke('plugin:sql|load', { db: DATABASE_URL });
}

/** A file (and its folders) last changed ten minutes ago, as a kill in an earlier run leaves it. */
function leftEarlier(path: string): void {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, 'x');
  const earlier = new Date(Date.now() - 10 * 60_000);
  for (let p = path; p !== host.root; p = dirname(p)) utimesSync(p, earlier, earlier);
}

describe('a start of the host', () => {
  it('keeps every photo through a restore, a restart and the restore undone', async () => {
    const backup = await autoBackup(new Date(2026, 11, 17, 9));
    expect(backup.created).toBe(true);
    const { project, photos } = await createSampleProject({ name: '写真のある現場', photos: 3 });
    const photoFiles = () => [...photos.keys()].filter((relPath) => existsSync(join(host.dataDir, relPath)));

    const preRestore = await restoreBackup(backup.path!);
    await restart();
    expect(await getProject(project.id)).toBeNull();
    expect(photoFiles()).toHaveLength(3);

    await restoreBackup(preRestore);
    await restart();
    const exported = await buildProjectFile(project.id);
    expect([(await listAttachments(project.id)).length, photoFiles().length, Object.keys(exported.attachmentFiles).length]).toEqual([3, 3, 3]);
    for (const [relPath, bytes] of photos) expect(new Uint8Array(readFileSync(join(host.dataDir, relPath)))).toEqual(bytes);
  });

  it.each(['backups', 'attachments'])('leaves a folder elsewhere that %s links to', async (name) => {
    const outside = join(host.root, `outside-${name}`);
    // What would go if it were in the data folder's own backups or attachments.
    const bait = [
      'copy-20261217-101500-ab12cd34.tmp',
      '.auto-20261217.db.tmp-Zx81Qa',
      `.import-${newId()}/${newId()}.jpg`,
      `${newId()}/.${newId()}.jpg.tmp-q1W2e3`,
    ].map((path) => join(outside, path));
    for (const path of bait) leftEarlier(path);
    const folder = join(host.dataDir, name);
    await host.stop({ keepFiles: true });
    renameSync(folder, `${folder}-aside`);
    symlinkSync(outside, folder);
    try {
      await restart();
      expect(bait.filter((path) => !existsSync(path))).toEqual([]);
    } finally {
      await host.stop({ keepFiles: true });
      unlinkSync(folder);
      renameSync(`${folder}-aside`, folder);
      await restart();
    }
  });

  it("leaves a user's hidden files and links and removes an interrupted import's staging folder", async () => {
    const kept = ['.plinvoro.db.backup', '.memo.txt.before', '.plinvoro.db.Ab3dE9', 'backups/.auto-20261217.db.orig', 'notes.tmp'].map(
      (path) => join(host.dataDir, path),
    );
    const outside = join(host.root, 'outside-link', `.${newId()}.jpg.tmp-q1W2e3`);
    const staging = join(host.dataDir, 'attachments', `.import-${newId()}`);
    for (const path of [...kept, outside, join(staging, `${newId()}.jpg`), join(staging, `.${newId()}.jpg.tmp-Ab3dE9`)]) leftEarlier(path);
    symlinkSync(dirname(outside), join(host.dataDir, 'attachments', newId()));
    await restart();
    expect([...kept, outside].filter((path) => !existsSync(path))).toEqual([]);
    expect(existsSync(staging)).toBe(false);
  });
});
