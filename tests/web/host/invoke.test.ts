// @vitest-environment jsdom
// The loopback token: taken from the address once per page and sent with every call, without a
// storage write per call; a reload of an address without it finds it in the session's storage.
import { afterEach, expect, test, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  sessionStorage.clear();
  window.history.replaceState(null, '', '/');
});

async function freshInvoke() {
  vi.resetModules();
  return (await import('../../../web/host/invoke')).invoke;
}

function recordTokens(): string[] {
  const tokens: string[] = [];
  vi.stubGlobal('fetch', async (_: string, init: RequestInit) => {
    tokens.push((init.headers as Record<string, string>)['X-Plinvoro-Token']);
    return new Response('1');
  });
  return tokens;
}

test('the token of the address goes with every call and is stored once', async () => {
  window.history.replaceState(null, '', '/?token=abc#/');
  const tokens = recordTokens();
  const setItem = vi.spyOn(Storage.prototype, 'setItem');
  const invoke = await freshInvoke();
  await Promise.all([invoke('a'), invoke('b'), invoke('c')]);
  expect(tokens).toEqual(['abc', 'abc', 'abc']);
  expect(setItem).toHaveBeenCalledTimes(1);

  // A reload without the token in its address reads it from the session.
  window.history.replaceState(null, '', '/#/');
  await (await freshInvoke())('d');
  expect(tokens.at(-1)).toBe('abc');
});
