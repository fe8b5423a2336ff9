// What the page does once before any screen: open the database, then start the day's automatic
// backup. React's strict mode mounts the start-up screen twice in development; both mounts share
// this one run, so neither step runs twice.
import { autoBackup } from '../data/backup';
import { initDatabase } from '../data/database';
import { errorMessage } from '../host/errorMessage';

export type StartupPhase = { phase: 'loading' } | { phase: 'ready' } | { phase: 'error'; message: string };

let started: Promise<void> | null = null;
let phase: StartupPhase = { phase: 'loading' };

async function startOnce(): Promise<void> {
  try {
    await initDatabase();
  } catch (error) {
    phase = { phase: 'error', message: errorMessage(error) };
    throw error;
  }
  phase = { phase: 'ready' };
  // Not awaited: the screens need not wait for the copy, and it never rejects.
  void autoBackup();
}

export function startApplication(): Promise<void> {
  started ??= startOnce();
  return started;
}

/** Where the start stands now, so that a screen first rendered after it settled shows the outcome at once. */
export function startupPhase(): StartupPhase {
  return phase;
}

/**
 * Settles once the start has settled or `graceMs` have passed, whichever is first; never rejects.
 * The first render waits for it: a quick start then paints the home screen as its first frame
 * instead of a loading screen that shows for a moment only, and a slow one still shows it.
 */
export function startSettledOrAfter(graceMs: number): Promise<void> {
  return Promise.race([
    startApplication().catch(() => undefined),
    new Promise<void>((resolve) => setTimeout(resolve, graceMs)),
  ]);
}
