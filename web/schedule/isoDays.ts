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
} from '../rules';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** True for a "YYYY-MM-DD" text that names a real day. */
export function isIsoDate(text: string | null | undefined): text is string {
  return typeof text === 'string' && DATE_TEXT.test(text) && isValidDay(parseIsoDate(text));
}

/** The date text n calendar days later (earlier for negative n). */
export function shiftIso(iso: string, n: number): string {
  return toIsoDate(addDays(parseIsoDate(iso), n));
}

/** Calendar days from a to b (negative when b is earlier). */
export function isoDiff(from: string, to: string): number {
  return diffDays(parseIsoDate(from), parseIsoDate(to));
}

export function nextWorkingIso(iso: string, rules: CalendarRules): string {
  return toIsoDate(nextWorkingDay(parseIsoDate(iso), rules));
}

export function prevWorkingIso(iso: string, rules: CalendarRules): string {
  return toIsoDate(prevWorkingDay(parseIsoDate(iso), rules));
}

/** The last day of an n-working-day span beginning at start. */
export function addWorkingIso(start: string, n: number, rules: CalendarRules): string {
  return toIsoDate(addWorkingDays(parseIsoDate(start), n, rules));
}

/** The first day of an n-working-day span ending at end. */
export function subtractWorkingIso(end: string, n: number, rules: CalendarRules): string {
  return toIsoDate(subtractWorkingDays(parseIsoDate(end), n, rules));
}

export function countWorkingIso(start: string, end: string, rules: CalendarRules): number {
  return countWorkingDays(parseIsoDate(start), parseIsoDate(end), rules);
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
  return nextWorkingIso(shiftIso(predecessorEnd, 1 + lag), rules);
}

/**
 * Latest finish of a predecessor that a finish-to-start link allows: the last working day on
 * or before successor start − (1 + lag) calendar days (the mirror of `fsEarliestStart`).
 */
export function fsLatestFinish(successorStart: string, lag: number, rules: CalendarRules): string {
  return prevWorkingIso(shiftIso(successorStart, -(1 + lag)), rules);
}

/** Today's date text from the clock. */
export function todayIso(): string {
  return toIsoDate(new Date());
}
