// The store's check of the dates a task write would store, made before anything is written so
// that the refusal names the task (the data layer checks again, without the row at hand).
import type { Task } from '../data/types';
import { tasksById } from './fsLinks';
import { taskDatesProblem, TASK_DATE_LABELS, type TaskDateColumn, type TaskDates } from '../rules';

const DATE_COLUMNS = Object.keys(TASK_DATE_LABELS) as TaskDateColumn[];

/**
 * The first problem among the patches, each merged into its current row: every date column the
 * patch writes must be a real day from 1900 to 2200 or null, and a patch that touches the planned
 * dates must leave both or neither.
 */
export function taskWritesProblem(tasks: readonly Task[], patches: ReadonlyArray<{ id: string; patch: Partial<Task> }>): string | null {
  const byId = patches.length > 1 ? tasksById(tasks) : null;
  for (const { id, patch } of patches) {
    const current = byId ? byId.get(id) : tasks.find((t) => t.id === id);
    // The patch over its row, for the three fields read (a drop checks thousands of patches).
    const merged = <K extends 'name' | 'planned_start' | 'planned_end'>(key: K) => (key in patch ? patch[key] : current?.[key]);
    const dates: TaskDates = {};
    for (const column of DATE_COLUMNS) if (column in patch) dates[column] = patch[column];
    if ('planned_start' in patch || 'planned_end' in patch) {
      dates.planned_start = merged('planned_start') ?? null;
      dates.planned_end = merged('planned_end') ?? null;
    }
    const problem = taskDatesProblem(merged('name') ?? 'この作業', dates);
    if (problem !== null) return problem;
  }
  return null;
}

/** Throws the problem of `taskWritesProblem` as the write's error. */
export function assertTaskWrites(tasks: readonly Task[], patches: ReadonlyArray<{ id: string; patch: Partial<Task> }>): void {
  const problem = taskWritesProblem(tasks, patches);
  if (problem !== null) throw new Error(problem);
}
