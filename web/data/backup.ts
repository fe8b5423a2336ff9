// Backups of the whole database as one consistent SQLite file (VACUUM INTO): once a day at
// start, by hand to a picked file, and before every restore; and the restore itself.
//
// A copy is first written under a temporary name in backups/ (the only folder the SQL service
// lets VACUUM INTO and ATTACH reach) and then written to its final name by the file service,
// which replaces files atomically: a killed backup leaves no half file under a backup's name.
import { errorMessage } from '../host/errorMessage';
import { dialogOpen, dialogSave } from '../host/dialog';
import { isHostError } from '../host/hostError';
import { BaseDirectory, fsExists, fsMkdir, fsReadDir, fsReadFile, fsRemove, fsWriteFile, type FsOptions } from '../host/fs';
import { pathJoin, resolveAppDataDirectory } from '../host/path';
import { Database } from '../host/sql';
import {
  BACKUPS_DIR,
  DATABASE_FILE,
  REQUIRED_TABLES,
  autoBackupName,
  autoBackupsToPrune,
  backupFileNames,
  hasSqliteHeader,
  leftoverTempNames,
  manualBackupName,
  preRestoreName,
  tempName,
} from './backupNames';
import { DATABASE_URL, getDatabase } from './database';
import { newId } from './ids';


export const NOT_SQLITE_MESSAGE = 'SQLite データベースファイルではありません（バックアップ .db を選んでください）';
export const DAMAGED_DATABASE_MESSAGE = 'データベースファイルが壊れているため復元できません: ';
export function notOurDatabaseMessage(missing: readonly string[]): string {
  return `Plinvoro のデータベースではありません（テーブル ${missing.join(', ')} がありません）`;
}

const BACKUP_FILTER = { name: 'Plinvoro バックアップ', extensions: ['db'] };
const inDataFolder: FsOptions = { baseDir: BaseDirectory.AppData };

export interface BackupEntry {
  name: string;
  absPath: string;
}

/** created: written now; path without created: written by an earlier start today; no path: failed. */
export interface AutoBackupResult {
  created: boolean;
  path?: string;
}

const inBackups = (name: string) => `${BACKUPS_DIR}/${name}`;
const shortId = () => newId().slice(0, 8);

/** Full path of the backups folder beside the database. */
export async function backupFolder(): Promise<string> {
  return pathJoin(await resolveAppDataDirectory(), BACKUPS_DIR);
}

async function makeBackupFolder(): Promise<void> {
  try {
    await fsMkdir(BACKUPS_DIR, { ...inDataFolder, recursive: true });
  } catch {
    // an existing folder; a real failure shows in the copy that follows
  }
}

/** Writes a copy of the open database to path (inside the backups folder). */
export async function vacuumInto(path: string): Promise<void> {
  // The target is always a bound value, never part of the statement's text.
  await getDatabase().execute('VACUUM INTO $1;', [path.replace(/\\/g, '/')]);
}

/**
 * Writes a consistent copy of the database to target (relative to the data folder with
 * `targetOptions`, or an absolute picked path): VACUUM INTO a temporary file, then one atomic
 * write of its bytes. The temporary file is removed in every case.
 */
export async function writeDatabaseCopy(target: string, targetOptions?: FsOptions): Promise<void> {
  await makeBackupFolder();
  const temp = tempName('copy', shortId());
  try {
    await vacuumInto(await pathJoin(await backupFolder(), temp));
    await fsWriteFile(target, await fsReadFile(inBackups(temp), inDataFolder), targetOptions);
  } finally {
    await fsRemove(inBackups(temp), inDataFolder).catch(() => undefined);
  }
}

async function removeInBackups(names: readonly string[]): Promise<void> {
  for (const name of names) await fsRemove(inBackups(name), inDataFolder).catch(() => undefined);
}

/** The day's automatic backup, made by the first start of the day. Never rejects. */
export async function autoBackup(now: Date = new Date()): Promise<AutoBackupResult> {
  await makeBackupFolder();
  try {
    const name = autoBackupName(now);
    const path = await pathJoin(await backupFolder(), name);
    // Copies of an interrupted earlier run are useless; nothing else writes temps at start.
    // Also when the day's backup exists: a page reloaded mid-copy leaves its temp behind.
    await removeInBackups(leftoverTempNames(await fsReadDir(BACKUPS_DIR, inDataFolder)));
    if (await fsExists(inBackups(name), inDataFolder)) return { created: false, path };
    await writeDatabaseCopy(inBackups(name), inDataFolder);
    await removeInBackups(autoBackupsToPrune(await fsReadDir(BACKUPS_DIR, inDataFolder)));
    return { created: true, path };
  } catch (error) {
    console.error('auto backup failed:', error);
    return { created: false };
  }
}

/** Every ".db" file of the backups folder, newest name first; empty when there is no folder. */
export async function listBackups(): Promise<BackupEntry[]> {
  if (!(await fsExists(BACKUPS_DIR, inDataFolder))) return [];
  const names = backupFileNames(await fsReadDir(BACKUPS_DIR, inDataFolder));
  const folder = await backupFolder();
  const entries: BackupEntry[] = [];
  for (const name of names) entries.push({ name, absPath: await pathJoin(folder, name) });
  return entries;
}

/** A backup to a file the user picks; null when the dialog was cancelled. */
export async function backupNow(): Promise<string | null> {
  const path = await dialogSave({ title: 'バックアップを保存', defaultPath: manualBackupName(), filters: [BACKUP_FILTER] });
  if (path === null) return null;
  await writeDatabaseCopy(path);
  return path;
}

export async function pickRestoreFile(): Promise<string | null> {
  const picked = await dialogOpen({ title: 'バックアップから復元', multiple: false, filters: [{ ...BACKUP_FILTER, name: 'Plinvoro バックアップ/DB' }] });
  return Array.isArray(picked) ? (picked[0] ?? null) : picked;
}

/** A quoted SQL text literal. */
function sqlText(value: string): string {
  return `'${value.replace(/'/g, "''")}'`;
}

/**
 * Checks a candidate beyond its header: a copy in backups/ is attached under a fresh name and
 * must pass quick_check and hold the application's tables. It is detached again whatever the
 * outcome, so repeated checks never run out of attachment slots.
 */
async function checkRestoreCandidate(bytes: Uint8Array): Promise<void> {
  const unique = shortId();
  const name = tempName('restore-check', unique);
  const schema = `restore_check_${unique.replace(/[^0-9a-f]/g, '')}`;
  await fsWriteFile(inBackups(name), bytes, inDataFolder);
  try {
    const db = getDatabase();
    let tables: string[];
    let attached = false;
    try {
      // SQLite hands the authorizer only a literal file name, so the path is quoted into the text;
      // it is our own path in backups/, and the host admits no other folder.
      await db.execute(`ATTACH DATABASE ${sqlText(await pathJoin(await backupFolder(), name))} AS ${schema};`);
      attached = true;
      const rows = await db.select<Array<Record<string, unknown>>>(`PRAGMA ${schema}.quick_check;`);
      const findings = rows.map((row) => String(Object.values(row)[0]));
      if (findings.length !== 1 || findings[0] !== 'ok') throw new Error(findings.slice(0, 3).join('; ') || 'quick_check');
      const found = await db.select<Array<{ name: string }>>(`SELECT name FROM ${schema}.sqlite_master WHERE type = 'table';`);
      tables = found.map((row) => row.name);
    } catch (error) {
      throw new Error(DAMAGED_DATABASE_MESSAGE + errorMessage(error));
    } finally {
      if (attached) await db.execute(`DETACH DATABASE ${schema};`).catch(() => undefined);
    }
    const missing = REQUIRED_TABLES.filter((table) => !tables.includes(table));
    if (missing.length > 0) throw new Error(notOurDatabaseMessage(missing));
  } finally {
    // The copy's journal files exist only when the check left them; only those are removed.
    const companions = [`${name}-wal`, `${name}-shm`];
    const present: string[] = [];
    for (const companion of companions) if (await fsExists(inBackups(companion), inDataFolder).catch(() => true)) present.push(companion);
    await removeInBackups([name, ...present]);
  }
}

/** Removes the journal companions of the closed database; only "not there" is no error. */
async function removeJournalFiles(): Promise<void> {
  for (const suffix of ['-wal', '-shm']) {
    const file = DATABASE_FILE + suffix;
    if (!(await fsExists(file, inDataFolder))) continue;
    try {
      await fsRemove(file, inDataFolder);
    } catch (error) {
      if (!isHostError(error, 'not-found')) throw error;
    }
  }
}

/** Opens the database file again under the page's handle name, so its handle works again. */
async function reopenDatabase(): Promise<void> {
  await Database.load(DATABASE_URL).catch(() => undefined);
}

/**
 * Replaces the database with the file at path and gives the path of the copy made before.
 * The caller reloads the page afterwards. Nothing changes unless the file is a sound database
 * of the application; after the close, a failure puts the earlier data back and reopens it.
 */
export async function restoreBackup(path: string): Promise<string> {
  const bytes = await fsReadFile(path);
  if (!hasSqliteHeader(bytes)) throw new Error(NOT_SQLITE_MESSAGE);
  await makeBackupFolder();
  await checkRestoreCandidate(bytes);

  const preRestore = preRestoreName();
  await writeDatabaseCopy(inBackups(preRestore), inDataFolder);
  const preRestorePath = await pathJoin(await backupFolder(), preRestore);

  const db = getDatabase();
  await db.close(db.path);
  try {
    // A journal left beside the new file would be applied to it; one that cannot be removed
    // still belongs to the untouched old file, so the restore stops here.
    await removeJournalFiles();
  } catch (error) {
    await reopenDatabase();
    throw error;
  }
  try {
    await fsWriteFile(DATABASE_FILE, bytes, inDataFolder);
  } catch (error) {
    try {
      await removeJournalFiles();
      await fsWriteFile(DATABASE_FILE, await fsReadFile(inBackups(preRestore), inDataFolder), inDataFolder);
    } catch {
      // the atomic write above left the old file whole
    }
    await reopenDatabase();
    throw error;
  }
  return preRestorePath;
}
