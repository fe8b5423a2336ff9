// Modal progress layer over the whole window while a long export runs. It swallows pointer and
// key presses so nothing underneath can start a second operation.
import { useEffect, useState, type SyntheticEvent } from 'react';
import { createPortal } from 'react-dom';
import { progressPercent, progressStatusText, type BusyState } from './progress';

export function Spinner() {
  return (
    <span
      aria-hidden="true"
      className="inline-block h-7 w-7 shrink-0 rounded-full border-[3px] border-slate-200 border-t-[var(--gold)] [animation:plinvoro-spin_0.8s_linear_infinite]"
    />
  );
}

/** Whole seconds since the title was first shown; restarts when the title changes. */
function useElapsedSeconds(title: string | null): number {
  // The count belongs to its title, so a new title shows 0 from its first frame on.
  const [elapsed, setElapsed] = useState({ title, seconds: 0 });
  useEffect(() => {
    if (title === null) {
      // Gone: showing the same title again later starts a new count.
      setElapsed({ title: null, seconds: 0 });
      return;
    }
    const started = Date.now();
    const timer = setInterval(
      () => setElapsed({ title, seconds: Math.floor((Date.now() - started) / 1000) }),
      250,
    );
    return () => clearInterval(timer);
  }, [title]);
  return elapsed.title === title ? elapsed.seconds : 0;
}

const stop = (event: SyntheticEvent) => event.stopPropagation();

export function BusyOverlay({ busy }: { busy: BusyState | null }) {
  const elapsed = useElapsedSeconds(busy ? busy.title : null);
  if (!busy || typeof document === 'undefined') return null;
  const percent = progressPercent(busy.step, busy.total);

  return createPortal(
    <div
      role="alertdialog"
      aria-busy="true"
      aria-live="polite"
      aria-label={`${busy.title} — ${busy.label}`}
      data-busy-overlay=""
      data-busy-step={busy.step}
      className="no-print fixed inset-0 z-[100] flex items-center justify-center bg-slate-900/45 backdrop-blur-[2px]"
      onPointerDown={stop}
      onMouseDown={stop}
      onClick={stop}
      onKeyDown={stop}
    >
      <div className="w-[352px] max-w-[90vw] rounded-lg bg-white p-5 text-slate-800 shadow-xl dark:bg-slate-800 dark:text-slate-100">
        <div className="flex items-center gap-3">
          <Spinner />
          <div className="min-w-0">
            <div className="truncate font-bold">{busy.title}</div>
            <div className="text-xs text-slate-500 tabular-nums dark:text-slate-400">
              {progressStatusText(busy.step, busy.total, elapsed)}
            </div>
          </div>
        </div>
        <div className="mt-4 h-1.5 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
          <div
            data-busy-percent={percent}
            className="h-full bg-[var(--gold)] transition-[width] duration-300"
            style={{ width: `${percent}%` }}
          />
        </div>
        <p className="mt-3 text-sm">{busy.label}…</p>
        <p className="mt-2 text-xs text-slate-400">
          1 分ほどかかることがあります。このままお待ちください（閉じたり押し直したりしないでください）。
        </p>
      </div>
    </div>,
    document.body,
  );
}
