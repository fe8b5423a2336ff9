// Page start and composition root (with routes.tsx): log forwarding first, so that even a failing
// start reaches the host's log.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppStartup } from './frame/AppStartup';
import { ErrorBoundary } from './frame/ErrorBoundary';
import { installLogForwarding } from './frame/logForwarding';
import { startApplication } from './frame/startup';
import { AppRouter } from './routes';
import './frame/styles.css';

installLogForwarding();
// The database start need not wait for the first render; the start-up screen takes up the same
// run (and shows its outcome, so the rejection is handled there).
startApplication().catch(() => undefined);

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
