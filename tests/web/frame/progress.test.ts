import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  makeProgressStep,
  progressPercent,
  progressStatusText,
  yieldToPaint,
} from '../../../web/frame/progress';

describe('progressPercent', () => {
  it.each([
    [0, 6, 0],
    [1, 6, 0],
    [2, 6, 17],
    [6, 6, 83],
    [3, 0, 0],
    [-1, 4, 0],
  ])('step %i of %i shows %i %%', (step, total, percent) => {
    expect(progressPercent(step, total)).toBe(percent);
  });
});

describe('progressStatusText', () => {
  it.each([
    [0, 6, 0, '準備しています'],
    [1, 6, 2, '1 / 6 ステップ'],
    [1, 6, 3, '1 / 6 ステップ · 経過 3 秒'],
    [0, 6, 12, '準備しています · 経過 12 秒'],
  ])('step %i of %i after %i s', (step, total, elapsed, text) => {
    expect(progressStatusText(step, total, elapsed)).toBe(text);
  });
});

describe('yieldToPaint and makeProgressStep', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('never waits longer than the limit when no frame is painted', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', () => 0);
    let done = false;
    void yieldToPaint().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(119);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });

  it('resolves soon after a frame, once only', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => setTimeout(() => callback(0), 16));
    const resolved = vi.fn();
    void yieldToPaint().then(resolved);
    await vi.advanceTimersByTimeAsync(17);
    expect(resolved).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(200);
    expect(resolved).toHaveBeenCalledTimes(1);
  });

  it('reports each step before yielding', async () => {
    const reports: unknown[] = [];
    const step = makeProgressStep(3, (report) => reports.push(report));
    await step(1, 'シート「工程表」');
    await makeProgressStep(2)(1, 'without a report');
    expect(reports).toEqual([{ step: 1, total: 3, label: 'シート「工程表」' }]);
  });
});
