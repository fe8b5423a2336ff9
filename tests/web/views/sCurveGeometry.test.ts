import { describe, expect, it } from 'vitest';
import { halfMonthIndices, labelIndex, monthMarks, percentTicks, plotBox, todayIndexOf, xOfIndex } from '../../../web/views/sCurveGeometry';

describe('S-curve geometry', () => {
  it('places the plot inside the margins and days across its width', () => {
    const box = plotBox(400, 300);
    expect(box).toEqual({ left: 44, top: 16, width: 338, height: 240 });
    expect([xOfIndex(box, 0, 11), xOfIndex(box, 10, 11)]).toEqual([44, 382]);
  });

  it('labels the grid every 10 %', () => {
    const ticks = percentTicks();
    expect(ticks.map((t) => t.label)).toEqual(['0%', '10%', '20%', '30%', '40%', '50%', '60%', '70%', '80%', '90%', '100%']);
    expect(ticks[3].value).toBeCloseTo(0.3);
  });

  it('marks day 0 and every 1st of a month, without leading zeros', () => {
    expect(monthMarks('2025-11-20', 80)).toEqual([
      { index: 0, label: '2025/11' },
      { index: 11, label: '2025/12' },
      { index: 42, label: '2026/1' },
      { index: 73, label: '2026/2' },
    ]);
  });

  it('finds the 1st and the 16th of each month', () => {
    expect(halfMonthIndices('2025-04-10', 30)).toEqual([6, 21]);
  });

  it.each([
    ['2025-03-01', 0],
    ['2025-04-05', 4],
    ['2025-12-31', 29],
  ])('today %s sits at index %i', (today, index) => {
    expect(todayIndexOf('2025-04-01', 30, today)).toBe(index);
  });

  describe('labelIndex', () => {
    const xOf = (i: number) => i * 10;
    it('keeps the starting point when it is clear', () => {
      expect(labelIndex(40, 0.25, xOf, 300, [])).toBe(10);
    });
    it('searches before, then after, away from today and half-month marks', () => {
      // Index 10 (x 100) is too near today at 110; 7 (x 70) is the first clear point before it.
      expect(labelIndex(40, 0.25, xOf, 110, [])).toBe(7);
      // With a mark at 50 nothing before index 2 is clear, so 15 (x 150) after it wins.
      expect(labelIndex(40, 0.25, xOf, 110, [50])).toBe(15);
    });
    it('falls back to the (clamped) starting point when nothing is clear', () => {
      expect(labelIndex(4, 1, xOf, 15, [])).toBe(3);
    });
  });
});
