// Work that follows a view onto the screen: run in a task of its own once the frame that shows
// the view is painted, so it neither holds that frame back nor waits for an idle period, which
// a busy page may not get for a while.

/** Runs `work` after the next frame is painted; the returned function cancels it. */
export function runAfterPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(work, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    if (timer !== undefined) clearTimeout(timer);
  };
}
