// The top component: the loading screen until the database is open, then the routed shell, or
// the database-failure screen (final: the user restarts the program). The routed shell comes from
// the composition root as children, so the frame knows no screen.
import { errorMessage } from '../host/errorMessage';
import { useEffect, useState, type ReactNode } from 'react';
import { startApplication } from './startup';
import { DatabaseErrorScreen, LoadingScreen } from './StatusScreens';

export type StartupPhase = { phase: 'loading' } | { phase: 'ready' } | { phase: 'error'; message: string };

export function AppStartup({ children }: { children: ReactNode }) {
  const [state, setState] = useState<StartupPhase>({ phase: 'loading' });

  useEffect(() => {
    let active = true;
    startApplication().then(
      () => active && setState({ phase: 'ready' }),
      (error: unknown) => active && setState({ phase: 'error', message: errorMessage(error) }),
    );
    return () => {
      active = false;
    };
  }, []);

  if (state.phase === 'loading') return <LoadingScreen />;
  if (state.phase === 'error') return <DatabaseErrorScreen message={state.message} />;
  return children;
}
