// Progress, the actual bar and status counts of tasks.

import type { Day } from './dates';
import { parseIsoDate } from './dates';
import { dayNumber, fromDayNumber } from './dayNumber';
import type { TaskFields } from './taskFields';
import { isNoteTask } from './taskKind';

export interface ActualSpan {
  start: Day;
  end: Day;
  /** True when the end is not a recorded actual_end. */
  estimated: boolean;
}

export interface ActualProgressSpan {
  start: Day;
  end: Day;
  progress: number;
}

export type ActualDragMode = 'move' | 'resize_start' | 'resize_end';

export interface ActualDragPatch {
  actual_start: string;
  actual_end?: string;
}

export interface StatusCounts {
  total: number;
  completed: number;
  active: number;
  delayed: number;
  pct: number;
}

/** 1 for a completed task, else progress clamped to 0 … 1 (missing counts as 0). */
export function progressFraction(task: Pick<TaskFields, 'status' | 'progress'>): number {
  if (task.status === 'completed') return 1;
  const p = task.progress ?? 0;
  if (p !== p) return 0;
  return Math.min(1, Math.max(0, p));
}

/** Local-midnight day of a date text, or null when it is missing or no real date. */
function dayOfText(text: string | null | undefined): number | null {
  if (!text) return null;
  const x = dayNumber(parseIsoDate(text));
  return x === x ? x : null;
}

type SpanTask = Pick<TaskFields, 'status' | 'progress' | 'planned_start' | 'planned_end' | 'actual_start' | 'actual_end'>;

/**
 * Where the actual bar lies: from actual_start (or planned_start) to actual_end, or, without
 * one, to planned_end for a completed task and to today for work under way (both estimated).
 */
export function actualSpan(task: SpanTask, today: Day = new Date()): ActualSpan | null {
  if (!task.actual_start && !task.actual_end && progressFraction(task) <= 0) return null;
  const start = dayOfText(task.actual_start || task.planned_start);
  if (start === null) return null;
  const span = (end: number, estimated: boolean): ActualSpan => ({
    start: fromDayNumber(start),
    end: fromDayNumber(Math.max(end, start)),
    estimated,
  });
  const actualEnd = dayOfText(task.actual_end);
  if (actualEnd !== null) return span(actualEnd, false);
  if (task.status === 'completed') return span(dayOfText(task.planned_end) ?? start, true);
  const todayDay = dayNumber(today);
  return span(todayDay === todayDay ? todayDay : start, true);
}

/** The actual span with the task's progress, or null for a task without progress. */
export function actualProgressSpan(task: SpanTask, today: Day = new Date()): ActualProgressSpan | null {
  const progress = progressFraction(task);
  if (progress <= 0) return null;
  const span = actualSpan(task, today);
  return span === null ? null : { start: span.start, end: span.end, progress };
}

/**
 * The change after the actual bar was dragged: the start always; the end only when the task
 * already has one or is completed, or the right end itself was dragged.
 */
export function actualDragPatch(
  task: Pick<TaskFields, 'status' | 'actual_end'>,
  mode: ActualDragMode,
  start: string,
  end: string,
): ActualDragPatch {
  const patch: ActualDragPatch = { actual_start: start };
  if (mode !== 'resize_start' && (!!task.actual_end || task.status === 'completed' || mode === 'resize_end')) {
    patch.actual_end = end;
  }
  return patch;
}

/** Counts by status over the construction tasks; pct rounds halves upward. */
export function countStatus(tasks: readonly Pick<TaskFields, 'step_type' | 'status'>[]): StatusCounts {
  const counts: StatusCounts = { total: 0, completed: 0, active: 0, delayed: 0, pct: 0 };
  for (const task of tasks) {
    if (isNoteTask(task)) continue;
    counts.total++;
    if (task.status === 'completed') counts.completed++;
    else if (task.status === 'active') counts.active++;
    else if (task.status === 'delayed') counts.delayed++;
  }
  // completed * 100 / total keeps halves exact (23 of 40 is 57.5, not 57.4999…).
  if (counts.total > 0) counts.pct = Math.round((counts.completed * 100) / counts.total);
  return counts;
}
