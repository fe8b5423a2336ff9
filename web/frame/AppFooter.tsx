// The status line at the bottom of the application shell.
import type { ReactNode } from 'react';

export function AppFooter({ left, right }: { left: ReactNode; right: ReactNode }) {
  return (
    <footer className="flex h-6 short:hidden shrink-0 items-center justify-between gap-4 border-t border-slate-200 bg-slate-100 px-3 text-xs text-slate-500 dark:border-slate-700 dark:bg-slate-800 dark:text-slate-400">
      <span className="min-w-0 truncate" title={typeof left === 'string' ? left : undefined}>
        {left}
      </span>
      <span className="shrink-0">{right}</span>
    </footer>
  );
}
