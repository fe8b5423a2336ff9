// Whole-list passes of the chart screen, remembered: each runs again only when an edit changed
// a field it reads (the store keeps every unchanged task record identical).
import type { Project, Task } from '../data/types';
import { sameFields, taskListMemo } from '../schedule/taskListMemo';
import { chartRangeOf } from './chartRange';
import { noteDaysOf } from './dayHighlight';

/** Sections whose every task is a note row. */
export function noteSectionsOf(tasks: readonly Task[]): Set<string> {
  const all = new Map<string, boolean>();
  for (const t of tasks) all.set(t.section_id, (all.get(t.section_id) ?? true) && t.step_type === 'note');
  return new Set([...all].filter(([, notes]) => notes).map(([id]) => id));
}

const samePlannedDates = sameFields<Task>(['planned_start', 'planned_end']);

/** What the note days read of a task: whether it is a note row, and its planned dates. */
export function sameForNoteDays(a: Task, b: Task): boolean {
  return (a.step_type === 'note') === (b.step_type === 'note') && samePlannedDates(a, b);
}

/** One set per chart screen. */
export function chartViewMemos() {
  return {
    range: taskListMemo(
      sameFields<Task>(['planned_start', 'planned_end', 'actual_start', 'actual_end']),
      (tasks, project: Pick<Project, 'start_date' | 'planned_end'>) => chartRangeOf(project, tasks),
    ),
    noteDays: taskListMemo(sameForNoteDays, (tasks) => noteDaysOf(tasks)),
    noteSections: taskListMemo(
      (a, b) => a.section_id === b.section_id && (a.step_type === 'note') === (b.step_type === 'note'),
      noteSectionsOf,
    ),
  };
}
