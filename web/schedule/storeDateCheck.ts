// The store's check of the dates a task write would store, made before anything is written so
// that the refusal names the task (the data layer checks again, without the row at hand).
import type { Task } from '../data/types';
import { tasksById } from './fsLinks';
import { taskDatesProblem, TASK_DATE_COLUMNS, type TaskDates } from '../rules';

/**
 * The first problem among the patches, each merged into its current row: every date column the
 * patch writes must be a real day from 1900 to 2200 or null, and a patch that touches the planned
 * dates must leave both or neither, the end not before the start.
 */
export function taskWritesProblem(tasks: readonly Task[], patches: ReadonlyArray<{ id: string; patch: Partial<Task> }>): string | null {
  const byId = patches.length > 1 ? tasksById(tasks) : null;
  // One dates record, filled again for each patch.
  const dates: TaskDates = {};
  for (const { id, patch } of patches) {
    const current = byId ? byId.get(id) : tasks.find((t) => t.id === id);
    for (const column of TASK_DATE_COLUMNS) dates[column] = column in patch ? patch[column] : undefined;
    // The patch over its row, for the planned pair.
    if ('planned_start' in patch || 'planned_end' in patch) {
      dates.planned_start = ('planned_start' in patch ? patch.planned_start : current?.planned_start) ?? null;
      dates.planned_end = ('planned_end' in patch ? patch.planned_end : current?.planned_end) ?? null;
    }
    const problem = taskDatesProblem(('name' in patch ? patch.name : current?.name) ?? 'この作業', dates);
    if (problem !== null) return problem;
  }
  return null;
}

/** Throws the problem of `taskWritesProblem` as the write's error. */
export function assertTaskWrites(tasks: readonly Task[], patches: ReadonlyArray<{ id: string; patch: Partial<Task> }>): void {
  const problem = taskWritesProblem(tasks, patches);
  if (problem !== null) throw new Error(problem);
}
