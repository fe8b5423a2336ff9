// How much each task weighs in the earned-value curves: by cost when any dated construction
// task has a cost, else by working days (or calendar length); notes weigh nothing.

import { diffDays, parseIsoDate } from './dates';
import type { TaskFields } from './taskFields';
import { hasPlannedDates, isNoteTask } from './taskKind';

export type WeightMode = 'cost' | 'days';

type WeightTask = Pick<TaskFields, 'id' | 'step_type' | 'planned_start' | 'planned_end' | 'duration_days' | 'cost'>;

function hasCost(task: WeightTask): boolean {
  return hasPlannedDates(task) && (task.cost ?? 0) > 0;
}

export function weightMode(tasks: readonly WeightTask[]): WeightMode {
  return tasks.some((t) => !isNoteTask(t) && hasCost(t)) ? 'cost' : 'days';
}

function rawWeight(task: WeightTask, mode: WeightMode): number {
  if (isNoteTask(task) || !hasPlannedDates(task)) return 0;
  if (mode === 'cost') return hasCost(task) ? (task.cost as number) : 0;
  if ((task.duration_days ?? 0) > 0) return task.duration_days as number;
  const length = diffDays(parseIsoDate(task.planned_start as string), parseIsoDate(task.planned_end as string), true);
  // Unreadable dates count like a one-day span.
  return length >= 1 ? length : 1;
}

/** Task id → weight; the weights sum to 1 unless the list has no construction task. */
export function taskWeights(tasks: readonly WeightTask[]): Map<string, number> {
  const mode = weightMode(tasks);
  const raw = tasks.map((t) => rawWeight(t, mode));
  const sum = raw.reduce((a, b) => a + b, 0);
  const weights = new Map<string, number>();
  if (sum > 0) {
    tasks.forEach((t, i) => weights.set(t.id, raw[i] / sum));
    return weights;
  }
  const construction = tasks.filter((t) => !isNoteTask(t)).length;
  for (const t of tasks) weights.set(t.id, isNoteTask(t) || construction === 0 ? 0 : 1 / construction);
  return weights;
}
