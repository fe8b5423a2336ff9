// Restore failures after the database was closed, against the real host. The file service is
// real except for the writes and removals of the database's own files, which fail on demand.
import { join } from 'node:path';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as fs from '../../../web/host/fs';
import { HostError } from '../../../web/host/hostError';
import { restoreBackup, pickRestoreFile, backupNow } from '../../../web/data/backup';
import { getDatabase } from '../../../web/data/database';
import { createProject } from '../../../web/data/projects';
import { answerDialogs, useDialogHost } from './projectFileFixture';

const faults = vi.hoisted(() => ({
  databaseWrites: [] as string[],
  failDatabaseWrite: false,
  walRemoval: null as HostError | null,
}));

vi.mock('../../../web/host/fs', async (importOriginal) => {
  const real = await importOriginal<typeof fs>();
  return {
    ...real,
    fsWriteFile: async (path: string, data: Uint8Array, options?: fs.FsOptions) => {
      if (path === 'plinvoro.db') {
        faults.databaseWrites.push(path);
        if (faults.failDatabaseWrite) {
          faults.failDatabaseWrite = false;
          throw new HostError('failed to write file: No space left on device (os error 28)');
        }
      }
      return real.fsWriteFile(path, data, options);
    },
    fsExists: async (path: string, options?: fs.FsOptions) =>
      path === 'plinvoro.db-wal' && faults.walRemoval !== null ? true : real.fsExists(path, options),
    fsRemove: async (path: string, options?: fs.FsOptions) => {
      if (path === 'plinvoro.db-wal' && faults.walRemoval !== null) throw faults.walRemoval;
      return real.fsRemove(path, options);
    },
  };
});

const { host } = useDialogHost();

async function projectNames(): Promise<string[]> {
  const rows = await getDatabase().select<Array<{ name: string }>>('SELECT name FROM projects ORDER BY name;');
  return rows.map((r) => r.name);
}

/** A backup holding only the first project, and a second project made after it. */
async function backupThenChange(tag: string): Promise<string> {
  await createProject({ name: `${tag}前`, project_type: 'building', start_date: '2025-04-01' });
  const target = join(host().root, `${tag}.db`);
  await answerDialogs(target, target);
  await backupNow();
  await createProject({ name: `${tag}後`, project_type: 'building', start_date: '2025-04-01' });
  return (await pickRestoreFile())!;
}

beforeEach(() => {
  faults.databaseWrites = [];
  faults.failDatabaseWrite = false;
  faults.walRemoval = null;
});

describe('restore failing after the close', () => {
  it('puts the copy made before back and reopens the database when the write fails', async () => {
    const path = await backupThenChange('書込失敗');
    const before = await projectNames();
    faults.failDatabaseWrite = true;
    await expect(restoreBackup(path)).rejects.toThrow(/No space left/);
    // the failed write, then the pre-restore copy written back
    expect(faults.databaseWrites).toHaveLength(2);
    expect(await projectNames()).toEqual(before);
  });

  it('stops with the database file untouched when a journal file cannot be removed', async () => {
    const path = await backupThenChange('削除失敗');
    const before = await projectNames();
    faults.walRemoval = new HostError('failed to remove: Permission denied (os error 13)', 'refused');
    await expect(restoreBackup(path)).rejects.toThrow(/os error 13/);
    expect(faults.databaseWrites).toEqual([]);
    expect(await projectNames()).toEqual(before);
  });

  it('takes a journal file that is already gone as removed', async () => {
    const path = await backupThenChange('既に無い');
    faults.walRemoval = new HostError('failed to remove: No such file or directory (os error 2)', 'not-found');
    await restoreBackup(path);
    faults.walRemoval = null;
    const { Database } = await import('../../../web/host/sql');
    await Database.load('sqlite:plinvoro.db');
    const names = await projectNames();
    expect(names).toContain('既に無い前');
    expect(names).not.toContain('既に無い後');
  });
});
