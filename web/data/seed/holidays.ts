// Japanese national holidays, generated from the rules of the holiday act for the years the
// product ships with (2024–2035): fixed dates, n-th Mondays, the equinox days, substitute
// holidays after a Sunday holiday and the days sandwiched between two holidays.
import { shiftIso } from '../../rules';
import type { Holiday } from '../types';

export const HOLIDAY_FIRST_YEAR = 2024;
export const HOLIDAY_LAST_YEAR = 2035;

/** March day of 春分の日 and September day of 秋分の日 (from the published astronomical tables). */
const equinoxDays: Readonly<Record<number, { spring: number; autumn: number }>> = {
  2024: { spring: 20, autumn: 22 },
  2025: { spring: 20, autumn: 23 },
  2026: { spring: 20, autumn: 23 },
  2027: { spring: 21, autumn: 23 },
  2028: { spring: 20, autumn: 22 },
  2029: { spring: 20, autumn: 23 },
  2030: { spring: 20, autumn: 23 },
  2031: { spring: 21, autumn: 23 },
  2032: { spring: 20, autumn: 22 },
  2033: { spring: 20, autumn: 23 },
  2034: { spring: 20, autumn: 23 },
  2035: { spring: 21, autumn: 23 },
};

function iso(year: number, month: number, day: number): string {
  return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

/** Weekday of a calendar date, 0 = Sunday (computed in UTC so the local time zone never matters). */
function weekday(year: number, month: number, day: number): number {
  return new Date(Date.UTC(year, month - 1, day)).getUTCDay();
}

/** Day of the month of the n-th Monday. */
function nthMonday(year: number, month: number, n: number): number {
  const first = weekday(year, month, 1);
  return 1 + ((8 - first) % 7) + 7 * (n - 1);
}

function isSunday(date: string): boolean {
  const [y, m, d] = date.split('-').map(Number);
  return weekday(y, m, d) === 0;
}

/** The named holidays of one year, in date order. */
function namedHolidays(year: number): [string, string][] {
  const equinox = equinoxDays[year];
  if (!equinox) throw new Error(`No equinox dates for ${year}`);
  const days: [string, string][] = [
    [iso(year, 1, 1), '元日'],
    [iso(year, 1, nthMonday(year, 1, 2)), '成人の日'],
    [iso(year, 2, 11), '建国記念の日'],
    [iso(year, 2, 23), '天皇誕生日'],
    [iso(year, 3, equinox.spring), '春分の日'],
    [iso(year, 4, 29), '昭和の日'],
    [iso(year, 5, 3), '憲法記念日'],
    [iso(year, 5, 4), 'みどりの日'],
    [iso(year, 5, 5), 'こどもの日'],
    [iso(year, 7, nthMonday(year, 7, 3)), '海の日'],
    [iso(year, 8, 11), '山の日'],
    [iso(year, 9, nthMonday(year, 9, 3)), '敬老の日'],
    [iso(year, 9, equinox.autumn), '秋分の日'],
    [iso(year, 10, nthMonday(year, 10, 2)), 'スポーツの日'],
    [iso(year, 11, 3), '文化の日'],
    [iso(year, 11, 23), '勤労感謝の日'],
  ];
  return days.sort((a, b) => (a[0] < b[0] ? -1 : 1));
}

/** Holidays of the given years, including 振替休日 and 国民の休日, in date order. */
export function generateHolidays(fromYear: number, toYear: number): Holiday[] {
  const names = new Map<string, string>();
  for (let year = fromYear; year <= toYear; year++) {
    for (const [date, name] of namedHolidays(year)) names.set(date, name);
  }
  const named = new Set(names.keys());
  // A day that is no holiday but lies between two named holidays becomes 国民の休日.
  for (const date of named) {
    const next = shiftIso(date, 1);
    if (!names.has(next) && named.has(shiftIso(date, 2))) names.set(next, '国民の休日');
  }
  // A named holiday on a Sunday moves the day off to the next day that is no holiday.
  for (const date of [...named].sort()) {
    if (!isSunday(date)) continue;
    let substitute = shiftIso(date, 1);
    while (names.has(substitute)) substitute = shiftIso(substitute, 1);
    names.set(substitute, '振替休日');
  }
  return [...names.entries()]
    .sort((a, b) => (a[0] < b[0] ? -1 : 1))
    .filter(([date]) => {
      const year = Number(date.slice(0, 4));
      return year >= fromYear && year <= toYear;
    })
    .map(([date, name]) => ({ date, name, year: Number(date.slice(0, 4)) }));
}

export const seedHolidays: readonly Holiday[] = generateHolidays(HOLIDAY_FIRST_YEAR, HOLIDAY_LAST_YEAR);
