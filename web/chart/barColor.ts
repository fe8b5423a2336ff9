// Colour of a task's planned bar: its state first, then its kind.
import type { Task } from '../data/types';
import { parseIsoDate, taskKind } from '../rules';
import type { ChartPalette } from './palettes';

type BarColorFields = Pick<Task, 'status' | 'actual_start' | 'planned_end' | 'step_type' | 'name'>;

/**
 * `today` is a date and time (the chart passes the moment it was opened), so a task whose
 * planned end is today already counts as overdue. "delayed" has no colour of its own.
 */
export function barColor(task: BarColorFields, today: Date, palette: ChartPalette): string {
  if (task.status === 'completed') return palette.barComplete;
  if (task.status === 'active' && task.actual_start) return palette.barActual;
  if (task.planned_end && parseIsoDate(task.planned_end).getTime() < today.getTime()) return palette.barOverdue;
  switch (taskKind(task)) {
    case 'application':
      return palette.barApplication;
    case 'inspection':
      return palette.barInspection;
    case 'curing':
      return palette.barCuring;
    case 'note':
      return palette.barNote;
    default:
      return palette.barWork;
  }
}
