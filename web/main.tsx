// Page start and composition root (with routes.tsx): log forwarding first, so that even a failing
// start reaches the host's log.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppStartup } from './frame/AppStartup';
import { ErrorBoundary } from './frame/ErrorBoundary';
import { installLogForwarding } from './frame/logForwarding';
import { startSettledOrAfter } from './frame/startup';
import { AppRouter } from './routes';
import './frame/styles.css';

/** How long a start may take before the loading screen shows. */
const LOADING_SCREEN_AFTER_MS = 250;

installLogForwarding();
// The database starts before the first render, which waits for it a short while: a quick start
// goes straight to the home screen, and only a slow one shows the loading screen. The start-up
// screen takes up the same run and shows its outcome (so a rejection is handled there).
await startSettledOrAfter(LOADING_SCREEN_AFTER_MS);

createRoot(document.getElementById('root')!, {
  // Error boundaries report what they catch themselves.
  onCaughtError: () => undefined,
}).render(
  <StrictMode>
    <ErrorBoundary fullScreen>
      <AppStartup>
        <AppRouter />
      </AppStartup>
    </ErrorBoundary>
  </StrictMode>,
);
