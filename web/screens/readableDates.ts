// What the project page makes of stored dates that are no real day from 1900 to 2200 (an older
// file, a hand-edit): the project as shown, with such dates replaced, and the warning's lines.
import type { Project, Task } from '../data/types';
import { datesReadable, MAX_ENTRY_YEAR, MIN_ENTRY_YEAR, withReadableDates, withReadableProjectDates } from '../rules';
import { todayIso } from '../schedule/isoDays';
import { changedPositions, sameFields } from '../schedule/taskListMemo';

/** Names listed before the rest is only counted, so the warning stays short. */
const NAMES_SHOWN = 10;
const RANGE = `${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年`;

/** The project with its own unreadable dates replaced: the start by the first task's, else today. */
export function readableProjectOf(project: Project, tasks: readonly Pick<Task, 'planned_start'>[]) {
  // The usual case needs no fallback, so the tasks are walked only for an unreadable start.
  const readable = withReadableProjectDates(project, project.start_date);
  if (readable.unreadable.length === 0) return readable;
  let first: string | null = null;
  for (const t of tasks) if (t.planned_start && (first === null || t.planned_start < first)) first = t.planned_start;
  return withReadableProjectDates(project, first ?? todayIso());
}

const sameDates = sameFields<Task>(['planned_start', 'planned_end', 'actual_start', 'actual_end']);

/**
 * `withReadableDates` for the page's task list at every update: whether any date is unreadable
 * is checked again only when an edit changed a date, and a list without one is passed through.
 * After an edit that replaced records in place, a list that had none is checked at the replaced
 * records only (a drop replaces a few thousand of ten thousand).
 */
export function readableTasksMemo(): (tasks: readonly Task[]) => ReturnType<typeof withReadableDates<Task>> {
  // Records found readable: the store replaces a changed record and never edits one in place.
  const known = new WeakSet<object>();
  const anyInList = (tasks: readonly Task[]) => withReadableDates(tasks, known).unreadable.length > 0;
  let last: { tasks: readonly Task[]; any: boolean } | null = null;
  const anyUnreadable = (tasks: readonly Task[]): boolean => {
    if (last?.tasks === tasks) return last.any;
    const before = last;
    const changed = before ? changedPositions(before.tasks, tasks) : null;
    let any: boolean;
    if (!before || !changed) any = anyInList(tasks);
    else if (!before.any) any = changed.some((i) => !datesReadable(tasks[i]));
    else any = changed.every((i) => sameDates(before.tasks[i], tasks[i])) || anyInList(tasks);
    last = { tasks, any };
    return any;
  };
  return (tasks) => (anyUnreadable(tasks) ? withReadableDates(tasks, known) : { tasks, unreadable: [] });
}

export function unreadableDatesText(names: readonly string[], projectFields: readonly string[]): string[] {
  const lines: string[] = [];
  if (projectFields.length > 0) {
    lines.push(`⚠ 工事の${projectFields.join('・')}が読めないか${RANGE}の範囲外です。「⚙ 設定」で入れ直してください。`);
  }
  if (names.length > 0) {
    const listed = names.slice(0, NAMES_SHOWN).map((n) => `「${n}」`).join('');
    const rest = names.length > NAMES_SHOWN ? `ほか ${names.length - NAMES_SHOWN} 件` : '';
    lines.push(
      `⚠ 次の作業の日付が読めないか${RANGE}の範囲外のため、その日付を外して表示しています：${listed}${rest}。` +
        '作業を開いて日付を入れ直してください。',
    );
  }
  return lines;
}
