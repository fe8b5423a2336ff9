// @vitest-environment jsdom
// The single-flight runner of long exports: a second request while one runs is dropped, the
// busy record follows the reported steps and is cleared whatever the work does; prints likewise
// run one at a time.
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useExportRunner, usePrintGuard } from '../../../web/screens/useOutputCommands';

describe('export runner', () => {
  it('drops a second export while one runs and clears the busy record after a failure too', async () => {
    const { result } = renderHook(() => useExportRunner());
    let finish!: () => void;
    let report!: (p: { label: string; step: number; total: number }) => void;
    let first!: Promise<void>;
    act(() => {
      first = result.current.runExport('Excel を作成しています', 0, (sink) => {
        report = sink;
        return new Promise<void>((resolve) => (finish = resolve));
      });
    });
    expect(result.current.busy).toEqual({ title: 'Excel を作成しています', label: '準備しています', step: 0, total: 0 });
    let secondRan = false;
    await act(() => result.current.runExport('二つ目', 0, async () => void (secondRan = true)));
    expect(secondRan).toBe(false);
    // The work starts once the overlay has had its paint.
    await act(() => vi.waitFor(() => expect(report).toBeTypeOf('function')));
    act(() => report({ label: 'シートを作成しています', step: 2, total: 9 }));
    expect(result.current.busy).toEqual({ title: 'Excel を作成しています', label: 'シートを作成しています', step: 2, total: 9 });
    await act(async () => {
      finish();
      await first;
    });
    expect(result.current.busy).toBeNull();

    await act(() => result.current.runExport('失敗', 0, () => Promise.reject(new Error('x'))).catch(() => undefined));
    expect(result.current.busy).toBeNull();
    await act(() => result.current.runExport('次', 0, async () => void (secondRan = true)));
    expect(secondRan).toBe(true);
  });
});

describe('print guard', () => {
  it('drops a second print while one runs, shows it as printing, and clears after a failure too', async () => {
    const { result } = renderHook(() => usePrintGuard());
    let finish!: () => void;
    let first!: Promise<void>;
    act(() => {
      first = result.current.runPrint(() => new Promise<void>((resolve) => (finish = resolve)));
    });
    expect(result.current.printing).toBe(true);
    let secondRan = false;
    await act(() => result.current.runPrint(async () => void (secondRan = true)));
    expect(secondRan).toBe(false);
    await act(async () => {
      finish();
      await first;
    });
    expect(result.current.printing).toBe(false);

    await act(() => result.current.runPrint(() => Promise.reject(new Error('x'))).catch(() => undefined));
    expect(result.current.printing).toBe(false);
    await act(() => result.current.runPrint(async () => void (secondRan = true)));
    expect(secondRan).toBe(true);
  });
});
