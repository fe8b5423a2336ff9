// The kind of a task (work, inspection, application, curing, note): the stored step type, else
// read from the name. `isNoteTask` marks the text-only rows that weights and counts leave out.
import type { TaskFields } from './taskFields';

export type TaskKind = 'work' | 'inspection' | 'application' | 'curing' | 'note';

/** The stored kind, or the kind read from the name; the first matching rule wins. */
export function taskKind(task: Pick<TaskFields, 'step_type' | 'name'>): TaskKind {
  if (task.step_type) return task.step_type as TaskKind;
  const name = task.name ?? '';
  if (name.includes('届出') || name.includes('申請') || name.includes('報告') || name.endsWith('届')) {
    return 'application';
  }
  if (name.includes('検査') || name.includes('試験') || name.includes('確認')) return 'inspection';
  if (name.includes('養生') || name.includes('乾燥') || name.includes('硬化')) return 'curing';
  return 'work';
}

/** Note rows (調整・注記) stand outside the construction work; only step_type makes one. */
export function isNoteTask(task: Pick<TaskFields, 'step_type'>): boolean {
  return task.step_type === 'note';
}

export function withoutNotes<T extends Pick<TaskFields, 'step_type'>>(tasks: readonly T[]): T[] {
  return tasks.filter((t) => !isNoteTask(t));
}

export function hasPlannedDates(task: Pick<TaskFields, 'planned_start' | 'planned_end'>): boolean {
  return !!task.planned_start && !!task.planned_end;
}
