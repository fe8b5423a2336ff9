import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  addDays,
  addWorkingDays,
  countWorkingDays,
  dateEntryProblem,
  diffDays,
  ENTRY_RANGE_DAYS,
  isDateInEntryRange,
  isoDiff,
  taskDatesProblem,
  withReadableDates,
  withReadableProjectDates,
  normalizeIsoDate,
  parseIsoDate,
  toIsoDate,
} from '../../../web/rules';

const iso = toIsoDate;
const day = parseIsoDate;

describe('date texts', () => {
  test.each([
    ['2025-05-01', '2025-05-01'],
    ['2024-02-29', '2024-02-29'],
    ['2025-13-01', '2026-01-01'], // month 13 → January of the next year
    ['2025-03-00', '2025-02-28'], // day 0 → last day of the month before
    ['2024-02-30', '2024-03-01'],
    ['2025-1-5', '2025-01-05'], // the pattern is not enforced
    ['2025-00-10', '2024-12-10'],
    ['0050-06-01', '50-06-01'], // years below 100 stay themselves; the year is written plainly
    ['', ''],
    ['abc', ''],
    ['2025-05', ''],
    ['2025--05', ''],
    ['2025-05-x', ''],
    ['2025-05-01T09:00:00Z', ''],
  ])('parseIsoDate(%j) is written back as %j', (text, expected) => {
    expect(iso(day(text))).toBe(expected);
  });

  test('parsed days are local midnight', () => {
    const d = day('2025-05-01');
    expect([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()]).toEqual([2025, 4, 1, 0, 0]);
  });

  test.each([
    ['2025-05-01', '2025-05-01'],
    ['2025-99-99', '2025-99-99'], // pattern texts are returned unchecked
    ['2025-05-01T14:59:59.000Z', '2025-05-01'],
    ['2025-05-01T15:00:00.000Z', '2025-05-02'], // late UTC is the next day in Tokyo
    ['2025-05-01T23:30:00', '2025-05-01'], // no zone: local time
    ['not a date at all', 'not a date'],
    ['2025/5/1 garbage', '2025/5/1 g'],
  ])('normalizeIsoDate(%j) → %j', (text, expected) => {
    expect(normalizeIsoDate(text)).toBe(expected);
  });
});

describe('calendar arithmetic', () => {
  test.each([
    ['2025-01-31', 1, '2025-02-01'],
    ['2025-03-01', -1, '2025-02-28'],
    ['2024-12-31', 60, '2025-03-01'],
    ['2025-05-01', 0, '2025-05-01'],
    ['2025-05-01', -365, '2024-05-01'],
  ])('addDays(%s, %i) → %s', (from, n, expected) => {
    expect(iso(addDays(day(from), n))).toBe(expected);
  });

  test('diffDays counts calendar days, negative backwards, inclusive adds 1', () => {
    expect(diffDays(day('2025-05-01'), day('2025-05-01'))).toBe(0);
    expect(diffDays(day('2025-05-01'), day('2025-05-01'), true)).toBe(1);
    expect(diffDays(day('2025-05-01'), day('2025-05-31'), true)).toBe(31);
    expect(diffDays(day('2025-05-10'), day('2025-05-01'))).toBe(-9);
    expect(diffDays(day('2025-05-10'), day('2025-05-01'), true)).toBe(-8);
    // Time of day plays no part.
    expect(diffDays(new Date(2025, 4, 1, 23, 59), new Date(2025, 4, 2, 0, 1))).toBe(1);
  });

  test('invalid days pass through as invalid and compare false', () => {
    const bad = day('x');
    expect(iso(addDays(bad, 3))).toBe('');
    expect(diffDays(bad, day('2025-05-01'))).toBeNaN();
    expect(iso(addDays(day('2025-05-01'), Number.NaN))).toBe('');
    const good = day('2025-05-01');
    expect([bad < good, bad > good, bad <= good, bad >= good]).toEqual([false, false, false, false]);
  });
});

// Tokyo has no daylight saving; these zones do, and in São Paulo (2018) local midnight did
// not exist on the day the clocks went forward.
describe.each(['America/New_York', 'Europe/Berlin', 'America/Sao_Paulo'])('daylight saving in %s', (zone) => {
  const saved = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = saved;
  });

  test('days never drift across the clock changes', () => {
    const rules = { saturdayWork: true, sundayWork: true, holidayWork: false, holidays: new Set<string>() };
    let d = day('2018-01-01');
    for (let i = 1; i <= 3 * 365; i++) {
      const next = addDays(d, 1);
      expect(diffDays(d, next)).toBe(1);
      expect(Number.isInteger(diffDays(day('2018-01-01'), next))).toBe(true);
      expect(next.getDate()).toBe(new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getDate());
      d = next;
    }
    expect(iso(d)).toBe('2020-12-31');
    expect(iso(addDays(day('2018-11-03'), 1))).toBe('2018-11-04');
    expect(iso(day('2018-11-04'))).toBe('2018-11-04');
    expect(countWorkingDays(day('2018-01-01'), day('2018-12-31'), rules)).toBe(365);
    expect(iso(addWorkingDays(day('2018-01-01'), 365, rules))).toBe('2018-12-31');
  });
});

describe('typed date range', () => {
  test.each([
    ['1900-01-01', true],
    ['2200-12-31', true],
    ['2025-02-28', true],
    ['1899-12-31', false],
    ['2201-01-01', false],
    ['9999-12-31', false],
    ['10000-01-01', false], // five-digit years would sort before "9999-…" as text
    ['2025-02-30', false],
    ['2025-13-01', false],
    ['2025-1-5', false],
    ['', false],
  ])('isDateInEntryRange(%j) is %s', (text, expected) => {
    expect(isDateInEntryRange(text)).toBe(expected);
  });

  const range = '着工日は1900年から2200年までの日付を入力してください。';
  const form = '着工日は「2026-04-01」の形で、実在する日付を入力してください。';
  test.each([
    ['', null], // an empty entry is left to the caller
    ['2025-04-01', null],
    ['9999-12-31', range],
    ['1899-12-31', range],
    ['10000-01-01', range], // a real day, only too far
    ['2026/4/1', form],
    ['2026-4-1', form],
    ['2027-02-30', form],
    ['2200-02-29', form], // 2200 is no leap year
    ['2026-13-01', form],
    ['令和8年4月1日', form],
  ])('dateEntryProblem names the field: %j', (text, expected) => {
    expect(dateEntryProblem('着工日', text)).toBe(expected);
  });
});

describe('stored task dates', () => {
  test.each([
    [{ planned_start: '2025-04-01', planned_end: '2025-04-03' }, null],
    [{ planned_start: null, planned_end: null }, null],
    [{ actual_start: '2025-04-01' }, null],
    [{ planned_start: '2025-04-01' }, null], // the other half is the row's, checked where the row is known
    [{ planned_start: '2025-04-01', planned_end: '270901-11-26' }, '「基礎」の終了日が1900年から2200年までの日付になりません（270901-11-26）。'],
    [{ planned_start: '2025-04-01', planned_end: '' }, '「基礎」の終了日が1900年から2200年までの日付になりません（計算できない日付）。'],
    [{ actual_end: '2025-4-1' }, '「基礎」の実績終了日が1900年から2200年までの日付になりません（2025-4-1）。'],
    [{ planned_start: '2025-04-01', planned_end: null }, '「基礎」の開始日と終了日は、両方入れるか両方空欄にしてください。'],
    [{ planned_start: '2025-04-01', planned_end: '2025-04-01' }, null],
    [{ planned_start: '2025-04-03', planned_end: '2025-04-01' }, '「基礎」の終了日は開始日以降の日付にしてください（開始日 2025-04-03、終了日 2025-04-01）。'],
  ])('taskDatesProblem(%j)', (dates, expected) => {
    expect(taskDatesProblem('基礎', dates)).toBe(expected);
  });

  test('tasks with unreadable dates are shown without them, the planned pair together; others stay as they are', () => {
    const fine = { id: 'a', planned_start: '2025-04-01', planned_end: '2025-04-03', actual_start: null, actual_end: null };
    const far = { id: 'b', planned_start: '2025-04-01', planned_end: '270901-11-26', actual_start: '2025-04-01', actual_end: null };
    const unpadded = { id: 'c', planned_start: null, planned_end: null, actual_start: '2025-4-1', actual_end: '' };
    const clean = [fine];
    expect(withReadableDates(clean)).toEqual({ tasks: clean, unreadable: [] });
    expect(withReadableDates(clean).tasks).toBe(clean);
    const { tasks, unreadable } = withReadableDates([fine, far, unpadded]);
    expect(unreadable).toEqual([far, unpadded]);
    expect(tasks[0]).toBe(fine);
    expect(tasks[1]).toEqual({ ...far, planned_start: null, planned_end: null });
    expect(tasks[2]).toEqual({ ...unpadded, actual_start: null, actual_end: null });
  });

  test('a record found readable once is looked at again by a later call that keeps nothing', () => {
    const record = { id: 'a', planned_start: '2025-04-01', planned_end: '2025-04-03', actual_start: null, actual_end: null };
    const known = new WeakSet<object>();
    expect(withReadableDates([record], known).unreadable).toEqual([]);
    record.planned_end = '270901-11-26';
    expect(withReadableDates([record]).unreadable).toEqual([record]);
  });

  test('a project start out of range reads as the fallback, such an end as none', () => {
    const fine = { start_date: '2025-04-01', planned_end: '2025-09-30' };
    expect(withReadableProjectDates(fine, '2025-05-01')).toEqual({ project: fine, unreadable: [] });
    expect(withReadableProjectDates({ start_date: '2025-4-1', planned_end: '270901-12-31' }, '2025-05-01')).toEqual({
      project: { start_date: '2025-05-01', planned_end: null },
      unreadable: ['着工日', '竣工予定日'],
    });
  });

  test('the range holds ENTRY_RANGE_DAYS days; working days far past it end at once as no date', () => {
    expect(isoDiff('1900-01-01', '2200-12-31') + 1).toBe(ENTRY_RANGE_DAYS);
    // 84 million working days answer from the index, not a walk: an invalid day, no hang.
    const rules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set(['2025-05-05']) };
    expect(toIsoDate(addWorkingDays(day('2027-05-18'), 84_175_085, rules))).toBe('');
    expect(toIsoDate(addWorkingDays(day('2027-05-18'), 1e300, rules))).toBe('');
  });
});
