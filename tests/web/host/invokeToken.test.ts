// @vitest-environment jsdom
// The loopback token: read from the address once, kept in the session, sent on every call.
import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it('stores the token of the address once and sends it on every call', async () => {
  window.history.replaceState(null, '', '/?token=abc123');
  const sent: Array<string | null> = [];
  vi.stubGlobal('fetch', async (_url: string, init: RequestInit) => {
    sent.push(new Headers(init.headers).get('X-Plinvoro-Token'));
    return new Response('1');
  });
  const setItem = vi.spyOn(Storage.prototype, 'setItem');
  const { invoke } = await import('../../../web/host/invoke');
  for (let i = 0; i < 5; i++) await invoke('plugin:app|version');
  expect(sent).toEqual(Array(5).fill('abc123'));
  expect(setItem).toHaveBeenCalledTimes(1);
  expect(sessionStorage.getItem('plinvoro.ipcToken')).toBe('abc123');
});
