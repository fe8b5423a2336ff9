// Closed days as drawn on bars: off days, every listed holiday (drawn closed even when the
// project works holidays) and unworked Saturdays and Sundays.

import type { Day } from './dates';
import { toIsoDate } from './dates';
import { dayNumber, fromDayNumber } from './dayNumber';
import type { TaskKind } from './taskKind';

export interface ClosedDayContext {
  /** The task's off days; absent when no task is concerned. */
  offDays?: ReadonlySet<string>;
  holidaySet: ReadonlySet<string>;
  saturdayWork: boolean;
  sundayWork: boolean;
}

/** Consecutive closed days, inclusive. */
export interface ClosedSpan {
  start: Day;
  end: Day;
}

export interface ClosedSpans {
  spans: ClosedSpan[];
}

export type ClosedDayStyle = 'hatch' | 'none' | 'gap';

export function isClosedDay(day: Day, context: ClosedDayContext): boolean {
  const text = toIsoDate(day);
  if (text === '') return false;
  if (context.offDays?.has(text) || context.holidaySet.has(text)) return true;
  const weekday = day.getDay();
  return (weekday === 6 && !context.saturdayWork) || (weekday === 0 && !context.sundayWork);
}

/** The runs of closed days in start … end; none when every day is closed (the bar stays whole). */
export function closedSpans(start: Day, end: Day, context: ClosedDayContext): ClosedSpans {
  const first = dayNumber(start);
  const last = dayNumber(end);
  const spans: ClosedSpan[] = [];
  if (!(last >= first)) return { spans };
  let closedCount = 0;
  let runStart = NaN;
  for (let x = first; x <= last; x++) {
    const closed = isClosedDay(fromDayNumber(x), context);
    if (closed) {
      closedCount++;
      if (runStart !== runStart) runStart = x;
    } else if (runStart === runStart) {
      spans.push({ start: fromDayNumber(runStart), end: fromDayNumber(x - 1) });
      runStart = NaN;
    }
  }
  if (closedCount === last - first + 1) return { spans: [] };
  if (runStart === runStart) spans.push({ start: fromDayNumber(runStart), end: fromDayNumber(last) });
  return { spans };
}

/** Curing bars hatch their closed days, note rows show none, every other kind a gap. */
export function closedDayStyle(kind: TaskKind): ClosedDayStyle {
  if (kind === 'curing') return 'hatch';
  if (kind === 'note') return 'none';
  return 'gap';
}
