// Work that can wait for the page to be idle: made after the frame that needed something else
// first, and before the user is likely to ask for it.

/** Runs `work` once the page is idle, at the latest after `timeout` ms; the returned function cancels it. */
export function runWhenIdle(work: () => void, timeout = 500): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(() => work(), { timeout });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(work, 0);
  return () => clearTimeout(id);
}
