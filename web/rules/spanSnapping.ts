// Where planned dates land when a bar is dragged or a selection is moved: starts snap forward
// and ends back to working days. The chart's drop and parallel placement and the project page's
// bulk move all snap here, so a bar lands on the same days whichever way it was moved.

import { addWorkingDayNumbers, countWorkingDayNumbers, nextWorkingDayNumber, prevWorkingDayNumber } from './workingDayNumbers';
import type { CalendarRules } from './workingDayIndex';

/** A planned span as day numbers, with its working-day length. */
export interface MovedSpan {
  start: number;
  end: number;
  /** Working days of the span before the move, at least 1; the moved span has as many. */
  workingDays: number;
}

/**
 * The span start…end moved so that it starts on the first working day on or after `to`; it
 * keeps its working-day length (at least 1). Snapping both ends on their own would shrink a
 * span whose end lands on a closed day.
 */
export function movedWorkingSpan(start: number, end: number, to: number, rules: CalendarRules): MovedSpan {
  const workingDays = Math.max(countWorkingDayNumbers(start, end, rules), 1);
  const movedStart = nextWorkingDayNumber(to, rules);
  return { start: movedStart, end: addWorkingDayNumbers(movedStart, workingDays, rules), workingDays };
}

/**
 * The span start…end with one end dropped on `day`: a new start snaps forward, a new end back,
 * and the span never ends before it starts.
 */
export function resizedWorkingSpan(
  start: number,
  end: number,
  movedEnd: 'resize_start' | 'resize_end',
  day: number,
  rules: CalendarRules,
): { start: number; end: number } {
  const s = movedEnd === 'resize_start' ? nextWorkingDayNumber(day, rules) : start;
  let e = movedEnd === 'resize_end' ? prevWorkingDayNumber(day, rules) : end;
  if (e < s) e = s;
  return { start: s, end: e };
}
