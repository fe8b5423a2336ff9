// Date-text arithmetic for the analyses: every date travels as "YYYY-MM-DD" and every working-day
// step goes through the calendar rules. The two finish-to-start helpers are the one place where
// a link's earliest start and its mirrored latest finish are worked out.

import {
  addDays,
  addWorkingDays,
  countWorkingDays,
  diffDays,
  isValidDay,
  nextWorkingDay,
  parseIsoDate,
  prevWorkingDay,
  subtractWorkingDays,
  toIsoDate,
  type CalendarRules,
  type Day,
} from '../rules';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

function digit(text: string, i: number): number {
  const d = text.charCodeAt(i) - 48;
  return d >= 0 && d <= 9 ? d : NaN;
}

// Days of the date texts read lately. The analyses read the same stored dates again and again,
// and building a local Date is their slowest step; the rules never change a day they are given.
const dayCache = new Map<string, Day>();
const DAY_CACHE_LIMIT = 50_000;

/**
 * The day of a date text. A well-formed "YYYY-MM-DD" is read digit by digit (the same local
 * day as the calendar rules read it); anything else goes through the rules.
 */
export function dayOf(iso: string): Day {
  let day = dayCache.get(iso);
  if (day !== undefined) return day;
  day = readDay(iso);
  if (dayCache.size >= DAY_CACHE_LIMIT) dayCache.clear();
  dayCache.set(iso, day);
  return day;
}

function readDay(iso: string): Day {
  if (iso.length === 10 && iso.charCodeAt(4) === 45 && iso.charCodeAt(7) === 45) {
    const y = digit(iso, 0) * 1000 + digit(iso, 1) * 100 + digit(iso, 2) * 10 + digit(iso, 3);
    const m = digit(iso, 5) * 10 + digit(iso, 6);
    const d = digit(iso, 8) * 10 + digit(iso, 9);
    if (y >= 100 && m === m && d === d) return new Date(y, m - 1, d);
  }
  return parseIsoDate(iso);
}

/** The day n calendar days after a day. */
function plusDays(day: Day, n: number): Day {
  if (!isValidDay(day)) return addDays(day, n);
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + Math.trunc(n));
}

/** True for a "YYYY-MM-DD" text that names a real day. */
export function isIsoDate(text: string | null | undefined): text is string {
  return typeof text === 'string' && DATE_TEXT.test(text) && isValidDay(dayOf(text));
}

/** The date text n calendar days later (earlier for negative n). */
export function shiftIso(iso: string, n: number): string {
  return toIsoDate(plusDays(dayOf(iso), n));
}

/** Calendar days from a to b (negative when b is earlier). */
export function isoDiff(from: string, to: string): number {
  return diffDays(dayOf(from), dayOf(to));
}

export function nextWorkingIso(iso: string, rules: CalendarRules): string {
  return toIsoDate(nextWorkingDay(dayOf(iso), rules));
}

export function prevWorkingIso(iso: string, rules: CalendarRules): string {
  return toIsoDate(prevWorkingDay(dayOf(iso), rules));
}

/** The last day of an n-working-day span beginning at start. */
export function addWorkingIso(start: string, n: number, rules: CalendarRules): string {
  return toIsoDate(addWorkingDays(dayOf(start), n, rules));
}

/** The first day of an n-working-day span ending at end. */
export function subtractWorkingIso(end: string, n: number, rules: CalendarRules): string {
  return toIsoDate(subtractWorkingDays(dayOf(end), n, rules));
}

export function countWorkingIso(start: string, end: string, rules: CalendarRules): number {
  return countWorkingDays(dayOf(start), dayOf(end), rules);
}

/** Working-day length of a span, at least 1. */
export function spanWorkdays(start: string, end: string, rules: CalendarRules): number {
  return Math.max(countWorkingIso(start, end, rules), 1);
}

/**
 * Earliest start that a finish-to-start link allows: the first working day on or after
 * predecessor end + 1 + lag calendar days.
 */
export function fsEarliestStart(predecessorEnd: string, lag: number, rules: CalendarRules): string {
  return toIsoDate(fsEarliestStartDay(dayOf(predecessorEnd), lag, rules));
}

/** `fsEarliestStart` on day values, for loops that keep the days they placed. */
export function fsEarliestStartDay(predecessorEnd: Day, lag: number, rules: CalendarRules): Day {
  return nextWorkingDay(plusDays(predecessorEnd, 1 + lag), rules);
}

/**
 * Latest finish of a predecessor that a finish-to-start link allows: the last working day on
 * or before successor start − (1 + lag) calendar days (the mirror of `fsEarliestStart`).
 */
export function fsLatestFinish(successorStart: string, lag: number, rules: CalendarRules): string {
  return toIsoDate(prevWorkingDay(plusDays(dayOf(successorStart), -(1 + lag)), rules));
}

/** Today's date text from the clock. */
export function todayIso(): string {
  return toIsoDate(new Date());
}
