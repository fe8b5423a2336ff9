import { describe, expect, test } from 'vitest';
import {
  addWorkingDays,
  countWorkingDays,
  daysFromQuantity,
  isNonWorkingDay,
  nextWorkingDay,
  parseIsoDate,
  prevWorkingDay,
  subtractWorkingDays,
  toIsoDate,
  type CalendarRules,
} from '../../../web/rules';
import { WorkingDayIndex, workingDayIndexOf } from '../../../web/rules/workingDayIndex';
import { MALFORMED_HOLIDAYS, holidayTexts } from './holidayFixture';
import { mulberry32 } from '../../support/seededRandom';

const HOLIDAYS = new Set([...holidayTexts(2024, 2035), ...MALFORMED_HOLIDAYS]);
const rulesOf = (sat: boolean, sun: boolean, hol: boolean, holidays = HOLIDAYS): CalendarRules => ({
  saturdayWork: sat,
  sundayWork: sun,
  holidayWork: hol,
  holidays,
});
const WEEKDAYS_ONLY = rulesOf(false, false, false, new Set());
const JP = rulesOf(false, false, false);
const day = parseIsoDate;
const iso = toIsoDate;

// The plain day-by-day definitions, kept independent of the code under test.
const pad = (n: number) => String(n).padStart(2, '0');
const refIso = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const step = (d: Date, by: number) => new Date(d.getFullYear(), d.getMonth(), d.getDate() + by);
const valid = (d: Date) => !Number.isNaN(d.getTime());
function refOff(d: Date, r: CalendarRules): boolean {
  const wd = d.getDay();
  return (wd === 0 && !r.sundayWork) || (wd === 6 && !r.saturdayWork) || (!r.holidayWork && r.holidays.has(refIso(d)));
}
function refAdd(start: Date, n: number, r: CalendarRules): Date {
  if (n <= 0 || !valid(start)) return start;
  let d = start;
  while (refOff(d, r)) d = step(d, 1);
  for (let left = n; left > 1; ) {
    d = step(d, 1);
    if (!refOff(d, r)) left--;
  }
  return d;
}
function refSubtract(end: Date, n: number, r: CalendarRules): Date {
  if (!valid(end)) return end;
  let d = end;
  while (refOff(d, r)) d = step(d, -1);
  for (let left = n; left > 1; ) {
    d = step(d, -1);
    if (!refOff(d, r)) left--;
  }
  return d;
}
function refCount(start: Date, end: Date, r: CalendarRules): number {
  let count = 0;
  for (let d = start; d <= end; d = step(d, 1)) if (!refOff(d, r)) count++;
  return count;
}
const refNext = (d: Date, r: CalendarRules) => (valid(d) ? refAdd(d, 1, r) : d);
const refPrev = (d: Date, r: CalendarRules) => refSubtract(d, 1, r);

describe('working-day operations', () => {
  test.each([
    // [operation, date, n, expected] with Saturdays and Sundays off and no holidays
    ['add', '2025-05-09', 3, '2025-05-13'], // Friday + 3 → Tuesday
    ['add', '2025-05-10', 1, '2025-05-12'], // Saturday, 1 → Monday
    ['add', '2025-05-10', 0, '2025-05-10'], // n = 0 → the Saturday itself
    ['add', '2025-05-10', -2, '2025-05-10'],
    ['add', '2025-05-09', 0.5, '2025-05-09'],
    ['add', '2025-05-09', 1.5, '2025-05-12'],
    ['add', '2025-05-09', Number.NaN, '2025-05-09'],
    ['subtract', '2025-05-13', 3, '2025-05-09'], // Tuesday − 3 → Friday
    ['subtract', '2025-05-11', 0, '2025-05-09'], // any n ≤ 1: last working day on or before
    ['subtract', '2025-05-11', 1, '2025-05-09'],
    ['subtract', '2025-05-11', -4, '2025-05-09'],
    ['subtract', '2025-05-13', 1.5, '2025-05-12'],
  ] as const)('%s %s by %s → %s', (op, date, n, expected) => {
    const f = op === 'add' ? addWorkingDays : subtractWorkingDays;
    expect(iso(f(day(date), n, WEEKDAYS_ONLY))).toBe(expected);
  });

  test('Golden Week and the year end are stepped over', () => {
    // 2025: 4/29 Tue, 5/3–5/5 Sat–Mon, 5/6 substitute day.
    expect(iso(addWorkingDays(day('2025-04-28'), 2, JP))).toBe('2025-04-30');
    expect(iso(addWorkingDays(day('2025-05-02'), 2, JP))).toBe('2025-05-07');
    expect(countWorkingDays(day('2025-04-26'), day('2025-05-11'), JP)).toBe(7);
    expect(iso(subtractWorkingDays(day('2026-01-05'), 2, JP))).toBe('2025-12-26');
    expect(iso(nextWorkingDay(day('2025-12-27'), JP))).toBe('2026-01-05');
    expect(iso(prevWorkingDay(day('2026-01-04'), JP))).toBe('2025-12-26');
    expect(iso(nextWorkingDay(day('2025-12-26'), JP))).toBe('2025-12-26');
  });

  test('work flags: a worked holiday counts for every operation; a Saturday holiday stays off', () => {
    const worked = rulesOf(false, false, true);
    expect(isNonWorkingDay(day('2025-05-06'), worked)).toBe(false);
    expect(countWorkingDays(day('2025-05-05'), day('2025-05-06'), worked)).toBe(2);
    expect(iso(addWorkingDays(day('2025-05-02'), 2, worked))).toBe('2025-05-05');
    // 2025-05-03 is a Saturday holiday.
    const saturdays = rulesOf(true, false, false);
    expect(isNonWorkingDay(day('2025-05-03'), saturdays)).toBe(true);
    expect(isNonWorkingDay(day('2025-05-10'), saturdays)).toBe(false);
    expect(isNonWorkingDay(day('2025-05-11'), rulesOf(true, true, false))).toBe(false);
    // Entries not written as a day is written close nothing.
    expect(isNonWorkingDay(day('2024-05-07'), JP)).toBe(false);
  });

  test('counting: end before start, single days, invalid days', () => {
    expect(countWorkingDays(day('2025-05-13'), day('2025-05-12'), JP)).toBe(0);
    expect(countWorkingDays(day('2025-05-13'), day('2025-05-13'), JP)).toBe(1);
    expect(countWorkingDays(day('2025-05-11'), day('2025-05-11'), JP)).toBe(0);
    expect(countWorkingDays(day(''), day('2025-05-13'), JP)).toBe(0);
    expect(countWorkingDays(day('2025-05-13'), day('x'), JP)).toBe(0);
    for (const f of [nextWorkingDay, prevWorkingDay]) expect(iso(f(day('x'), JP))).toBe('');
    for (const f of [addWorkingDays, subtractWorkingDays]) {
      for (const n of [-1, 0, 3]) expect(iso(f(day('x'), n, JP))).toBe('');
    }
    expect(isNonWorkingDay(day('x'), JP)).toBe(false);
    expect(iso(addWorkingDays(day('2025-05-13'), Infinity, JP))).toBe('');
  });

  test('results are new local-midnight days, whatever the time of the argument', () => {
    const noon = new Date(2025, 4, 10, 12, 30);
    const result = addWorkingDays(noon, 1, JP);
    expect(result).not.toBe(noon);
    expect([result.getHours(), result.getMinutes(), iso(result)]).toEqual([0, 0, '2025-05-12']);
    expect(iso(addWorkingDays(noon, 0, JP))).toBe('2025-05-10');
    expect(countWorkingDays(new Date(2025, 4, 12, 23, 59), new Date(2025, 4, 12, 0, 1), JP)).toBe(1);
  });

  test('the rules object and its holiday set are left unchanged', () => {
    const holidays = new Set(['2025-05-05']);
    const rules = Object.freeze(rulesOf(false, false, false, holidays));
    countWorkingDays(day('2025-05-01'), day('2025-05-31'), rules);
    expect([...holidays]).toEqual(['2025-05-05']);
  });

  test('equal holiday sets built per call share one index', () => {
    const texts = holidayTexts(2030, 2031);
    const a = workingDayIndexOf(rulesOf(false, false, false, new Set(texts)));
    expect(workingDayIndexOf(rulesOf(false, false, false, new Set(texts)))).toBe(a);
    expect(workingDayIndexOf(rulesOf(true, false, false, new Set(texts)))).not.toBe(a);
  });

  test('a holiday set that grows is indexed again', () => {
    const holidays = new Set<string>();
    const rules = rulesOf(false, false, false, holidays);
    expect(countWorkingDays(day('2025-05-05'), day('2025-05-05'), rules)).toBe(1);
    holidays.add('2025-05-05');
    expect(countWorkingDays(day('2025-05-05'), day('2025-05-05'), rules)).toBe(0);
  });
});

describe('the index gives the day-by-day results', () => {
  const FLAGS = [0, 1, 2, 3, 4, 5, 6, 7].map((k) => [!!(k & 1), !!(k & 2), !!(k & 4)] as const);
  const first = day('2022-06-01').getTime();
  const randomDay = (rnd: () => number) => {
    if (rnd() < 0.01) return new Date(NaN);
    const d = new Date(first + Math.floor(rnd() * 365 * 15) * 86_400_000 + 4 * 3_600_000);
    return new Date(d.getFullYear(), d.getMonth(), d.getDate());
  };
  const randomN = (rnd: () => number) => {
    const r = rnd();
    if (r < 0.15) return Math.floor(rnd() * 4) - 3; // -3 … 0
    if (r < 0.3) return [0.5, 1, 1.5, 2.5, 0.25][Math.floor(rnd() * 5)];
    if (r < 0.9) return 1 + Math.floor(rnd() * 40);
    return 1 + Math.floor(rnd() * 400);
  };

  test.each(FLAGS)('saturdayWork %s, sundayWork %s, holidayWork %s', (sat, sun, hol) => {
    const rules = rulesOf(sat, sun, hol);
    const rnd = mulberry32(20250501 + (sat ? 1 : 0) + (sun ? 2 : 0) + (hol ? 4 : 0));
    for (let i = 0; i < 1500; i++) {
      const a = randomDay(rnd);
      const n = randomN(rnd);
      const span = rnd() < 0.8 ? Math.floor(rnd() * 120) - 5 : Math.floor(rnd() * 800);
      const b = valid(a) && rnd() > 0.01 ? step(a, span) : new Date(NaN);
      const at = `${refIso(a)} n=${n} b=${refIso(b)}`;
      expect(iso(addWorkingDays(a, n, rules)), at).toBe(valid(a) ? refIso(refAdd(a, n, rules)) : '');
      expect(iso(subtractWorkingDays(a, n, rules)), at).toBe(valid(a) ? refIso(refSubtract(a, n, rules)) : '');
      expect(countWorkingDays(a, b, rules), at).toBe(valid(a) && valid(b) ? refCount(a, b, rules) : 0);
      expect(iso(nextWorkingDay(a, rules)), at).toBe(valid(a) ? refIso(refNext(a, rules)) : '');
      expect(iso(prevWorkingDay(a, rules)), at).toBe(valid(a) ? refIso(refPrev(a, rules)) : '');
      expect(isNonWorkingDay(a, rules), at).toBe(valid(a) && refOff(a, rules));
    }
  });

  test('holiday sets of other texts never share an index, however their texts join', () => {
    const flags = { saturdayWork: false, sundayWork: false, holidayWork: false };
    // Each set holds one real holiday and one malformed text; both join to the same text.
    const eighth = { ...flags, holidays: new Set(['2025-01-06,2025-01-07', '2025-01-08']) };
    const sixth = { ...flags, holidays: new Set(['2025-01-06', '2025-01-07,2025-01-08']) };
    const monday = day('2025-01-06');
    expect(isNonWorkingDay(monday, eighth)).toBe(false);
    expect(isNonWorkingDay(monday, sixth)).toBe(true);
  });

  test('dense tables and the binary-search fallback agree', () => {
    for (const [sat, sun, hol] of FLAGS) {
      const rules = rulesOf(sat, sun, hol);
      const dense = new WorkingDayIndex(rules);
      const sparse = new WorkingDayIndex(rules, 0);
      const rnd = mulberry32(7);
      const base = Math.floor(day('2023-06-01').getTime() / 86_400_000);
      const mismatches: string[] = [];
      for (let i = 0; i < 20_000; i++) {
        const x = base + Math.floor(rnd() * 365 * 14);
        if (sparse.prefix(x) !== dense.prefix(x)) mismatches.push(`prefix(${x})`);
        const v = dense.prefix(x) + Math.floor(rnd() * 10) - 5;
        if (sparse.nth(v) !== dense.nth(v)) mismatches.push(`nth(${v})`);
      }
      expect(mismatches, `flags ${sat} ${sun} ${hol}`).toEqual([]);
    }
  });
});

describe('daysFromQuantity', () => {
  test.each([
    [100, 10, 1, 10],
    [101, 10, 2, 6],
    [5, 10, 3, 1],
    [0, 10, 1, 0],
    [100, null, 1, 0],
    [100, 0, 1, 0],
    [100, 10, 0, 10],
    [1.1, 0.1, 1, 11], // 11.000000000000002 is 11, not 12
    [0.9, 0.3, 1, 3], // 3.0000000000000004
    [0.6, 0.2, 1, 3], // 2.9999999999999996
    [30, 7, 1, 5],
    [30, 7, 2, 3],
  ])('quantity %s at rate %s with %s crews → %s days', (q, rate, crews, expected) => {
    expect(daysFromQuantity(q, rate, crews)).toBe(expected);
  });
  test('crews default to 1', () => expect(daysFromQuantity(101, 10)).toBe(11));
});
