// Day values of the chart as integer day numbers. A chart day may be given as a local Day
// or as a "YYYY-MM-DD" text; results are date texts.
import { dayNumber, dayNumberIso, isoDayNumber, type Day } from '../rules';

/** A calendar day: a local Day value or a "YYYY-MM-DD" text. */
export type DayInput = Day | string;

const MS_PER_DAY = 86_400_000;

/** Day number of a day (the time of a Day is ignored); NaN when unreadable. */
export function dayNumberOfInput(day: DayInput): number {
  return typeof day === 'string' ? isoDayNumber(day) : dayNumber(day);
}

/**
 * Day number with the time of day as a fraction (a text is midnight), for positions that
 * round a date and time to the nearest day.
 */
export function dayValueOfInput(day: DayInput): number {
  if (typeof day === 'string') return isoDayNumber(day);
  const n = dayNumber(day);
  if (n !== n) return NaN;
  const midnight = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
  return n + (day.getTime() - midnight) / MS_PER_DAY;
}

/** 0 = Sunday … 6 = Saturday; day number 0 (1970-01-01) was a Thursday. */
export function weekdayOfDayNumber(n: number): number {
  return (((n + 4) % 7) + 7) % 7;
}

/** Year, month (1-12) and day of the month of a day number. */
export function datePartsOfDayNumber(n: number): { year: number; month: number; day: number } {
  const text = dayNumberIso(n);
  return { year: Number(text.slice(0, text.length - 6)), month: Number(text.slice(-5, -3)), day: Number(text.slice(-2)) };
}
