// Step progress for long work on the page's single script thread: the worker reports each step
// and yields so that the overlay can repaint before the next step runs.

/** What the busy overlay shows; null when idle. step is 0 while preparing. */
export interface BusyState {
  title: string;
  label: string;
  step: number;
  total: number;
}

export interface ProgressReport {
  step: number;
  total: number;
  label: string;
}

export type ProgressStep = (step: number, label: string) => Promise<void>;

export const PREPARING_LABEL = '準備しています';
/** The elapsed time is shown from this many seconds on. */
export const ELAPSED_SHOWN_FROM_SECONDS = 3;

/** Resolves after the next painted frame, or after maxWaitMs when no frame comes (hidden window). */
export function yieldToPaint(maxWaitMs = 120): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(finish, maxWaitMs);
    if (typeof requestAnimationFrame === 'function') {
      // The frame callback runs before painting; the zero timeout lands after it.
      requestAnimationFrame(() => setTimeout(finish, 0));
    }
  });
}

export function makeProgressStep(total: number, report?: (progress: ProgressReport) => void): ProgressStep {
  return async (step, label) => {
    report?.({ step, total, label });
    await yieldToPaint();
  };
}

/** The bar shows the steps already finished, not the running one. */
export function progressPercent(step: number, total: number): number {
  if (!(total > 0)) return 0;
  return Math.round((Math.max(0, step - 1) / total) * 100);
}

/** The small line under the overlay's title. */
export function progressStatusText(step: number, total: number, elapsedSeconds: number): string {
  const base = step > 0 ? `${step} / ${total} ステップ` : PREPARING_LABEL;
  return elapsedSeconds >= ELAPSED_SHOWN_FROM_SECONDS ? `${base} · 経過 ${elapsedSeconds} 秒` : base;
}
