// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAsyncLoad } from '../../../web/frame/useAsyncLoad';

afterEach(cleanup);

/** Loads answered by hand, in any order. */
function deferredLoads<T>() {
  const pending: Array<{ resolve: (value: T) => void; reject: (reason: unknown) => void }> = [];
  const load = vi.fn(
    () =>
      new Promise<T>((resolve, reject) => {
        pending.push({ resolve, reject });
      }),
  );
  return { load, pending };
}

const settle = () => act(async () => {});

describe('useAsyncLoad', () => {
  it('ignores the answer of a load whose component was unmounted (StrictMode unmounts and mounts again)', async () => {
    const { load, pending } = deferredLoads<string>();
    const { result } = renderHook(() => useAsyncLoad(load, []), { wrapper: StrictMode });
    expect(load).toHaveBeenCalledTimes(2);
    expect(result.current).toMatchObject({ data: undefined, loading: true, error: null });

    pending[1].resolve('second');
    await settle();
    pending[0].resolve('first, from the unmounted instance');
    await settle();
    expect(result.current).toMatchObject({ data: 'second', loading: false, error: null });
  });

  it('ignores a stale answer once the inputs change, and counts as loading from the render that brings them', async () => {
    const { load, pending } = deferredLoads<string>();
    const renders: Array<{ year: number; data: string | undefined; loading: boolean }> = [];
    const { result, rerender } = renderHook(
      ({ year }) => {
        const answer = useAsyncLoad(() => load().then((v) => `${year}:${v}`), [year]);
        renders.push({ year, data: answer.data, loading: answer.loading });
        return answer;
      },
      { initialProps: { year: 2026 } },
    );
    pending[0].resolve('a');
    await settle();
    expect(result.current).toMatchObject({ data: '2026:a', loading: false });

    rerender({ year: 2027 });
    // The old answer stays readable, but is no longer current.
    expect(result.current).toMatchObject({ data: '2026:a', loading: true });
    rerender({ year: 2028 });
    pending[2].resolve('c');
    await settle();
    pending[1].resolve('b');
    await settle();
    expect(result.current).toMatchObject({ data: '2028:c', loading: false, error: null });
    // No render, not even the one before the effect starts the new load, passed off another year's answer as current.
    const settled = renders.filter((r) => !r.loading);
    expect(settled.every((r) => r.data?.startsWith(`${r.year}:`))).toBe(true);
  });

  it('reports a failure as text, keeps the last good answer, and clears the failure on a reload that succeeds', async () => {
    const { load, pending } = deferredLoads<number[]>();
    const { result } = renderHook(() => useAsyncLoad(load, []));
    pending[0].resolve([1]);
    await settle();

    let reloaded: Promise<void> = Promise.resolve();
    act(() => {
      reloaded = result.current.reload();
    });
    expect(result.current.loading).toBe(true);
    pending[1].reject('データベースがロックされています');
    await act(() => reloaded);
    expect(result.current).toMatchObject({ data: [1], error: 'データベースがロックされています', loading: false });

    act(() => {
      reloaded = result.current.reload();
    });
    expect(result.current).toMatchObject({ error: null, loading: true });
    pending[2].resolve([1, 2]);
    await act(() => reloaded);
    expect(result.current).toMatchObject({ data: [1, 2], error: null, loading: false });
  });

  it('treats a load that throws before returning its promise as a failed load', async () => {
    const { result } = renderHook(() =>
      useAsyncLoad((): Promise<string> => {
        throw new Error('接続がありません');
      }, []),
    );
    await settle();
    expect(result.current).toMatchObject({ data: undefined, error: '接続がありません', loading: false });
  });

  it('runs nothing for a null load, keeps what was loaded, and drops a load still running when it turns null', async () => {
    const { load, pending } = deferredLoads<string>();
    const { result, rerender } = renderHook(({ open }) => useAsyncLoad(open ? load : null, [open]), {
      initialProps: { open: false },
    });
    expect(load).not.toHaveBeenCalled();
    expect(result.current).toMatchObject({ data: undefined, loading: false });

    rerender({ open: true });
    pending[0].resolve('list');
    await settle();
    rerender({ open: false });
    expect(result.current).toMatchObject({ data: 'list', loading: false });

    rerender({ open: true });
    rerender({ open: false });
    pending[1].resolve('late');
    await settle();
    expect(result.current).toMatchObject({ data: 'list', loading: false });
    expect(load).toHaveBeenCalledTimes(2);
  });
});
