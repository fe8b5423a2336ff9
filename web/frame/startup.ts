// What the page does once before any screen: open the database, then start the day's automatic
// backup. React's strict mode mounts the start-up screen twice in development; both mounts share
// this one run, so neither step runs twice.
import { autoBackup } from '../data/backup';
import { initDatabase } from '../data/database';

let started: Promise<void> | null = null;

async function startOnce(): Promise<void> {
  await initDatabase();
  // Not awaited: the screens need not wait for the copy, and it never rejects.
  void autoBackup();
}

export function startApplication(): Promise<void> {
  started ??= startOnce();
  return started;
}
