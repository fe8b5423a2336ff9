// Counts the IPC requests that the host answers with an error while some work runs, so a test
// can show that a flow sends no request that is sure to fail (each shows in the page's console).

/** The failed requests of `run`, each as its command and the start of its body. */
export async function failedIpcDuring(run: () => Promise<unknown>): Promise<string[]> {
  const realFetch = globalThis.fetch;
  const failed: string[] = [];
  globalThis.fetch = async (input, init) => {
    const response = await realFetch(input, init);
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (!response.ok && url.includes('/__ipc/')) {
      const body = typeof init?.body === 'string' ? init.body.slice(0, 160) : '';
      failed.push(`${decodeURIComponent(url.slice(url.indexOf('/__ipc/') + 7))} ${body}`);
    }
    return response;
  };
  try {
    await run();
  } finally {
    globalThis.fetch = realFetch;
  }
  return failed;
}
