// The kind of a task (work, inspection, application, curing, note): the stored step type, else
// read from the name. `isNoteTask` marks the text-only rows that weights and counts leave out.
import type { TaskFields } from './taskFields';

export type TaskKind = 'work' | 'inspection' | 'application' | 'curing' | 'note';

/** The words of a name that make its kind, tried in this order; a name without any is work. */
const NAME_RULES: ReadonlyArray<readonly [RegExp, TaskKind]> = [
  [/届出|申請|報告|届$/, 'application'],
  [/検査|試験|確認/, 'inspection'],
  [/養生|乾燥|硬化/, 'curing'],
];
// Most names are plain work: one test over all the words tells them apart at once.
const ANY_NAME_RULE = new RegExp(NAME_RULES.map(([words]) => words.source).join('|'));

/** The stored kind, or the kind read from the name; the first matching rule wins. */
export function taskKind(task: Pick<TaskFields, 'step_type' | 'name'>): TaskKind {
  if (task.step_type) return task.step_type as TaskKind;
  const name = task.name ?? '';
  if (!ANY_NAME_RULE.test(name)) return 'work';
  for (const [words, kind] of NAME_RULES) if (words.test(name)) return kind;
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
