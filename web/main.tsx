// Page start and composition root (with application.tsx and routes.tsx): log forwarding first, so
// that even a failing start reaches the host's log, then the database start, and only then the
// screens' code, which is parsed and run while the host answers.
import { installLogForwarding } from './frame/logForwarding';
import { startSettledOrAfter } from './frame/startup';
import './frame/styles.css';

/** How long a start may take before the loading screen shows. */
const LOADING_SCREEN_AFTER_MS = 250;

installLogForwarding();
// The first render waits for the database start a short while: a quick start goes straight to the
// home screen, and only a slow one shows the loading screen. The start-up screen takes up the same
// run and shows its outcome (so a rejection is handled there).
// No top-level await: the screens' chunk imports from this one, which must have finished running.
void Promise.all([import('./application'), startSettledOrAfter(LOADING_SCREEN_AFTER_MS)]).then(([{ renderApplication }]) =>
  renderApplication(document.getElementById('root')!),
);
