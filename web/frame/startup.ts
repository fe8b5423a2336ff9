// What the page does once before any screen: open the database. React's strict mode mounts the
// start-up screen twice in development; both mounts share this one run.
import { initDatabase } from '../data/database';

let started: Promise<void> | null = null;

async function startOnce(): Promise<void> {
  await initDatabase();
  // The daily automatic backup starts here, without waiting for it (it lands with the backup module).
}

export function startApplication(): Promise<void> {
  started ??= startOnce();
  return started;
}
