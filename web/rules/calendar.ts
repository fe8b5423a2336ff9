// Working-day arithmetic. Each operation means exactly its day-by-day definition (step one
// calendar day at a time, testing each day); the working-day index answers it without the walk.

import type { Day } from './dates';
import { dayNumber, fromDayNumber } from './dayNumber';
import { workingDayIndexOf, type CalendarRules } from './workingDayIndex';

export type { CalendarRules } from './workingDayIndex';

/** Sunday or Saturday not worked, or a listed holiday while holidays are not worked. */
export function isNonWorkingDay(day: Day, rules: CalendarRules): boolean {
  const x = dayNumber(day);
  if (x !== x) return false;
  return !workingDayIndexOf(rules).isWorking(x);
}

/**
 * The last day of an n-working-day span that begins at start: the first working day on or
 * after start counts as 1. n ≤ 0 gives start itself; a fraction counts as the next whole day.
 */
export function addWorkingDays(start: Day, n: number, rules: CalendarRules): Day {
  const x = dayNumber(start);
  if (n <= 0 || x !== x) return fromDayNumber(x);
  const k = n > 1 ? Math.ceil(n) : 1;
  // The step-by-step walk would never end for an infinite count.
  if (k === Infinity) return fromDayNumber(NaN);
  const index = workingDayIndexOf(rules);
  return fromDayNumber(index.nth(index.prefix(x) + k - 1));
}

/**
 * The first day of an n-working-day span that ends at end: the last working day on or before
 * end counts as 1, so any n ≤ 1 gives that day.
 */
export function subtractWorkingDays(end: Day, n: number, rules: CalendarRules): Day {
  const x = dayNumber(end);
  if (x !== x) return fromDayNumber(NaN);
  const k = n > 1 ? Math.ceil(n) : 1;
  if (k === Infinity) return fromDayNumber(NaN);
  const index = workingDayIndexOf(rules);
  return fromDayNumber(index.nth(index.prefix(x + 1) - k));
}

/** Working days d with start ≤ d ≤ end; 0 when end lies before start or a day is invalid. */
export function countWorkingDays(start: Day, end: Day, rules: CalendarRules): number {
  const s = dayNumber(start);
  const e = dayNumber(end);
  if (!(e >= s)) return 0;
  const index = workingDayIndexOf(rules);
  return index.prefix(e + 1) - index.prefix(s);
}

/** The day itself when it is a working day, else the first working day after it. */
export function nextWorkingDay(day: Day, rules: CalendarRules): Day {
  const x = dayNumber(day);
  if (x !== x) return fromDayNumber(NaN);
  const index = workingDayIndexOf(rules);
  return fromDayNumber(index.nth(index.prefix(x)));
}

/** The day itself when it is a working day, else the last working day before it. */
export function prevWorkingDay(day: Day, rules: CalendarRules): Day {
  const x = dayNumber(day);
  if (x !== x) return fromDayNumber(NaN);
  const index = workingDayIndexOf(rules);
  return fromDayNumber(index.nth(index.prefix(x + 1) - 1));
}
