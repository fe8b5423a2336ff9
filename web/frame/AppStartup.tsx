// The top component: the loading screen until the database is open, then the routed shell, or
// the database-failure screen (final: the user restarts the program). The routed shell comes from
// the composition root as children, so the frame knows no screen.
import { errorMessage } from '../host/errorMessage';
import { useEffect, useState, type ReactNode } from 'react';
import { startApplication, startupPhase, type StartupPhase } from './startup';
import { DatabaseErrorScreen, LoadingScreen } from './StatusScreens';

export type { StartupPhase } from './startup';

export function AppStartup({ children }: { children: ReactNode }) {
  // A start that settled before the first render shows its outcome in that render.
  const [state, setState] = useState<StartupPhase>(startupPhase);

  useEffect(() => {
    if (state.phase !== 'loading') return;
    let active = true;
    startApplication().then(
      () => active && setState({ phase: 'ready' }),
      (error: unknown) => active && setState({ phase: 'error', message: errorMessage(error) }),
    );
    return () => {
      active = false;
    };
    // Only a render in the loading phase waits; a settled start does not change again.
  }, []);

  if (state.phase === 'loading') return <LoadingScreen />;
  if (state.phase === 'error') return <DatabaseErrorScreen message={state.message} />;
  return children;
}
