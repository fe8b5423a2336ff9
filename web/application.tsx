// The page's component tree (with routes.tsx, the composition root's screens): loaded by main.tsx
// once the database start is under way, so that this code is parsed and run while the host works.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppStartup } from './frame/AppStartup';
import { ErrorBoundary } from './frame/ErrorBoundary';
import { AppRouter } from './routes';

export function renderApplication(container: HTMLElement): void {
  createRoot(container, {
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
}
