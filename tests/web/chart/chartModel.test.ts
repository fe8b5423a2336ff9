import { describe, expect, it } from 'vitest';
import { barColor } from '../../../web/chart/barColor';
import { barTextOf, mergedBarLabel } from '../../../web/chart/barLabel';
import { ACTUAL_BAR_OFFSET, PLANNED_BAR_OFFSET } from '../../../web/chart/chartLayout';
import { chartDayCount, dateToX, monthStarts, plannedBarSpan, weekStarts } from '../../../web/chart/dayAxis';
import { chartColors, printColors } from '../../../web/chart/palettes';
import { DEFAULT_ZOOM_INDEX, zoomLevels } from '../../../web/chart/zoom';
import type { Task } from '../../../web/data/types';

const light = chartColors();

describe('zoom and layout', () => {
  it('opens at 日(詳), 24 px per day', () => {
    expect(zoomLevels[DEFAULT_ZOOM_INDEX]).toEqual({ name: '日(詳)', mode: 'day', dayWidth: 24 });
  });

  it('centres the 18 px bar block in a task row', () => {
    expect([PLANNED_BAR_OFFSET, ACTUAL_BAR_OFFSET]).toEqual([8, 18]);
  });
});

describe('chartColors', () => {
  it('picks print over dark over light', () => {
    expect(chartColors(true, true)).toBe(printColors());
    expect(chartColors(false, true)).toBe(printColors());
    expect(chartColors(true).bodyBg).toBe('#1E293B');
    expect(light.bodyBg).toBe('#FFFFFF');
    expect(light.weekend).not.toBe(printColors().weekend);
  });

  it('cannot be changed by a caller', () => {
    expect(() => {
      (light as { bodyBg: string }).bodyBg = '#000000';
    }).toThrow();
  });
});

describe('bar texts', () => {
  it.each([
    [{ name: '配筋', bar_text: '  1F ' }, '1F'],
    [{ name: '配筋', bar_text: '   ' }, '配筋'],
    [{ name: '配筋', bar_text: null }, '配筋'],
  ])('barTextOf %j', (task, expected) => {
    expect(barTextOf(task)).toBe(expected);
  });

  it.each<[string, (string | null)[], string]>([
    ['配筋', ['1F', '2F', null], '配筋（×3：1F／2F）'],
    ['配筋', ['配筋'], '配筋'],
    ['配筋', [' 1F '], '配筋（1F）'],
    ['配筋', [], '配筋'],
    ['配筋', [null, '  '], '配筋（×2）'],
    ['配筋', ['2F', '1F', '2F', '配筋'], '配筋（×4：2F／1F）'],
  ])('mergedBarLabel %s %j', (name, texts, expected) => {
    expect(mergedBarLabel(name, texts.map((bar_text) => ({ bar_text })))).toBe(expected);
  });
});

describe('barColor', () => {
  const today = new Date(2025, 3, 10, 9, 30); // opened 2025-04-10 09:30
  const base: Pick<Task, 'status' | 'actual_start' | 'planned_end' | 'step_type' | 'name'> = {
    status: 'pending',
    actual_start: null,
    planned_end: '2025-04-20',
    step_type: null,
    name: '型枠組立',
  };
  it.each<[string, Partial<typeof base>, keyof typeof light]>([
    ['completion wins over overdue', { status: 'completed', planned_end: '2025-04-01' }, 'barComplete'],
    ['active with an actual start', { status: 'active', actual_start: '2025-04-05', planned_end: '2025-04-01' }, 'barActual'],
    ['active without an actual start, end passed', { status: 'active', planned_end: '2025-04-01' }, 'barOverdue'],
    ['ending today counts as overdue', { planned_end: '2025-04-10' }, 'barOverdue'],
    ['ending tomorrow is not overdue', { planned_end: '2025-04-11' }, 'barWork'],
    ['delayed has no colour of its own', { status: 'delayed' }, 'barWork'],
    ['application read from the name', { name: '道路使用許可申請' }, 'barApplication'],
    ['inspection', { step_type: 'inspection' }, 'barInspection'],
    ['curing', { name: 'コンクリート養生' }, 'barCuring'],
    ['note', { step_type: 'note', planned_end: null }, 'barNote'],
  ])('%s', (_, patch, key) => {
    expect(barColor({ ...base, ...patch }, today, light)).toBe(light[key]);
  });
});

describe('day axis', () => {
  it.each<[string, string | null | undefined, number]>([
    ['2025-04-01', '2025-04-10', 30],
    ['2025-04-01', '2025-04-01', 30],
    ['2025-04-01', null, 60],
    ['2025-04-01', undefined, 60],
    ['2025-04-01', '2025-06-30', 91],
    ['2025-04-01', '2025-03-01', 30],
    ['2025-04-01', 'not a date', 60],
  ])('chartDayCount %s … %s', (start, end, expected) => {
    expect(chartDayCount(start, end)).toBe(expected);
  });

  it('plannedBarSpan', () => {
    expect(plannedBarSpan({ planned_start: null, planned_end: '2025-04-03' }, '2025-04-01')).toBeNull();
    expect(plannedBarSpan({ planned_start: '2025-04-05', planned_end: null }, '2025-04-01')).toEqual({
      start: '2025-04-05',
      end: '2025-04-05',
    });
    expect(plannedBarSpan({ planned_start: '2025-03-25', planned_end: '2025-04-03' }, new Date(2025, 3, 1))).toEqual({
      start: '2025-04-01',
      end: '2025-04-03',
    });
  });

  it('dateToX counts calendar days, ignoring the time of a day value', () => {
    expect(dateToX('2025-04-03', '2025-04-01', 24)).toBe(48);
    expect(dateToX(new Date(2025, 3, 3, 23, 59), new Date(2025, 3, 1), 24)).toBe(48);
    expect(dateToX('2025-03-31', '2025-04-01', 1.2)).toBe(-1.2);
    // Across the year and a leap day.
    expect(dateToX('2025-01-01', '2024-02-28', 1)).toBe(308);
  });

  it('monthStarts always lists column 0 and every first of a month up to count', () => {
    expect(monthStarts('2025-03-15', 0)).toEqual([{ index: 0, date: '2025-03-15' }]);
    expect(monthStarts('2025-03-15', 48)).toEqual([
      { index: 0, date: '2025-03-15' },
      { index: 17, date: '2025-04-01' },
      { index: 47, date: '2025-05-01' },
    ]);
    // The first of a month at index count is included (the right edge of the last column).
    expect(monthStarts('2025-03-15', 17).map((m) => m.index)).toEqual([0, 17]);
  });

  it('weekStarts lists Mondays', () => {
    // 2025-04-02 is a Wednesday.
    expect(weekStarts('2025-04-02', 14)).toEqual([
      { index: 0, date: '2025-04-02' },
      { index: 5, date: '2025-04-07' },
      { index: 12, date: '2025-04-14' },
    ]);
    expect(weekStarts('2025-04-07', 6)).toEqual([{ index: 0, date: '2025-04-07' }]);
  });
});
