// Small builders of tasks, links and calendars for the analysis tests.

import type { CalendarRules } from '../../../web/rules';
import type { Dependency, DependencyType, Task } from '../../../web/data/types';
import { seedHolidays } from '../../../web/data/seed';

export function task(id: string, fields: Partial<Task> = {}): Task {
  return {
    id,
    project_id: 'p',
    section_id: 's1',
    parent_task_id: null,
    task_number: null,
    name: id,
    description: null,
    step_type: 'work',
    step_type_prev: null,
    bar_text: null,
    off_days: null,
    required_application: null,
    lead_days: 0,
    planned_start: null,
    planned_end: null,
    actual_start: null,
    actual_end: null,
    duration_days: null,
    progress: 0,
    status: 'pending',
    assignee: null,
    quantity: null,
    quantity_unit: null,
    completed_quantity: null,
    cost: null,
    productivity_id: null,
    weather_sensitive: 0,
    notes: null,
    sort_order: 0,
    created_at: '2025-01-01T00:00:00.000Z',
    updated_at: '2025-01-01T00:00:00.000Z',
    workers_per_day: null,
    ...fields,
  };
}

/** A task planned from start to end. */
export function dated(id: string, start: string, end: string, fields: Partial<Task> = {}): Task {
  return task(id, { planned_start: start, planned_end: end, ...fields });
}

let linkSeq = 0;

export function link(
  from: string,
  to: string,
  lag = 0,
  type: DependencyType = 'FS',
): Dependency {
  return { id: `l${++linkSeq}`, predecessor_id: from, successor_id: to, dependency_type: type, lag_days: lag, is_hard: 1 };
}

/** A chain of links a→b→c… */
export function chain(...ids: string[]): Dependency[] {
  return ids.slice(1).map((id, i) => link(ids[i], id));
}

const japaneseHolidays: ReadonlySet<string> = new Set(seedHolidays.map((h) => h.date));

/** Saturdays and Sundays off, the Japanese public holidays 2024–2035 off unless worked. */
export function weekdaysOnly(fields: Partial<CalendarRules> = {}): CalendarRules {
  return { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: japaneseHolidays, ...fields };
}

/** Saturdays and Sundays off, no holidays. */
export const plainWeek: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set() };

/** Every day worked. */
export const everyDay: CalendarRules = { saturdayWork: true, sundayWork: true, holidayWork: true, holidays: new Set() };
