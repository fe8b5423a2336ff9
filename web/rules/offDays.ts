// A task's own off days ("入らない日"), stored in tasks.off_days as a compact JSON list of
// date texts, sorted, without duplicates, inside the planned span; an empty set is null.

import { shiftIso } from './dateTexts';
import type { TaskFields } from './taskFields';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** The stored off days; anything unreadable counts as none, odd entries are dropped. */
export function parseOffDays(task: Pick<TaskFields, 'off_days'>): Set<string> {
  const text = task.off_days;
  const days = new Set<string>();
  if (!text) return days;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return days;
  }
  if (!Array.isArray(value)) return days;
  for (const entry of value) {
    if (typeof entry === 'string' && DATE_TEXT.test(entry)) days.add(entry);
  }
  return days;
}

/** The stored form of the dates that lie in start … end (as texts), or null when none do. */
export function serializeOffDays(
  dates: Iterable<string>,
  start: string | null | undefined,
  end: string | null | undefined,
): string | null {
  if (!start || !end) return null;
  const kept = [...new Set(dates)].filter((d) => start <= d && d <= end).sort();
  return kept.length > 0 ? JSON.stringify(kept) : null;
}

/** The task's off days with one date added or removed, written against its planned span. */
export function toggleOffDay(
  task: Pick<TaskFields, 'off_days' | 'planned_start' | 'planned_end'>,
  date: string,
): string | null {
  const days = parseOffDays(task);
  if (days.has(date)) days.delete(date);
  else days.add(date);
  return serializeOffDays(days, task.planned_start, task.planned_end);
}

/** The off days of the task copied n calendar days later (or earlier); null when there are none. */
export function shiftOffDays(
  task: Pick<TaskFields, 'off_days' | 'planned_start' | 'planned_end'>,
  n: number,
): string | null {
  if (!task.planned_start || !task.planned_end) return null;
  const days = parseOffDays(task);
  if (days.size === 0) return null;
  const moved = [...days].map((d) => shiftIso(d, n));
  return serializeOffDays(moved, shiftIso(task.planned_start, n), shiftIso(task.planned_end, n));
}
