// Working-day arithmetic on day numbers and date texts: the same answers as the Day functions
// of calendar.ts (which are built on these), without building a Date per step.

import { pad2, parseIsoDate, toIsoDate } from './dates';
import { civilOf, dayNumber, dayNumberOf, fromDayNumber, MAX_DAY_NUMBER } from './dayNumber';
import { workingDayIndexOf, type CalendarRules } from './workingDayIndex';

function digit(text: string, i: number): number {
  const d = text.charCodeAt(i) - 48;
  return d >= 0 && d <= 9 ? d : NaN;
}

/** Day number of a date text, read as `parseIsoDate` reads it (rolling over); NaN when invalid. */
export function isoDayNumber(text: string): number {
  if (typeof text === 'string' && text.length === 10 && text.charCodeAt(4) === 45 && text.charCodeAt(7) === 45) {
    const y = digit(text, 0) * 1000 + digit(text, 1) * 100 + digit(text, 2) * 10 + digit(text, 3);
    const m = digit(text, 5) * 10 + digit(text, 6);
    const d = digit(text, 8) * 10 + digit(text, 9);
    // Days roll over linearly in the day-number formula; other months take the general path.
    if (y >= 1000 && m >= 1 && m <= 12 && d === d) return dayNumberOf(y, m, d);
  }
  return dayNumber(parseIsoDate(text));
}

// Texts of the days written lately, one shared text per day; a day's text never changes, and
// the map is cleared when full.
const isoTexts = new Map<number, string>();
const ISO_TEXT_LIMIT = 50_000;

/** "YYYY-MM-DD" of a day number; "" for NaN or a day beyond what a date can hold. */
export function dayNumberIso(n: number): string {
  let text = isoTexts.get(n);
  if (text !== undefined) return text;
  text = isoTextOf(n);
  if (isoTexts.size >= ISO_TEXT_LIMIT) isoTexts.clear();
  isoTexts.set(n, text);
  return text;
}

function isoTextOf(n: number): string {
  if (n !== n || n > MAX_DAY_NUMBER || n < -MAX_DAY_NUMBER) return '';
  const { y, m, d } = civilOf(n);
  if (y < 1000 || y > 9999) return toIsoDate(fromDayNumber(n));
  return y + '-' + pad2(m) + '-' + pad2(d);
}

/** Day-number form of `addWorkingDays`. */
export function addWorkingDayNumbers(x: number, n: number, rules: CalendarRules): number {
  if (n <= 0 || x !== x) return x;
  const k = n > 1 ? Math.ceil(n) : 1;
  if (k === Infinity) return NaN;
  const index = workingDayIndexOf(rules);
  return index.nth(index.prefix(x) + k - 1);
}

/** Day-number form of `subtractWorkingDays`. */
export function subtractWorkingDayNumbers(x: number, n: number, rules: CalendarRules): number {
  if (x !== x) return NaN;
  const k = n > 1 ? Math.ceil(n) : 1;
  if (k === Infinity) return NaN;
  const index = workingDayIndexOf(rules);
  return index.nth(index.prefix(x + 1) - k);
}

/** Day-number form of `countWorkingDays`. */
export function countWorkingDayNumbers(s: number, e: number, rules: CalendarRules): number {
  if (!(e >= s)) return 0;
  const index = workingDayIndexOf(rules);
  return index.prefix(e + 1) - index.prefix(s);
}

/** Day-number form of `nextWorkingDay`. */
export function nextWorkingDayNumber(x: number, rules: CalendarRules): number {
  if (x !== x) return NaN;
  const index = workingDayIndexOf(rules);
  return index.nth(index.prefix(x));
}

/** Day-number form of `prevWorkingDay`. */
export function prevWorkingDayNumber(x: number, rules: CalendarRules): number {
  if (x !== x) return NaN;
  const index = workingDayIndexOf(rules);
  return index.nth(index.prefix(x + 1) - 1);
}

/** Day-number form of `isNonWorkingDay`. */
export function isNonWorkingDayNumber(x: number, rules: CalendarRules): boolean {
  if (x !== x) return false;
  return !workingDayIndexOf(rules).isWorking(x);
}
