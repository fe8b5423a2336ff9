// Earned value per half month (1st–15th and 16th–month end): each task's weight spread evenly
// over the calendar days of its planned span and, for the actual side, of its actual span.

import { actualProgressSpan, dayNumber, isoDayNumber, parseIsoDate, taskWeights, type Day } from '../rules';
import type { Project, Task } from '../data/types';

export type Half = '上' | '下';

export interface HalfMonthPeriod {
  key: string;
  /** Year, "/" and the two-digit month. */
  yearMonth: string;
  half: Half;
  startDate: Day;
  endDate: Day;
  plannedPct: number;
  actualPct: number;
  plannedCumulative: number;
  actualCumulative: number;
}

function periodRange(project: Project, tasks: readonly Task[]): { start: string; end: string } {
  let first: string | null = null;
  let last: string | null = null;
  for (const t of tasks) {
    if (t.planned_start && (first === null || t.planned_start < first)) first = t.planned_start;
    if (t.planned_end && (last === null || t.planned_end > last)) last = t.planned_end;
  }
  return {
    start: first !== null && first < project.start_date ? first : project.start_date,
    end: project.planned_end ?? last ?? project.start_date,
  };
}

function emptyPeriods(start: Day, end: Day): HalfMonthPeriod[] {
  const list: HalfMonthPeriod[] = [];
  for (let month = new Date(start.getFullYear(), start.getMonth(), 1); month.getTime() <= end.getTime(); ) {
    const y = month.getFullYear();
    const m = month.getMonth();
    const yearMonth = y + '/' + String(m + 1).padStart(2, '0');
    const base = { plannedPct: 0, actualPct: 0, plannedCumulative: 0, actualCumulative: 0 };
    list.push({ key: yearMonth + '-上', yearMonth, half: '上', startDate: new Date(y, m, 1), endDate: new Date(y, m, 15), ...base });
    list.push({ key: yearMonth + '-下', yearMonth, half: '下', startDate: new Date(y, m, 16), endDate: new Date(y, m + 1, 0), ...base });
    month = new Date(y, m + 1, 1);
  }
  return list;
}

/** The first period whose start ≤ day ≤ end, or −1. */
export function periodIndexOf(periods: readonly HalfMonthPeriod[], day: Day): number {
  const t = day.getTime();
  return periods.findIndex((p) => p.startDate.getTime() <= t && t <= p.endDate.getTime());
}

/** The first and last day numbers of each period, in period order. */
interface PeriodDays {
  first: Float64Array;
  last: Float64Array;
}

function periodDays(periods: readonly HalfMonthPeriod[]): PeriodDays {
  return { first: Float64Array.from(periods, (p) => dayNumber(p.startDate)), last: Float64Array.from(periods, (p) => dayNumber(p.endDate)) };
}

/**
 * Spreads an amount evenly over the calendar days from day number `from` to `last` (`from` alone
 * when `last` is earlier), adding to each period its share times the days it holds; days in no
 * period are dropped.
 */
function spreadOver(periods: HalfMonthPeriod[], days: PeriodDays, field: 'plannedPct' | 'actualPct', amount: number, from: number, last: number): void {
  const n = Math.max(last - from + 1, 1);
  if (!Number.isFinite(n) || !(amount > 0)) return;
  const share = amount / n;
  const to = from + n - 1;
  // The first period that ends on or after the first day.
  let lo = 0;
  let hi = periods.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (days.last[mid] < from) lo = mid + 1;
    else hi = mid;
  }
  for (let k = lo; k < periods.length && days.first[k] <= to; k++) {
    const held = Math.min(to, days.last[k]) - Math.max(from, days.first[k]) + 1;
    if (held > 0) periods[k][field] += share * held;
  }
}

export function halfMonthPeriods(project: Project, tasks: readonly Task[], today: Day = new Date()): HalfMonthPeriod[] {
  const range = periodRange(project, tasks);
  const periods = emptyPeriods(parseIsoDate(range.start), parseIsoDate(range.end));
  if (tasks.length === 0) return periods;
  const weights = taskWeights(tasks);
  const days = periodDays(periods);
  for (const task of tasks) {
    const weight = weights.get(task.id) ?? 0;
    if (task.planned_start && task.planned_end) {
      spreadOver(periods, days, 'plannedPct', weight, isoDayNumber(task.planned_start), isoDayNumber(task.planned_end));
    }
    const span = actualProgressSpan(task, today);
    if (span) spreadOver(periods, days, 'actualPct', weight * span.progress, dayNumber(span.start), dayNumber(span.end));
  }
  let planned = 0;
  let actual = 0;
  for (const p of periods) {
    planned += p.plannedPct;
    actual += p.actualPct;
    p.plannedCumulative = Math.min(planned, 1);
    p.actualCumulative = Math.min(actual, 1);
  }
  return periods;
}

/** Index of the period holding today (compared as calendar days), or −1. */
export function currentPeriodIndex(periods: readonly HalfMonthPeriod[], today: Day = new Date()): number {
  return periodIndexOf(periods, new Date(today.getFullYear(), today.getMonth(), today.getDate()));
}

/** The header's upper line: the year-month where the month changes, else the month + "月". */
export function periodHeading(periods: readonly HalfMonthPeriod[], index: number): string {
  const p = periods[index];
  if (index === 0 || periods[index - 1].yearMonth !== p.yearMonth) return p.yearMonth;
  return Number(p.yearMonth.slice(-2)) + '月';
}

/** A period value: one-decimal percent above 0, else "—". */
export function periodValueText(value: number): string | null {
  return value > 0 ? (value * 100).toFixed(1) + '%' : null;
}

export function cumulativeText(value: number): string {
  return (value * 100).toFixed(1) + '%';
}

/** Width of a cumulative bar's filled part in percent of the cell. */
export function barPercent(value: number): number {
  return Math.min(value * 100, 100);
}

export type DiffTone = 'behind' | 'ahead' | 'even';

export interface DiffCell {
  text: string;
  tone: DiffTone;
}

/** Actual minus planned cumulative, in percent points with one decimal. */
export function diffCell(period: Pick<HalfMonthPeriod, 'plannedCumulative' | 'actualCumulative'>): DiffCell {
  const d = (period.actualCumulative - period.plannedCumulative) * 100;
  // A difference that rounds to nothing from below would otherwise read "-0.0%".
  const shown = d.toFixed(1);
  return {
    text: (d > 0 ? '+' : '') + (shown === '-0.0' ? '0.0' : shown) + '%',
    tone: d < -0.5 ? 'behind' : d > 0.5 ? 'ahead' : 'even',
  };
}
