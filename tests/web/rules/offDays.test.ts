import { describe, expect, test } from 'vitest';
import {
  closedDayStyle,
  closedSpans,
  countWorkingDays,
  isClosedDay,
  parseIsoDate,
  parseOffDays,
  serializeOffDays,
  shiftOffDays,
  toIsoDate,
  toggleOffDay,
  type ClosedDayContext,
} from '../../../web/rules';

const day = parseIsoDate;
const task = (off_days: string | null, planned_start: string | null = '2025-05-01', planned_end: string | null = '2025-05-10') => ({
  off_days,
  planned_start,
  planned_end,
});

describe('stored off days', () => {
  test.each([
    [null, []],
    ['', []],
    ['not json', []],
    ['{"a":"2025-05-03"}', []],
    ['[]', []],
    ['"2025-05-03"', []],
    ['["2025-05-03", 20250503, "2025/05/04", null, "2025-5-6"]', ['2025-05-03']],
    ['["2025-05-04","2025-05-03","2025-05-04"]', ['2025-05-04', '2025-05-03']],
  ])('parseOffDays(%j) → %j', (text, expected) => {
    expect([...parseOffDays({ off_days: text })]).toEqual(expected);
  });

  test('serializeOffDays writes a sorted, unique, compact list inside the span', () => {
    expect(serializeOffDays(['2025-05-09', '2025-05-03', '2025-05-09', '2025-04-30', '2025-05-11'], '2025-05-01', '2025-05-10')).toBe(
      '["2025-05-03","2025-05-09"]',
    );
    expect(serializeOffDays(['2025-05-01', '2025-05-10'], '2025-05-01', '2025-05-10')).toBe('["2025-05-01","2025-05-10"]');
    expect(serializeOffDays([], '2025-05-01', '2025-05-10')).toBeNull();
    expect(serializeOffDays(['2025-04-01'], '2025-05-01', '2025-05-10')).toBeNull();
    expect(serializeOffDays(['2025-05-03'], null, '2025-05-10')).toBeNull();
    expect(serializeOffDays(['2025-05-03'], '2025-05-01', undefined)).toBeNull();
  });

  test('toggleOffDay adds, removes, and never keeps a day outside the span', () => {
    expect(toggleOffDay(task(null), '2025-05-03')).toBe('["2025-05-03"]');
    expect(toggleOffDay(task('["2025-05-03","2025-05-05"]'), '2025-05-04')).toBe('["2025-05-03","2025-05-04","2025-05-05"]');
    expect(toggleOffDay(task('["2025-05-03"]'), '2025-05-03')).toBeNull();
    expect(toggleOffDay(task('["2025-05-03"]'), '2025-05-20')).toBe('["2025-05-03"]');
    expect(toggleOffDay(task('["2025-05-03"]', null, null), '2025-05-04')).toBeNull();
  });

  test('shiftOffDays moves days with the span and drops those outside it', () => {
    expect(shiftOffDays(task('["2025-05-03","2025-05-04"]'), 7)).toBe('["2025-05-10","2025-05-11"]');
    expect(shiftOffDays(task('["2025-05-03","2025-04-20"]'), 7)).toBe('["2025-05-10"]');
    expect(shiftOffDays(task('["2025-05-31"]', '2025-05-20', '2025-06-05'), 3)).toBe('["2025-06-03"]');
    expect(shiftOffDays(task('["2025-05-03"]'), -10)).toBe('["2025-04-23"]');
    expect(shiftOffDays(task('["2025-05-03"]', null, '2025-05-10'), 7)).toBeNull();
    expect(shiftOffDays(task(null), 7)).toBeNull();
    expect(shiftOffDays(task('["2025-04-20"]'), 7)).toBeNull();
  });
});

describe('closed days', () => {
  const holidays = new Set(['2025-05-05', '2025-05-06']);
  const weekendsClosed: ClosedDayContext = { holidaySet: new Set(), saturdayWork: false, sundayWork: false };
  const runs = (start: string, end: string, ctx: ClosedDayContext) =>
    closedSpans(day(start), day(end), ctx).spans.map((s) => `${toIsoDate(s.start)}..${toIsoDate(s.end)}`);

  test.each([
    ['a week from Monday: one weekend run', '2025-05-12', '2025-05-18', weekendsClosed, ['2025-05-17..2025-05-18']],
    ['only a closed weekend: no runs', '2025-05-17', '2025-05-18', weekendsClosed, []],
    ['a middle off day: one-day run', '2025-05-12', '2025-05-14', { ...weekendsClosed, offDays: new Set(['2025-05-13']) }, ['2025-05-13..2025-05-13']],
    ['runs at both ends', '2025-05-10', '2025-05-18', weekendsClosed, ['2025-05-10..2025-05-11', '2025-05-17..2025-05-18']],
    ['holidays join the weekend', '2025-05-02', '2025-05-08', { ...weekendsClosed, holidaySet: holidays }, ['2025-05-03..2025-05-06']],
    ['worked weekends', '2025-05-12', '2025-05-18', { ...weekendsClosed, saturdayWork: true, sundayWork: true }, []],
    ['start after end', '2025-05-18', '2025-05-12', weekendsClosed, []],
    ['invalid start', 'x', '2025-05-12', weekendsClosed, []],
  ])('%s', (_name, start, end, ctx, expected) => {
    expect(runs(start, end, ctx)).toEqual(expected);
  });

  test('a worked holiday still draws closed while it counts as a working day', () => {
    const ctx: ClosedDayContext = { holidaySet: holidays, saturdayWork: false, sundayWork: false };
    expect(isClosedDay(day('2025-05-06'), ctx)).toBe(true);
    expect(runs('2025-05-06', '2025-05-08', ctx)).toEqual(['2025-05-06..2025-05-06']);
    const rules = { saturdayWork: false, sundayWork: false, holidayWork: true, holidays };
    expect(countWorkingDays(day('2025-05-06'), day('2025-05-08'), rules)).toBe(3);
  });

  test('isClosedDay follows the weekend flags and off days', () => {
    const ctx: ClosedDayContext = { holidaySet: new Set(), saturdayWork: true, sundayWork: false, offDays: new Set(['2025-05-14']) };
    expect(['2025-05-17', '2025-05-18', '2025-05-14', '2025-05-15', 'x'].map((t) => isClosedDay(day(t), ctx))).toEqual([
      false,
      true,
      true,
      false,
      false,
    ]);
  });

  test.each([
    ['curing', 'hatch'],
    ['note', 'none'],
    ['inspection', 'gap'],
    ['work', 'gap'],
    ['application', 'gap'],
  ] as const)('closedDayStyle(%s) → %s', (kind, style) => {
    expect(closedDayStyle(kind)).toBe(style);
  });
});
