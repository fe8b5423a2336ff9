// A dialog's guard around its writes. The guard holds from the click on, in a ref, so a second
// submit or a close is refused at once without a render; the busy look (disabled inputs, busy
// texts) follows only once a write takes longer than a moment, so a quick save closes its
// dialog without laying out and painting a busy frame first.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

/** How long a write runs before the dialog shows that it is busy. */
export const BUSY_LOOK_DELAY_MS = 150;

export interface WriteGuard {
  /** True from `begin` to `end`, at once. */
  running: () => boolean;
  /** True once a running write has outlasted the delay: what the dialog shows. */
  busy: boolean;
  /** Starts a write; false (and nothing starts) while one runs. */
  begin: () => boolean;
  /** Ends the write; also how a reset of the form clears the guard. */
  end: () => void;
}

export function useWriteGuard(delayMs = BUSY_LOOK_DELAY_MS): WriteGuard {
  const runningRef = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [busy, setBusy] = useState(false);

  const stopTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  useEffect(() => stopTimer, [stopTimer]);

  const running = useCallback(() => runningRef.current, []);
  const begin = useCallback(() => {
    if (runningRef.current) return false;
    runningRef.current = true;
    stopTimer();
    timer.current = setTimeout(() => {
      timer.current = null;
      if (runningRef.current) setBusy(true);
    }, delayMs);
    return true;
  }, [delayMs, stopTimer]);
  const end = useCallback(() => {
    runningRef.current = false;
    stopTimer();
    setBusy(false);
  }, [stopTimer]);

  return useMemo(() => ({ running, busy, begin, end }), [running, busy, begin, end]);
}
