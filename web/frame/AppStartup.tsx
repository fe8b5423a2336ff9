// The top component: the loading screen until the database is open, then the routed shell, or
// the database-failure screen (final: the user restarts the program).
import { useEffect, useState } from 'react';
import { AppRouter } from './routes';
import { startApplication } from './startup';
import { DatabaseErrorScreen, LoadingScreen } from './StatusScreens';
import { errorMessage } from './supportReport';

export type StartupPhase = { phase: 'loading' } | { phase: 'ready' } | { phase: 'error'; message: string };

export function AppStartup() {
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
  return <AppRouter />;
}
