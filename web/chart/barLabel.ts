// Texts drawn beside bars and in rows that merge several tasks of one name.
import type { Task } from '../data/types';

type BarTextFields = Pick<Task, 'name' | 'bar_text'>;

/** The trimmed bar text when there is one, else the task's name. */
export function barTextOf(task: BarTextFields): string {
  const text = task.bar_text?.trim();
  return text ? text : task.name;
}

/**
 * One label for a row of tasks that share a name: the count when there are several, and the
 * distinct bar texts that say more than the name, e.g. 配筋（×3：1F／2F）.
 */
export function mergedBarLabel(name: string, tasks: readonly Pick<Task, 'bar_text'>[]): string {
  const extras: string[] = [];
  for (const task of tasks) {
    const text = task.bar_text?.trim();
    if (text && text !== name && !extras.includes(text)) extras.push(text);
  }
  if (tasks.length <= 1) return extras.length > 0 ? name + '（' + extras[0] + '）' : name;
  return extras.length > 0
    ? name + '（×' + tasks.length + '：' + extras.join('／') + '）'
    : name + '（×' + tasks.length + '）';
}
