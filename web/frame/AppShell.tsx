// Header, the routed screen and footer. The routed screen sits inside its own error boundary so
// that a failing screen keeps the header for navigation; moving to another route clears it.
import { Outlet, useLocation } from 'react-router';
import { APP_VERSION, getAppVersion } from '../host/app';
import { useProjectStore } from '../schedule/projectStore';
import { AppFooter } from './AppFooter';
import { AppHeader } from './AppHeader';
import { ErrorBoundary } from './ErrorBoundary';
import { useAsyncLoad } from './useAsyncLoad';
import { showVersionInWindowTitle } from './windowTitle';

/** The host's version, also put into the window title. */
async function versionForTitle(): Promise<string> {
  const answer = await getAppVersion();
  void showVersionInWindowTitle(answer);
  return answer;
}

export function AppShell() {
  const version = useAsyncLoad(versionForTitle, []).data ?? APP_VERSION;
  const projectName = useProjectStore((state) => state.project?.name ?? null);
  const { pathname } = useLocation();

  return (
    <div className="flex h-screen flex-col bg-slate-50 text-slate-800 dark:bg-slate-900 dark:text-slate-200">
      <AppHeader projectName={projectName} version={version} />
      <main className="app-main relative min-h-0 flex-1 overflow-auto">
        <ErrorBoundary resetKey={pathname}>
          <Outlet />
        </ErrorBoundary>
      </main>
      <AppFooter
        left={projectName !== null ? `プロジェクト: ${projectName}` : 'データベース準備完了'}
        right={`Plinvoro v${version} · Varumbo`}
      />
    </div>
  );
}
