// Daily manpower of a project: each counted task's persons per day on its working days (its
// off days left out), in total and per section, with the peak and the monthly figures.

import {
  countWorkingDayNumbers,
  dayNumberIso,
  isDayNumberInRange,
  isNoteTask,
  isNonWorkingDayNumber,
  isoDayNumber,
  parseOffDays,
  taskKind,
  type CalendarRules,
  isoDiff,
} from '../rules';
import type { ProductivityRate, Task } from '../data/types';
import type { ManpowerLoading, MonthlyManpower, TaskManpower } from './analysisTypes';
import { crewDaysFor, manDaysFor } from './rateArithmetic';

const PEAK_EPSILON = 1e-9;

export function workersPerDayOf(task: Pick<Task, 'workers_per_day'>): number | null {
  const w = task.workers_per_day;
  return typeof w === 'number' && Number.isFinite(w) && w > 0 ? w : null;
}

/** Note rows never count; a task with persons per day always does; otherwise only work does. */
export function countsForManpower(task: Task): boolean {
  if (isNoteTask(task)) return false;
  if (workersPerDayOf(task) !== null) return true;
  return taskKind(task) === 'work';
}

/** Day numbers of a task's planned span, or null when it has no readable span. */
function plannedDayNumbers(task: Task): [first: number, last: number] | null {
  if (!task.planned_start || !task.planned_end) return null;
  const first = isoDayNumber(task.planned_start);
  const last = isoDayNumber(task.planned_end);
  if (!isDayNumberInRange(first) || !isDayNumberInRange(last)) return null;
  return last < first ? null : [first, last];
}

const NO_DAYS: ReadonlySet<number> = new Set();

/** The task's off days that fall on working days of its span, as day numbers. */
function offWorkingDays(task: Task, first: number, last: number, rules: CalendarRules): ReadonlySet<number> {
  if (!task.off_days) return NO_DAYS;
  const days = new Set<number>();
  for (const iso of parseOffDays(task)) {
    const n = isoDayNumber(iso);
    // Only a text as the calendar writes the day names it ("2025-04-31" names no day).
    if (n >= first && n <= last && !isNonWorkingDayNumber(n, rules) && dayNumberIso(n) === iso) days.add(n);
  }
  return days;
}

/** The days on which a task's people are on site: working days of its span that are not off days. */
export function manpowerDays(task: Task, rules: CalendarRules): string[] {
  const span = plannedDayNumbers(task);
  if (!span) return [];
  const off = offWorkingDays(task, span[0], span[1], rules);
  const working: string[] = [];
  for (let n = span[0]; n <= span[1]; n++) {
    if (!isNonWorkingDayNumber(n, rules) && !off.has(n)) working.push(dayNumberIso(n));
  }
  if (working.length > 0) return working;
  const all: string[] = [];
  for (let n = span[0]; n <= span[1]; n++) all.push(dayNumberIso(n));
  return all;
}

/** `manpowerDays(task, rules).length`, from the calendar's working-day count. */
export function manpowerDayCount(task: Task, rules: CalendarRules): number {
  const span = plannedDayNumbers(task);
  if (!span) return 0;
  const working = countWorkingDayNumbers(span[0], span[1], rules) - offWorkingDays(task, span[0], span[1], rules).size;
  return working > 0 ? working : span[1] - span[0] + 1;
}

/** Man-days and crew-days of the task's quantity at a rate, when both are known and there are man-days. */
function rateManpower(
  task: Task,
  rate: ProductivityRate | null | undefined,
): { rate: ProductivityRate; manDays: number; crewDays: number } | null {
  if (!((task.quantity ?? 0) > 0) || !rate) return null;
  const manDays = manDaysFor(task.quantity, rate);
  const crewDays = crewDaysFor(task.quantity, rate);
  return manDays !== null && crewDays !== null && manDays > 0 ? { rate, manDays, crewDays } : null;
}

/** The manpower of one task, "unknown" when it should count but has no basis, null when it does not count. */
export function taskManpower(
  task: Task,
  rate: ProductivityRate | null | undefined,
  rules: CalendarRules,
): TaskManpower | 'unknown' | null {
  if (!countsForManpower(task)) return null;
  const w = workersPerDayOf(task);
  if (w !== null) {
    const days = manpowerDays(task, rules);
    return days.length === 0 ? 'unknown' : { taskId: task.id, source: 'manual', manDays: w * days.length, perDay: w, days };
  }
  const byRate = rateManpower(task, rate);
  // Without a basis the days are not needed: the task is unknown either way.
  if (byRate === null) return 'unknown';
  const days = manpowerDays(task, rules);
  if (days.length === 0) return 'unknown';
  const { manDays, crewDays } = byRate;
  return {
    taskId: task.id,
    source: 'rate',
    manDays,
    perDay: manDays / days.length,
    days,
    basis: { quantity: task.quantity as number, rate: byRate.rate.rate, unit: byRate.rate.unit, crewSize: byRate.rate.crew_size, crewDays },
  };
}

/** What each task contributes to the manpower, by task id. */
export type ManpowerEvaluations = Map<string, TaskManpower | 'unknown' | null>;

export function evaluateManpower(
  tasks: readonly Task[],
  rates: ReadonlyMap<number, ProductivityRate>,
  rules: CalendarRules,
): ManpowerEvaluations {
  const result: ManpowerEvaluations = new Map();
  for (const task of tasks) {
    const rate = task.productivity_id === null ? null : rates.get(task.productivity_id);
    result.set(task.id, taskManpower(task, rate, rules));
  }
  return result;
}

export function computeManpower(
  tasks: readonly Task[],
  rates: ReadonlyMap<number, ProductivityRate>,
  rules: CalendarRules,
): ManpowerLoading {
  return manpowerLoading(tasks, evaluateManpower(tasks, rates, rules));
}

/** The loading from evaluations made once (the basis report reuses them for its rows). */
export function manpowerLoading(tasks: readonly Task[], evaluations: ManpowerEvaluations): ManpowerLoading {
  const counted: { task: Task; m: TaskManpower }[] = [];
  const unknown: Task[] = [];
  for (const task of tasks) {
    const m = evaluations.get(task.id) ?? null;
    if (m === 'unknown') unknown.push(task);
    else if (m !== null) counted.push({ task, m });
  }
  const counts = {
    manual: counted.filter((c) => c.m.source === 'manual').length,
    rate: counted.filter((c) => c.m.source === 'rate').length,
    unknown: unknown.length,
  };
  const loading: ManpowerLoading = {
    startISO: null,
    dayCount: 0,
    total: [],
    bySection: new Map(),
    peak: { value: 0, iso: null },
    totalManDays: 0,
    averageOnWorkingDays: 0,
    tasks: counted.map((c) => c.m),
    unknown,
    counts,
  };
  if (counted.length === 0) return loading;

  let first = counted[0].m.days[0];
  let last = first;
  for (const { m } of counted) {
    if (m.days[0] < first) first = m.days[0];
    const end = m.days[m.days.length - 1];
    if (end > last) last = end;
  }
  const dayCount = isoDiff(first, last) + 1;
  const total = new Array<number>(dayCount).fill(0);
  const indexes = new Map<string, number>();
  const indexOf = (iso: string): number => {
    let i = indexes.get(iso);
    if (i === undefined) {
      i = isoDiff(first, iso);
      indexes.set(iso, i);
    }
    return i;
  };
  for (const { task, m } of counted) {
    let section = loading.bySection.get(task.section_id);
    if (!section) {
      section = new Array<number>(dayCount).fill(0);
      loading.bySection.set(task.section_id, section);
    }
    for (const iso of m.days) {
      const i = indexOf(iso);
      total[i] += m.perDay;
      section[i] += m.perDay;
    }
    loading.totalManDays += m.manDays;
  }
  let sumWorking = 0;
  let workingDays = 0;
  for (let i = 0; i < dayCount; i++) {
    const v = total[i];
    // Only a clearly higher day replaces the peak, so the first of equal days wins.
    if (v > loading.peak.value + PEAK_EPSILON) loading.peak = { value: v, iso: dayIso(first, i) };
    if (v > 0) {
      sumWorking += v;
      workingDays++;
    }
  }
  loading.startISO = first;
  loading.dayCount = dayCount;
  loading.total = total;
  loading.averageOnWorkingDays = workingDays > 0 ? sumWorking / workingDays : 0;
  return loading;
}

function dayIso(first: string, i: number): string {
  return dayNumberIso(isoDayNumber(first) + i);
}

/** Man-days and peak per month, in date order. */
export function monthlyManpower(loading: ManpowerLoading): MonthlyManpower[] {
  const rows: MonthlyManpower[] = [];
  if (loading.startISO === null) return rows;
  const start = isoDayNumber(loading.startISO);
  let row: MonthlyManpower | null = null;
  for (let i = 0; i < loading.total.length; i++) {
    const ym = dayNumberIso(start + i).slice(0, 7);
    if (row === null || row.ym !== ym) {
      row = { ym, manDays: 0, peak: 0 };
      rows.push(row);
    }
    const v = loading.total[i];
    row.manDays += v;
    if (v > row.peak) row.peak = v;
  }
  return rows;
}
