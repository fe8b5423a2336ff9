import { describe, expect, it } from 'vitest';
import {
  chooseColumnUnit,
  countPrintRows,
  filterToPrintRange,
  fitRowsToSheet,
  gridLinesFor,
  groupPrintRows,
  inclusiveDayCount,
  paperFor,
  paperHeight,
  periodText,
  printFrame,
  printGridStyles,
  printTitle,
} from '../../../web/output/printLayout';
import { parseIsoDate } from '../../../web/rules';
import { section, task } from '../chart/paintFixtures';

const d = parseIsoDate;

describe('paper and frame', () => {
  it('gives A4 only for "A4" and rounds the printable height', () => {
    expect(paperFor('A4').width).toBe(834);
    expect(paperFor('B5').size).toBe('A3');
    expect(paperFor(undefined).size).toBe('A3');
    expect(paperHeight(paperFor('A3'))).toBe(834);
    expect(paperHeight(paperFor('A4'))).toBe(590);
  });

  it('fits 30 days and 10 rows in 2 sections on A3 with a title to the sheet bottom', () => {
    const frame = printFrame({ paper: paperFor('A3'), projectStart: d('2025-04-01'), dayCount: 30, hasTitle: true });
    expect(frame).toMatchObject({ weekdayRow: true, headerH: 54, titleH: 30, availBodyH: 750 });
    expect(chooseColumnUnit(d('2025-04-01'), 30, 980).colWidth).toBeCloseTo(32.67, 2);
    const fit = fitRowsToSheet({ availBodyH: frame.availBodyH, taskRows: 10, sectionRows: 2 });
    expect(fit.blankRows).toBe(15);
    expect(fit.rowH).toBeCloseTo(28.3, 2);
    expect(fit.sectionH).toBeCloseTo(21.23, 2);
    expect(fit.plannedH).toBe(7);
    expect(fit.bodyH).toBeCloseTo(750, 9);
    expect(fit.overflow).toBe(false);
  });

  it('fills an empty sheet with blank rows and squeezes an overfull one to the minimum', () => {
    const empty = fitRowsToSheet({ availBodyH: 750, taskRows: 0, sectionRows: 0 });
    expect(empty.blankRows).toBe(26);
    expect(empty.rowH).toBeCloseTo(28.85, 2);
    const a4 = printFrame({ paper: paperFor('A4'), projectStart: d('2025-04-01'), dayCount: 200, hasTitle: true });
    expect(a4.headerH).toBe(44);
    const full = fitRowsToSheet({ availBodyH: a4.availBodyH, taskRows: 60, sectionRows: 5 });
    expect(full).toMatchObject({ rowH: 13, sectionH: 12, plannedH: 4, blankRows: 0, overflow: true });
  });

  it('counts section rows at their 12 px floor: shrinks task rows to fit, or overflows', () => {
    // A4 with a title and no weekday row: 516 px. At 14.04 px a row the five 12 px section rows
    // would run 7 px past the sheet; the task rows shrink so the body ends at the bottom.
    const fits = fitRowsToSheet({ availBodyH: 516, taskRows: 33, sectionRows: 5 });
    expect(fits.overflow).toBe(false);
    expect(fits.sectionH).toBe(12);
    expect(fits.bodyH).toBeCloseTo(516, 9);
    // Fifty section rows alone need 600 px although 37.5 row units of 13 px would fit.
    const sections = fitRowsToSheet({ availBodyH: 516, taskRows: 0, sectionRows: 50 });
    expect(sections).toMatchObject({ overflow: true, contentH: 600, blankRows: 0 });
  });
});

describe('column unit', () => {
  it.each([
    // start, days, width, unit, width of a column
    ['2025-04-01', 90, 634, 'day', 634 / 90],
    ['2025-04-01', 20, 60, 'day', 6],
    ['2025-01-06', 364, 634, 'week', 634 / 52],
    ['2025-01-01', 364, 634, 'month', 634 / 12],
  ] as const)('%s over %i days in %i px: %s', (start, days, width, unit, col) => {
    const choice = chooseColumnUnit(d(start), days, width);
    expect(choice.unit).toBe(unit);
    expect(choice.colWidth).toBeCloseTo(col, 6);
  });
});

describe('period filter and row groups', () => {
  const sections = [section('a', 2), section('pinned', 1, { pin_print: 1 }), section('empty', 3, { pin_print: 1 })];
  const tasks = [
    task('in', { section_id: 'a', planned_start: '2025-04-28', planned_end: '2025-05-03' }),
    task('before', { section_id: 'a', planned_start: '2025-03-01', planned_end: '2025-03-05' }),
    task('actualOnly', { section_id: 'a', actual_start: '2025-05-10' }),
    task('undatedPinned', { section_id: 'pinned' }),
    task('undatedOther', { section_id: 'a' }),
    task('outsidePinned', { section_id: 'pinned', planned_start: '2025-07-01', planned_end: '2025-07-02' }),
  ];

  it('keeps tasks reaching into the range, undated tasks of pinned sections and empty pinned sections', () => {
    const kept = filterToPrintRange(tasks, sections, '2025-05-01', '2025-05-31');
    expect(kept.tasks.map((t) => t.id)).toEqual(['in', 'actualOnly', 'undatedPinned']);
    expect(kept.sections.map((s) => s.id)).toEqual(['a', 'pinned', 'empty']);
  });

  it('groups tasks by name in order of first occurrence, each group by planned start', () => {
    const rows = [
      task('t1', { name: '配筋', sort_order: 1, planned_start: '2025-05-10' }),
      task('t2', { name: '型枠', sort_order: 2 }),
      task('t3', { name: '配筋', sort_order: 3, planned_start: '2025-05-01' }),
      task('t4', { name: '配筋', sort_order: 4 }),
    ];
    const groups = groupPrintRows([section('s1', 1), section('s0', 0)], rows);
    expect(groups.map((g) => g.section.id)).toEqual(['s0', 's1']);
    expect(groups[1].groups.map((g) => [g.name, g.tasks.map((t) => t.id)])).toEqual([
      ['配筋', ['t4', 't3', 't1']],
      ['型枠', ['t2']],
    ]);
    expect(countPrintRows([section('s1', 1), section('s0', 0)], rows)).toEqual({ sectionRows: 2, taskRows: 2 });
  });
});

describe('texts', () => {
  it.each([
    ['weekly', 1, '週間工程表'],
    ['weekly', 2, '2週間工程表'],
    ['monthly', 1, '月間工程表'],
    ['monthly', 3, '3ヶ月工程表'],
    ['full', 1, '全体工程表'],
    ['custom', 1, '工程表'],
  ] as const)('title of %s × %i', (kind, count, text) => {
    expect(printTitle(kind, count)).toBe(text);
  });

  it('writes periods with weekdays, the end year only when it changes, and falls back for bad dates', () => {
    expect(periodText('2025-04-01', '2025-04-30')).toBe('2025年4月1日（火）〜4月30日（水）・30日間');
    expect(periodText('2025-12-29', '2026-01-04')).toBe('2025年12月29日（月）〜2026年1月4日（日）・7日間');
    expect(periodText('2025-13-01', 'x')).toBe('2025-13-01〜x');
    expect(inclusiveDayCount('bad', '2025-01-01')).toBe(1);
  });
});

describe('time grid', () => {
  it.each([
    [25, 'rgba(0, 0, 0, 0.2)', 'rgba(0, 0, 0, 0.8)', 1.5],
    [10, 'rgba(0, 0, 0, 0.1)', 'rgba(0, 0, 0, 0.8)', 1.5],
    [9.9, null, 'rgba(0, 0, 0, 0.7)', 1.2],
    [Number.NaN, null, 'rgba(0, 0, 0, 0.6)', 1.2],
  ] as const)('styles for %s px days', (w, day, month, monthWidth) => {
    const s = printGridStyles(w);
    expect(s.day?.color ?? null).toBe(day);
    expect(s.month).toEqual({ color: month, width: monthWidth });
  });

  it('puts month lines on the first (also on a Monday), week lines on Mondays and skips unstyled days', () => {
    // 2025-08-28 (Thu) … 2025-09-03; 9/1 is a Monday, 9/3 the right edge.
    const lines = gridLinesFor(d('2025-08-28'), 6, printGridStyles(8));
    expect(lines.map((l) => [l.dayIndex, l.level])).toEqual([[4, 'month']]);
    const all = gridLinesFor(d('2025-09-03'), 6, printGridStyles(30));
    expect(all.map((l) => l.level)).toEqual(['day', 'day', 'day', 'day', 'week', 'day']);
  });
});
