// A save that waits for a pause in the edits (a dragged colour picker fires many changes a
// second) and is bound to the project it was made in: when the screen goes away or shows
// another project while it waits, it is written at once, for the project it belongs to.

export interface PendingSave<T> {
  /** Remembers the value and restarts the wait. */
  schedule(projectId: string, value: T): void;
  /** Writes a waiting value now. */
  flush(): void;
  /** Flushes and stops. */
  dispose(): void;
}

export function createPendingSave<T>(delayMs: number, write: (value: T, projectId: string) => void): PendingSave<T> {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let pending: { projectId: string; value: T } | null = null;
  const flush = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    const p = pending;
    pending = null;
    if (p) write(p.value, p.projectId);
  };
  return {
    schedule(projectId, value) {
      // A value waiting for another project goes out before this one starts waiting.
      if (pending && pending.projectId !== projectId) flush();
      pending = { projectId, value };
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(flush, delayMs);
    },
    flush,
    dispose: flush,
  };
}
