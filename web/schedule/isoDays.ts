// Working-day steps on date texts for the analyses: every date travels as "YYYY-MM-DD" and every
// step goes through the calendar rules (calendar-day shifts are `shiftIso`/`isoDiff` of the rules).
// The two finish-to-start helpers are the one place where a link's earliest start and its
// mirrored latest finish are worked out.

import {
  addWorkingDayNumbers,
  countWorkingDayNumbers,
  dayNumberIso,
  fromDayNumber,
  isoDayNumber,
  isValidDay,
  nextWorkingDayNumber,
  prevWorkingDayNumber,
  subtractWorkingDayNumbers,
  toIsoDate,
  type CalendarRules,
  type Day,
} from '../rules';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

// Days of the date texts read lately: a text always reads as the same day, and the rules never
// change a day they are given. Cleared when full.
const dayCache = new Map<string, Day>();
const DAY_CACHE_LIMIT = 50_000;

/**
 * The day of a date text, read as the calendar rules read it.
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
  return fromDayNumber(isoDayNumber(iso));
}

/** True for a "YYYY-MM-DD" text that names a real day. */
export function isIsoDate(text: string | null | undefined): text is string {
  return typeof text === 'string' && DATE_TEXT.test(text) && isValidDay(dayOf(text));
}

export function nextWorkingIso(iso: string, rules: CalendarRules): string {
  return dayNumberIso(nextWorkingDayNumber(isoDayNumber(iso), rules));
}

export function prevWorkingIso(iso: string, rules: CalendarRules): string {
  return dayNumberIso(prevWorkingDayNumber(isoDayNumber(iso), rules));
}

/** The last day of an n-working-day span beginning at start. */
export function addWorkingIso(start: string, n: number, rules: CalendarRules): string {
  return dayNumberIso(addWorkingDayNumbers(isoDayNumber(start), n, rules));
}

/** The first day of an n-working-day span ending at end. */
export function subtractWorkingIso(end: string, n: number, rules: CalendarRules): string {
  return dayNumberIso(subtractWorkingDayNumbers(isoDayNumber(end), n, rules));
}

export function countWorkingIso(start: string, end: string, rules: CalendarRules): number {
  return countWorkingDayNumbers(isoDayNumber(start), isoDayNumber(end), rules);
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
  return dayNumberIso(fsEarliestStartNumber(isoDayNumber(predecessorEnd), lag, rules));
}

/** `fsEarliestStart` on day numbers, for loops that keep the days they placed. */
export function fsEarliestStartNumber(predecessorEnd: number, lag: number, rules: CalendarRules): number {
  return nextWorkingDayNumber(predecessorEnd + Math.trunc(1 + lag), rules);
}

/**
 * Latest finish of a predecessor that a finish-to-start link allows: the last working day on
 * or before successor start − (1 + lag) calendar days (the mirror of `fsEarliestStart`).
 */
export function fsLatestFinish(successorStart: string, lag: number, rules: CalendarRules): string {
  return dayNumberIso(prevWorkingDayNumber(isoDayNumber(successorStart) - Math.trunc(1 + lag), rules));
}

/** Today's date text from the clock. */
export function todayIso(): string {
  return toIsoDate(new Date());
}
