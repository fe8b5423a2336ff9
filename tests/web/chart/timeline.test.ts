import { describe, expect, it } from 'vitest';
import { timelineColumns } from '../../../web/chart/timeline';

describe('timelineColumns', () => {
  it('day columns label the day and group by month', () => {
    const t = timelineColumns('2025-04-29', 4, 10, 'day');
    expect(t.columns.map((c) => [c.startDate, c.endDate, c.days, c.label, c.groupLabel])).toEqual([
      ['2025-04-29', '2025-04-29', 1, '29', '2025年4月'],
      ['2025-04-30', '2025-04-30', 1, '30', '2025年4月'],
      ['2025-05-01', '2025-05-01', 1, '1', '2025年5月'],
      ['2025-05-02', '2025-05-02', 1, '2', '2025年5月'],
    ]);
    expect(t.totalWidth).toBe(40);
    expect(t.xForDate('2025-05-01')).toBe(20);
    expect(t.spanX('2025-04-30', '2025-05-02')).toEqual({ x1: 10, x2: 30 });
  });

  it('week columns start on the Monday on or before a Sunday start', () => {
    // 2025-04-06 is a Sunday: the first week begins on 2025-03-31.
    const t = timelineColumns('2025-04-06', 9, 70, 'week');
    expect(t.columns.map((c) => [c.startDate, c.endDate, c.label, c.groupLabel])).toEqual([
      ['2025-03-31', '2025-04-06', '3/31', '2025年3月'],
      ['2025-04-07', '2025-04-13', '4/7', '2025年4月'],
      ['2025-04-14', '2025-04-20', '4/14', '2025年4月'],
    ]);
    expect(t.xForDate('2025-04-06')).toBeCloseTo((6 / 7) * 70);
    expect(t.xForDate('2025-04-09')).toBeCloseTo(70 + (2 / 7) * 70);
    expect(t.xForDate('2025-03-01')).toBe(0);
    expect(t.xForDate('2025-04-21')).toBe(t.totalWidth);
    expect(t.xForDate('2026-01-01')).toBe(t.totalWidth);
  });

  it('month columns run from the first of the start month with each month its length', () => {
    const t = timelineColumns('2024-01-20', 45, 30, 'month');
    expect(t.columns.map((c) => [c.startDate, c.endDate, c.days, c.label, c.groupLabel])).toEqual([
      ['2024-01-01', '2024-01-31', 31, '1月', '2024年'],
      ['2024-02-01', '2024-02-29', 29, '2月', '2024年'],
      ['2024-03-01', '2024-03-31', 31, '3月', '2024年'],
    ]);
    expect(t.xForDate('2024-02-15')).toBeCloseTo(30 + (14 / 29) * 30);
    // Any unit other than day or week means months.
    expect(timelineColumns('2024-12-31', 2, 30, 'quarter').columns.map((c) => c.label)).toEqual(['12月', '1月']);
    expect(timelineColumns('2024-12-31', 2, 30, 'quarter').columns[1].groupLabel).toBe('2025年');
  });

  it('rounds a date and time to the nearest day', () => {
    const t = timelineColumns('2025-04-07', 14, 70, 'week');
    expect(t.xForDate(new Date(2025, 3, 8, 11))).toBeCloseTo(10);
    expect(t.xForDate(new Date(2025, 3, 8, 13))).toBeCloseTo(20);
  });

  it('an empty range gives no columns and x 0', () => {
    const t = timelineColumns('2025-04-07', 0, 20, 'day');
    expect(t.columns).toEqual([]);
    expect(t.totalWidth).toBe(0);
    expect(t.xForDate('2025-05-01')).toBe(0);
    expect(timelineColumns('garbage', 10, 20, 'day').columns).toEqual([]);
  });
});
