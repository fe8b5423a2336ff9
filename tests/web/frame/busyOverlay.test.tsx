// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BusyOverlay } from '../../../web/frame/BusyOverlay';
import type { BusyState } from '../../../web/frame/progress';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const overlay = () => document.body.querySelector<HTMLElement>('[data-busy-overlay]');
const busy = (step: number, title = 'Excel 出力'): BusyState => ({ title, label: 'シート「工程表」', step, total: 6 });

describe('BusyOverlay', () => {
  it('is absent while idle', () => {
    render(<BusyOverlay busy={null} />);
    expect(overlay()).toBeNull();
  });

  it.each([
    [0, '準備しています', '0'],
    [1, '1 / 6 ステップ', '0'],
    [6, '6 / 6 ステップ', '83'],
  ])('step %i shows "%s" and a bar of %s %%', (step, status, percent) => {
    render(<BusyOverlay busy={busy(step)} />);
    const layer = overlay()!;
    expect(layer.parentElement).toBe(document.body);
    expect(layer.getAttribute('data-busy-step')).toBe(String(step));
    expect(layer.getAttribute('aria-label')).toBe('Excel 出力 — シート「工程表」');
    expect(layer.textContent).toContain(status);
    expect(layer.textContent).toContain('シート「工程表」…');
    expect(layer.querySelector('[data-busy-percent]')!.getAttribute('data-busy-percent')).toBe(percent);
  });

  it('shows the elapsed time from 3 seconds on and restarts it with a new title', () => {
    vi.useFakeTimers();
    const { rerender } = render(<BusyOverlay busy={busy(1)} />);
    act(() => vi.advanceTimersByTime(2750));
    expect(overlay()!.textContent).not.toContain('経過');
    act(() => vi.advanceTimersByTime(250));
    expect(overlay()!.textContent).toContain('1 / 6 ステップ · 経過 3 秒');
    rerender(<BusyOverlay busy={busy(2)} />);
    expect(overlay()!.textContent).toContain('2 / 6 ステップ · 経過 3 秒');
    // Every text the status line takes on, also between two commits of one update.
    const status = overlay()!.querySelector('.tabular-nums')!;
    const observer = new MutationObserver(() => undefined);
    observer.observe(status, { subtree: true, characterData: true, characterDataOldValue: true });
    rerender(<BusyOverlay busy={busy(0, '印刷の準備')} />);
    act(() => vi.advanceTimersByTime(250));
    const seen = observer.takeRecords().map((record) => record.oldValue ?? '');
    observer.disconnect();
    expect(overlay()!.textContent).not.toContain('経過');
    expect(seen.filter((text) => text.startsWith('準備しています'))).not.toContainEqual(expect.stringContaining('経過'));

    // Shown again later under the same title, the count starts anew.
    act(() => vi.advanceTimersByTime(3000));
    rerender(<BusyOverlay busy={null} />);
    rerender(<BusyOverlay busy={busy(0, '印刷の準備')} />);
    expect(overlay()!.textContent).not.toContain('経過');
  });

  it('keeps presses from reaching the screen underneath', () => {
    const onClick = vi.fn();
    const onKeyDown = vi.fn();
    render(
      <div onClick={onClick} onKeyDown={onKeyDown} onPointerDown={onClick}>
        <BusyOverlay busy={busy(1)} />
      </div>,
    );
    fireEvent.pointerDown(overlay()!);
    fireEvent.click(overlay()!);
    fireEvent.keyDown(overlay()!, { key: 'Enter' });
    expect(onClick).not.toHaveBeenCalled();
    expect(onKeyDown).not.toHaveBeenCalled();
  });
});
