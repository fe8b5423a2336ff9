// Database backups and restore against the real host: the daily backup and its pruning, the
// manual backup, and restores of a good, a foreign and a damaged file.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  DAMAGED_DATABASE_MESSAGE,
  NOT_SQLITE_MESSAGE,
  autoBackup,
  backupNow,
  listBackups,
  notOurDatabaseMessage,
  pickRestoreFile,
  restoreBackup,
} from '../../../web/data/backup';
import { autoBackupsToPrune, backupFileNames, dateStamp, dateTimeStamp, hasSqliteHeader } from '../../../web/data/backupNames';
import { DATABASE_URL, getDatabase } from '../../../web/data/database';
import { createProject } from '../../../web/data/projects';
import { Database } from '../../../web/host/sql';
import { failedIpcDuring } from '../harness/failedRequests';
import { answerDialogs, shownDialogs, useDialogHost } from './projectFileFixture';

const { host } = useDialogHost();
const backups = () => join(host().dataDir, 'backups');
const files = (names: string[]) => names.map((name) => ({ name, isFile: true }));

async function projectNames(): Promise<string[]> {
  const rows = await getDatabase().select<Array<{ name: string }>>('SELECT name FROM projects ORDER BY name;');
  return rows.map((r) => r.name);
}

describe('names', () => {
  it('stamps the local date and time', () => {
    const at = new Date(2026, 0, 5, 7, 8, 9);
    expect([dateStamp(at), dateTimeStamp(at)]).toEqual(['20260105', '20260105-070809']);
  });

  it('lists .db files newest first and prunes automatic backups beyond ten', () => {
    const autos = Array.from({ length: 11 }, (_, i) => `auto-202601${String(i + 10)}.db`);
    const entries = [...files([...autos, 'pre-restore-20250101-000000.db', 'copy-x.tmp', 'notes.txt']), { name: 'auto-sub.db', isFile: false }];
    expect(autoBackupsToPrune(entries)).toEqual(['auto-20260110.db']);
    expect(backupFileNames(entries).slice(0, 2)).toEqual(['pre-restore-20250101-000000.db', 'auto-20260120.db']);
    expect(backupFileNames(entries)).toHaveLength(12);
  });

  it('recognises the SQLite header', () => {
    const enc = new TextEncoder();
    expect(hasSqliteHeader(enc.encode('SQLite format 3\0rest'))).toBe(true);
    expect(hasSqliteHeader(enc.encode('SQLite format 2\0rest'))).toBe(false);
    expect(hasSqliteHeader(new Uint8Array(3))).toBe(false);
  });
});

describe('automatic backup', () => {
  it('writes the day backup once, prunes to ten and never touches other files', async () => {
    mkdirSync(backups(), { recursive: true });
    const old = Array.from({ length: 10 }, (_, i) => `auto-202511${String(i + 10)}.db`);
    for (const name of [...old, 'pre-restore-20251101-101010.db', 'copy-20251101-101010-deadbeef.tmp']) {
      writeFileSync(join(backups(), name), 'old');
    }
    const day = new Date(2026, 11, 17, 9, 0, 0);
    const first = await autoBackup(day);
    expect(first).toEqual({ created: true, path: join(backups(), 'auto-20261217.db') });
    expect(hasSqliteHeader(readFileSync(join(backups(), 'auto-20261217.db')))).toBe(true);
    const after = readdirSync(backups()).sort();
    expect(after.filter((n) => n.startsWith('auto-'))).toEqual([...old.slice(1), 'auto-20261217.db']);
    expect(after).toContain('pre-restore-20251101-101010.db');
    expect(after.filter((n) => n.endsWith('.tmp'))).toEqual([]);

    // A later start of the day makes no copy but still clears a copy orphaned by a reload.
    writeFileSync(join(backups(), 'copy-20261217-090000-cafebabe.tmp'), 'orphan');
    const second = await autoBackup(new Date(2026, 11, 17, 18, 0, 0));
    expect(second).toEqual({ created: false, path: first.path });
    expect(readdirSync(backups()).sort()).toEqual(after);
  });

  it('lists pre-restore copies before automatic backups, newest first', async () => {
    const names = (await listBackups()).map((b) => b.name);
    expect(names[0]).toBe('pre-restore-20251101-101010.db');
    expect(names[1]).toBe('auto-20261217.db');
    expect((await listBackups())[1].absPath).toBe(join(backups(), 'auto-20261217.db'));
  });
});

describe('manual backup', () => {
  it('copies the database to the picked file and leaves no temporary file', async () => {
    const target = join(host().root, 'picked', 'mine.db');
    mkdirSync(join(host().root, 'picked'), { recursive: true });
    await answerDialogs(target, null);
    expect(await backupNow()).toBe(target);
    expect(hasSqliteHeader(readFileSync(target))).toBe(true);
    const [save] = await shownDialogs();
    expect(save.arguments).toMatchObject({
      options: { title: 'バックアップを保存', defaultPath: expect.stringMatching(/^plinvoro-backup-\d{8}-\d{6}\.db$/), filters: [{ name: 'Plinvoro バックアップ', extensions: ['db'] }] },
    });
    expect(readdirSync(backups()).filter((n) => n.endsWith('.tmp'))).toEqual([]);
    expect(await backupNow()).toBeNull();
  });
});

describe('restore', () => {
  async function pick(path: string): Promise<string> {
    await answerDialogs(path);
    const picked = await pickRestoreFile();
    expect(picked).toBe(path);
    return picked!;
  }

  async function expectRefused(path: string, message: string | RegExp): Promise<void> {
    const names = await projectNames();
    const copies = readdirSync(backups()).filter((n) => n.startsWith('pre-restore-')).length;
    await expect(restoreBackup(await pick(path))).rejects.toThrow(message);
    expect(await projectNames()).toEqual(names);
    expect(readdirSync(backups()).filter((n) => n.startsWith('pre-restore-')).length).toBe(copies);
  }

  it('refuses a text file named .db', async () => {
    const path = join(host().root, 'notes.db');
    writeFileSync(path, 'just some text, not a database at all');
    await expectRefused(path, NOT_SQLITE_MESSAGE);
  });

  it('refuses a damaged SQLite file', async () => {
    const good = readFileSync(join(backups(), 'auto-20261217.db'));
    const damaged = Buffer.from(good);
    // keep the header and the first pages, overwrite pages in the middle
    damaged.fill(0xa5, 8192, Math.min(damaged.length, 8192 * 6));
    const path = join(host().root, 'damaged.db');
    writeFileSync(path, damaged);
    await expectRefused(path, DAMAGED_DATABASE_MESSAGE);

    const truncated = join(host().root, 'truncated.db');
    writeFileSync(truncated, good.subarray(0, 100));
    await expectRefused(truncated, DAMAGED_DATABASE_MESSAGE);
  });

  it('refuses a sound SQLite file of another application', async () => {
    const scratch = join(backups(), 'scratch-other.sqlite');
    await getDatabase().execute(`ATTACH DATABASE '${scratch}' AS other_app;`);
    await getDatabase().execute('CREATE TABLE other_app.notes (id INTEGER PRIMARY KEY, text TEXT);');
    const copy = join(host().root, 'other.db');
    writeFileSync(copy, readFileSync(scratch));
    // Checked again and again: each check detaches its copy, so attachment slots never run out.
    for (let attempt = 0; attempt < 12; attempt++) {
      await expectRefused(copy, notOurDatabaseMessage(['projects', 'project_sections', 'tasks', 'task_dependencies', 'm_work_categories']));
    }
  });

  it('replaces the database with a good backup, keeping a copy of the data before', async () => {
    await createProject({ name: '復元前からある', project_type: 'building', start_date: '2025-04-01' });
    const target = join(host().root, 'good.db');
    await answerDialogs(target);
    await backupNow();
    await createProject({ name: '復元で消える', project_type: 'building', start_date: '2025-04-01' });

    const picked = await pick(target);
    let preRestore = '';
    // Checking and replacing send nothing that is sure to fail (no removal of absent journals).
    expect(await failedIpcDuring(async () => (preRestore = await restoreBackup(picked)))).toEqual([]);
    expect(preRestore).toMatch(new RegExp(`^${backups()}/pre-restore-\\d{8}-\\d{6}\\.db$`));
    expect(existsSync(preRestore)).toBe(true);
    expect(existsSync(join(host().dataDir, 'plinvoro.db-wal'))).toBe(false);
    expect(existsSync(join(host().dataDir, 'plinvoro.db-shm'))).toBe(false);
    // closed until the page loads again
    await expect(getDatabase().select('SELECT 1;')).rejects.toBeTruthy();

    await Database.load(DATABASE_URL);
    const names = await projectNames();
    expect(names).toContain('復元前からある');
    expect(names).not.toContain('復元で消える');

    // the copy made before holds the data as it was
    await restoreBackup(preRestore);
    await Database.load(DATABASE_URL);
    expect(await projectNames()).toContain('復元で消える');
  });
});
