// The chart's day axis: how many day columns a chart has, where a day lies in pixels, the
// span of a planned bar, and the month and week starts that the header and grid mark.
import { dayNumberIso, ENTRY_RANGE_DAYS } from '../rules';
import type { Task } from '../data/types';
import {
  datePartsOfDayNumber,
  dayNumberOfInput,
  weekdayOfDayNumber,
  type DayInput,
} from './chartDays';

/** Days shown for a project without an end. */
const OPEN_END_DAY_COUNT = 60;
/** A chart never shows fewer days than this. */
const MIN_DAY_COUNT = 30;

/**
 * Day columns from start to end inclusive, at least 30 and at most the days from 1900 to 2200;
 * 60 without an end. An unreadable date counts as no end, so the chart never gets a day count
 * that is not a number, and a date far out of range cannot make it allocate millions of days.
 */
export function chartDayCount(start: string, end?: string | null): number {
  if (!end) return OPEN_END_DAY_COUNT;
  const days = dayNumberOfInput(end) - dayNumberOfInput(start) + 1;
  if (days !== days) return OPEN_END_DAY_COUNT;
  return Math.min(Math.max(days, MIN_DAY_COUNT), ENTRY_RANGE_DAYS);
}

export interface DateSpan {
  start: string;
  end: string;
}

/**
 * The planned span as drawn: a task with only a start is one day long, and a start before
 * the chart is moved to the chart's first day (the end stays). Nothing without a start.
 */
export function plannedBarSpan(
  task: Pick<Task, 'planned_start' | 'planned_end'>,
  chartStart: DayInput,
): DateSpan | null {
  if (!task.planned_start) return null;
  const end = task.planned_end || task.planned_start;
  const first = dayNumberOfInput(chartStart);
  if (dayNumberOfInput(task.planned_start) < first) return { start: dayNumberIso(first), end };
  return { start: task.planned_start, end };
}

/**
 * Left edge of a day's column. A day spans to the next day's edge, so a bar from a to b
 * (inclusive) spans from dateToX(a) to dateToX(b + 1 day).
 */
export function dateToX(day: DayInput, chartStart: DayInput, dayWidth: number): number {
  return (dayNumberOfInput(day) - dayNumberOfInput(chartStart)) * dayWidth;
}

/** A day of the axis with the column index at whose left edge its mark belongs. */
export interface AxisMark {
  index: number;
  date: string;
}

function axisMarks(start: DayInput, count: number, isStart: (n: number) => boolean): AxisMark[] {
  const first = dayNumberOfInput(start);
  if (first !== first) return [];
  const marks: AxisMark[] = [];
  for (let i = 0; i <= count; i++) {
    const n = first + i;
    if (i === 0 || isStart(n)) marks.push({ index: i, date: dayNumberIso(n) });
  }
  return marks;
}

/** First days of months within columns 0 … count, and always column 0. */
export function monthStarts(start: DayInput, count: number): AxisMark[] {
  return axisMarks(start, count, (n) => datePartsOfDayNumber(n).day === 1);
}

/** Mondays within columns 0 … count, and always column 0. */
export function weekStarts(start: DayInput, count: number): AxisMark[] {
  return axisMarks(start, count, (n) => weekdayOfDayNumber(n) === 1);
}
