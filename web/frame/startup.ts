// What the page does once before any screen: open the database, remove picture folders of
// projects that do not exist, then start the day's automatic backup. React's strict mode mounts
// the start-up screen twice in development; both mounts share this one run, so no step runs twice.
import { removeOrphanPictureFolders } from '../data/attachmentFiles';
import { autoBackup } from '../data/backup';
import { initDatabase } from '../data/database';

let started: Promise<void> | null = null;

async function startOnce(): Promise<void> {
  await initDatabase();
  // Before the screens, so no import is writing pictures of a project not yet inserted.
  await removeOrphanPictureFolders();
  // Not awaited: the screens need not wait for the copy, and it never rejects.
  void autoBackup();
}

export function startApplication(): Promise<void> {
  started ??= startOnce();
  return started;
}
