// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { checkedPaper, printChartImage } from '../../../web/output/printChartImage';
import { HostError } from '../../../web/host/hostError';

const png = new Uint8Array([137, 80, 78, 71]);

function printed() {
  return {
    layer: document.querySelector('body > .a3-print-layer img') as HTMLImageElement | null,
    style: document.head.querySelector('style[data-print-paper]'),
    printing: document.body.classList.contains('a3-printing'),
  };
}

describe('printChartImage', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    URL.createObjectURL = vi.fn(() => 'blob:chart');
    URL.revokeObjectURL = vi.fn();
  });
  afterEach(() => vi.useRealTimers());

  it('shows the image with the paper page size while printing, then removes everything after printing', async () => {
    const papers: string[] = [];
    const done = printChartImage(png, 'A4', { print: (paper) => void papers.push(paper) });
    expect(printed().layer?.alt).toBe('全期間工程表（A3集約）');
    expect(printed().style?.textContent).toBe('@media print { @page { size: A4 landscape; margin: 5mm 8mm; } }');
    // Sized from the paper's printable area, never from the window.
    expect(printed().layer?.parentElement?.style.getPropertyValue('--print-height')).toBe('68.683%');
    expect(printed().printing).toBe(true);
    await vi.advanceTimersByTimeAsync(200);
    await done;
    expect(papers).toEqual(['A4']);
    window.dispatchEvent(new Event('afterprint'));
    expect(printed()).toEqual({ layer: null, style: null, printing: false });
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:chart');
    // The later fallback finds nothing left to do.
    await vi.advanceTimersByTimeAsync(5000);
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(1);
  });

  it('cleans up 5 seconds after the print call when no afterprint comes, and at once when printing fails', async () => {
    const quiet = printChartImage(png, 'A3', { print: () => {} });
    await vi.advanceTimersByTimeAsync(200);
    await quiet;
    expect(printed().printing).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(printed()).toEqual({ layer: null, style: null, printing: false });

    const failing = printChartImage(png, 'A3', { print: () => Promise.reject(new HostError('Command plugin:window|print not allowed by ACL', 'refused')) });
    const outcome = expect(failing).rejects.toHaveProperty('message', 'Command plugin:window|print not allowed by ACL');
    await vi.advanceTimersByTimeAsync(200);
    await outcome;
    expect(printed()).toEqual({ layer: null, style: null, printing: false });
  });

  it('lets only A3 and A4 reach the style text', () => {
    expect(['A4', 'A3', 'A5', 'A4; } body { display: none', null, undefined].map(checkedPaper)).toEqual(['A4', 'A3', 'A3', 'A3', 'A3', 'A3']);
  });
});
