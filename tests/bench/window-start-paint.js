// Injected into the window start benchmark's copy of the page: once the shell's footer shows,
// the next frame's time (and the page's own start) go to the host's log.
const origin = performance.timeOrigin;
const check = () => {
  if (document.querySelector('footer')?.textContent?.includes('データベース準備完了')) {
    requestAnimationFrame(() => {
      const painted = origin + performance.now();
      fetch('/__ipc/support_log', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ level: 'info', message: 'window-start ' + JSON.stringify({ origin, painted }) }),
      });
    });
  } else requestAnimationFrame(check);
};
requestAnimationFrame(check);
