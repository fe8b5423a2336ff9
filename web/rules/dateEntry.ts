// The range of dates a user may type and any write may store. Dates travel as "YYYY-MM-DD" texts
// compared as texts, so a five-digit year ("10000-01-01") would sort before "9999-…"; dates stay
// well inside four digits, and nothing planned before 1900 is real. A date outside the range
// would also make every day loop of the page as long as the span it opens.
export const MIN_ENTRY_YEAR = 1900;
export const MAX_ENTRY_YEAR = 2200;

/** Days from 1900-01-01 to 2200-12-31, both counted: no span between dates in range is longer. */
export const ENTRY_RANGE_DAYS = 109_938;

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** The number of the ASCII digits text[from, to), or NaN when one is no digit. */
function digits(text: string, from: number, to: number): number {
  let n = 0;
  for (let i = from; i < to; i++) {
    const d = text.charCodeAt(i) - 48;
    if (d < 0 || d > 9) return NaN;
    n = n * 10 + d;
  }
  return n;
}

/** Whether year, month and day name a day the calendar has ("2025-02-30" rolls over: none). */
function isRealDay(year: number, month: number, day: number): boolean {
  if (!(month >= 1 && month <= 12 && day >= 1)) return false;
  const leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
  return day <= (month === 2 && leap ? 29 : MONTH_DAYS[month - 1]);
}

/** True for a real calendar date "YYYY-MM-DD" with a year from 1900 to 2200. */
export function isDateInEntryRange(text: string): boolean {
  // Every stored date of every task passes here on each change: plain arithmetic, no Date.
  if (typeof text !== 'string' || text.length !== 10 || text[4] !== '-' || text[7] !== '-') return false;
  const year = digits(text, 0, 4);
  if (!(year >= MIN_ENTRY_YEAR && year <= MAX_ENTRY_YEAR)) return false;
  return isRealDay(year, digits(text, 5, 7), digits(text, 8, 10));
}

/** A real day written "YYYY-MM-DD" with a year of four digits or more, in range or not. */
function isWellFormedDate(text: string): boolean {
  const match = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(text);
  return match !== null && isRealDay(Number(match[1]), Number(match[2]), Number(match[3]));
}

/**
 * What is wrong with a typed date, for the user: null when it is empty (the caller decides
 * whether the field is required) or a real date in range. A text that is no real day in the
 * "YYYY-MM-DD" form is told so; a real day outside the range is told the range.
 */
export function dateEntryProblem(label: string, text: string): string | null {
  if (text === '' || isDateInEntryRange(text)) return null;
  if (!isWellFormedDate(text)) return `${label}は「2026-04-01」の形で、実在する日付を入力してください。`;
  return `${label}は${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年までの日付を入力してください。`;
}

/** The date columns of a task row ("YYYY-MM-DD"), with the names the editor gives them. */
export const TASK_DATE_LABELS = {
  planned_start: '開始日',
  planned_end: '終了日',
  actual_start: '実績開始日',
  actual_end: '実績終了日',
} as const;

export type TaskDateColumn = keyof typeof TASK_DATE_LABELS;
export type TaskDates = Partial<Record<TaskDateColumn, string | null>>;

export const TASK_DATE_COLUMNS = Object.keys(TASK_DATE_LABELS) as readonly TaskDateColumn[];

/** A stored date column holds a date in range or nothing (null); never "". */
export function isStorableDate(value: string | null | undefined): boolean {
  return value === null || value === undefined || isDateInEntryRange(value);
}

/**
 * What is wrong with a task's planned pair as stored: one date without the other, or the end
 * before the start (dates in their stored form compare as texts). Null when neither.
 */
export function plannedPairFault(start: string | null | undefined, end: string | null | undefined): 'half' | 'reversed' | null {
  if ((start == null) !== (end == null)) return 'half';
  return start != null && end != null && end < start ? 'reversed' : null;
}

/**
 * What is wrong with the dates a write would store for the named task, for the user; null when
 * nothing is. Only the columns present in `dates` are looked at; the planned pair only when
 * both are present (a write merges the patch into the row first).
 */
export function taskDatesProblem(taskName: string, dates: TaskDates): string | null {
  for (const column of TASK_DATE_COLUMNS) {
    const value = dates[column];
    if (isStorableDate(value)) continue;
    // "" is what a date beyond what a calendar day can hold becomes.
    const shown = value === '' ? '計算できない日付' : value;
    return `「${taskName}」の${TASK_DATE_LABELS[column]}が${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年までの日付になりません（${shown}）。`;
  }
  if (!('planned_start' in dates && 'planned_end' in dates)) return null;
  switch (plannedPairFault(dates.planned_start, dates.planned_end)) {
    case 'half': return `「${taskName}」の開始日と終了日は、両方入れるか両方空欄にしてください。`;
    case 'reversed': return `「${taskName}」の終了日は開始日以降の日付にしてください（開始日 ${dates.planned_start}、終了日 ${dates.planned_end}）。`;
    default: return null;
  }
}

/** True when every date of the task is a real day in range or absent (not remembered). */
export function datesReadable(task: TaskDates): boolean {
  for (const column of TASK_DATE_COLUMNS) if (!isStorableDate(task[column])) return false;
  return true;
}

function hasReadableDates(task: TaskDates, known: WeakSet<object> | undefined): boolean {
  if (known?.has(task)) return true;
  if (!datesReadable(task)) return false;
  known?.add(task);
  return true;
}

/**
 * Tasks as the page shows and analyses them: a date that is not a real date in range (an older
 * file, a hand-edit) reads as absent, the planned pair together, so no range or day loop grows
 * with it. The same array when every date is readable; `unreadable` lists the tasks affected.
 * `known` holds the records already found readable, for a caller whose records never change in place.
 */
export function withReadableDates<T extends TaskDates>(
  tasks: readonly T[],
  known?: WeakSet<object>,
): { tasks: readonly T[]; unreadable: T[] } {
  const unreadable = tasks.filter((t) => !hasReadableDates(t, known));
  if (unreadable.length === 0) return { tasks, unreadable };
  const affected = new Set(unreadable);
  const readable = tasks.map((t) => {
    if (!affected.has(t)) return t;
    const planned = isStorableDate(t.planned_start) && isStorableDate(t.planned_end);
    return {
      ...t,
      planned_start: planned ? t.planned_start : null,
      planned_end: planned ? t.planned_end : null,
      actual_start: isStorableDate(t.actual_start) ? t.actual_start : null,
      actual_end: isStorableDate(t.actual_end) ? t.actual_end : null,
    };
  });
  return { tasks: readable, unreadable };
}

/**
 * The project's own dates as the page uses them: a start that is no real day in range becomes
 * `fallbackStart`, such a planned end none. `unreadable` names the fields replaced.
 */
export function withReadableProjectDates<P extends { start_date: string; planned_end: string | null }>(
  project: P,
  fallbackStart: string,
): { project: P; unreadable: string[] } {
  const startOk = isDateInEntryRange(project.start_date);
  const endOk = isStorableDate(project.planned_end);
  if (startOk && endOk) return { project, unreadable: [] };
  const unreadable = [...(startOk ? [] : ['着工日']), ...(endOk ? [] : ['竣工予定日'])];
  return {
    project: { ...project, start_date: startOk ? project.start_date : fallbackStart, planned_end: endOk ? project.planned_end : null },
    unreadable,
  };
}
