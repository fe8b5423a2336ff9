// Grouped columns of the printed day axis: one column per day, per week (from Monday) or per
// calendar month, with the x position of any date inside them.
import { dayNumberIso } from '../rules';
import {
  datePartsOfDayNumber,
  dayNumberOfInput,
  dayValueOfInput,
  weekdayOfDayNumber,
  type DayInput,
} from './chartDays';

/** "day", "week", or any other value for months. */
export type TimelineUnit = 'day' | 'week' | 'month' | (string & {});

export interface TimelineColumn {
  startDate: string;
  endDate: string;
  days: number;
  label: string;
  groupLabel: string;
}

export interface Timeline {
  unit: TimelineUnit;
  columns: TimelineColumn[];
  colWidth: number;
  totalWidth: number;
  /** x of a date's left edge; a date inside a week or month column lands proportionally. */
  xForDate: (date: DayInput) => number;
  /** Pass the day after a bar's last day as `end`. */
  spanX: (start: DayInput, end: DayInput) => { x1: number; x2: number };
}

function yearMonthLabel(n: number): string {
  const { year, month } = datePartsOfDayNumber(n);
  return year + '年' + month + '月';
}

function column(first: number, days: number, label: string, groupLabel: string): TimelineColumn {
  return { startDate: dayNumberIso(first), endDate: dayNumberIso(first + days - 1), days, label, groupLabel };
}

/** Day number of the first of the month after the month of day number n. */
function nextMonthStart(n: number): number {
  const { year, month, day } = datePartsOfDayNumber(n);
  const firstOfMonth = n - day + 1;
  const daysInMonth = new Date(year, month, 0).getDate();
  return firstOfMonth + daysInMonth;
}

/** Columns covering the days start … start + count − 1. */
export function timelineColumns(start: DayInput, count: number, colWidth: number, unit: TimelineUnit): Timeline {
  const first = dayNumberOfInput(start);
  const end = first + count; // first day after the range
  const starts: number[] = [];
  const columns: TimelineColumn[] = [];
  if (first === first) {
    if (unit === 'day') {
      for (let n = first; n < end; n++) {
        starts.push(n);
        columns.push(column(n, 1, String(datePartsOfDayNumber(n).day), yearMonthLabel(n)));
      }
    } else if (unit === 'week') {
      // A Sunday goes back 6 days to its Monday.
      for (let n = first - ((weekdayOfDayNumber(first) + 6) % 7); n < end; n += 7) {
        const { month, day } = datePartsOfDayNumber(n);
        starts.push(n);
        columns.push(column(n, 7, month + '/' + day, yearMonthLabel(n)));
      }
    } else {
      for (let n = first - datePartsOfDayNumber(first).day + 1; n < end; ) {
        const next = nextMonthStart(n);
        const { year, month } = datePartsOfDayNumber(n);
        starts.push(n);
        columns.push(column(n, next - n, month + '月', year + '年'));
        n = next;
      }
    }
  }

  const xForDate = (date: DayInput): number => {
    if (columns.length === 0) return 0;
    const value = dayValueOfInput(date);
    if (!(value > starts[0])) return 0;
    // Columns are contiguous: the date's column is the first whose successor starts after it.
    const rounded = Math.round(value);
    let lo = 0;
    let hi = columns.length - 1;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (rounded < starts[mid] + columns[mid].days) hi = mid;
      else lo = mid + 1;
    }
    const m = rounded - starts[lo];
    return lo * colWidth + Math.min(m / columns[lo].days, 1) * colWidth;
  };

  return {
    unit,
    columns,
    colWidth,
    totalWidth: colWidth * columns.length,
    xForDate,
    spanX: (a, b) => ({ x1: xForDate(a), x2: xForDate(b) }),
  };
}
