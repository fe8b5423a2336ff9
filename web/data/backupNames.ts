// Names of database backups and the choices made from a folder listing: which files are
// backups, which automatic backups are pruned. The stamps use the local clock, and since every
// name is a fixed prefix followed by a stamp, sorting names as text sorts them by time.

export const DATABASE_FILE = 'plinvoro.db';
export const BACKUPS_DIR = 'backups';
export const AUTO_BACKUPS_KEPT = 10;
/** Unfinished copies end so; they are never listed, pruned or taken for a backup. */
export const TEMP_SUFFIX = '.tmp';

const pad2 = (n: number) => String(n).padStart(2, '0');

/** YYYYMMDD of the local date. */
export function dateStamp(date: Date = new Date()): string {
  return `${String(date.getFullYear()).padStart(4, '0')}${pad2(date.getMonth() + 1)}${pad2(date.getDate())}`;
}

/** YYYYMMDD-HHMMSS of the local time. */
export function dateTimeStamp(date: Date = new Date()): string {
  return `${dateStamp(date)}-${pad2(date.getHours())}${pad2(date.getMinutes())}${pad2(date.getSeconds())}`;
}

export function autoBackupName(date: Date = new Date()): string {
  return `auto-${dateStamp(date)}.db`;
}

export function preRestoreName(date: Date = new Date()): string {
  return `pre-restore-${dateTimeStamp(date)}.db`;
}

/** The name proposed in the save dialog of a manual backup. */
export function manualBackupName(date: Date = new Date()): string {
  return `plinvoro-backup-${dateTimeStamp(date)}.db`;
}

/** A name for an unfinished copy, unique even within one second. */
export function tempName(purpose: string, unique: string, date: Date = new Date()): string {
  return `${purpose}-${dateTimeStamp(date)}-${unique}${TEMP_SUFFIX}`;
}

export interface FolderEntry {
  name: string;
  isFile: boolean;
}

function descending(a: string, b: string): number {
  return a < b ? 1 : a > b ? -1 : 0;
}

/** Every ".db" file of the folder, newest name first. */
export function backupFileNames(entries: readonly FolderEntry[]): string[] {
  return entries
    .filter((e) => e.isFile && e.name.endsWith('.db'))
    .map((e) => e.name)
    .sort(descending);
}

/** The automatic backups beyond the newest `kept`, which are removed. */
export function autoBackupsToPrune(entries: readonly FolderEntry[], kept = AUTO_BACKUPS_KEPT): string[] {
  return entries
    .filter((e) => e.isFile && e.name.startsWith('auto-') && e.name.endsWith('.db'))
    .map((e) => e.name)
    .sort(descending)
    .slice(kept);
}

/** Copies left behind by an interrupted backup or check. */
export function leftoverTempNames(entries: readonly FolderEntry[]): string[] {
  return entries.filter((e) => e.isFile && e.name.endsWith(TEMP_SUFFIX)).map((e) => e.name);
}

const SQLITE_HEADER = 'SQLite format 3';

/** True when the first 15 bytes read as UTF-8 are "SQLite format 3". */
export function hasSqliteHeader(bytes: Uint8Array): boolean {
  return new TextDecoder('utf-8').decode(bytes.subarray(0, SQLITE_HEADER.length)) === SQLITE_HEADER;
}

/** Tables every database of the application has had; a file without them is no backup of ours. */
export const REQUIRED_TABLES: readonly string[] = [
  'projects',
  'project_sections',
  'tasks',
  'task_dependencies',
  'm_work_categories',
];
