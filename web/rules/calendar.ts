// Working-day arithmetic. Each operation means exactly its day-by-day definition (step one
// calendar day at a time, testing each day); the working-day index answers it without the walk.

import type { Day } from './dates';
import { dayNumber, fromDayNumber } from './dayNumber';
import {
  addWorkingDayNumbers,
  countWorkingDayNumbers,
  isNonWorkingDayNumber,
  nextWorkingDayNumber,
  prevWorkingDayNumber,
  subtractWorkingDayNumbers,
} from './workingDayNumbers';
import type { CalendarRules } from './workingDayIndex';

export type { CalendarRules } from './workingDayIndex';

/** Sunday or Saturday not worked, or a listed holiday while holidays are not worked. */
export function isNonWorkingDay(day: Day, rules: CalendarRules): boolean {
  return isNonWorkingDayNumber(dayNumber(day), rules);
}

/**
 * The last day of an n-working-day span that begins at start: the first working day on or
 * after start counts as 1. n ≤ 0 gives start itself; a fraction counts as the next whole day.
 */
export function addWorkingDays(start: Day, n: number, rules: CalendarRules): Day {
  return fromDayNumber(addWorkingDayNumbers(dayNumber(start), n, rules));
}

/**
 * The first day of an n-working-day span that ends at end: the last working day on or before
 * end counts as 1, so any n ≤ 1 gives that day.
 */
export function subtractWorkingDays(end: Day, n: number, rules: CalendarRules): Day {
  return fromDayNumber(subtractWorkingDayNumbers(dayNumber(end), n, rules));
}

/** Working days d with start ≤ d ≤ end; 0 when end lies before start or a day is invalid. */
export function countWorkingDays(start: Day, end: Day, rules: CalendarRules): number {
  return countWorkingDayNumbers(dayNumber(start), dayNumber(end), rules);
}

/** The day itself when it is a working day, else the first working day after it. */
export function nextWorkingDay(day: Day, rules: CalendarRules): Day {
  return fromDayNumber(nextWorkingDayNumber(dayNumber(day), rules));
}

/** The day itself when it is a working day, else the last working day before it. */
export function prevWorkingDay(day: Day, rules: CalendarRules): Day {
  return fromDayNumber(prevWorkingDayNumber(dayNumber(day), rules));
}
