// Small builders of tasks, links and calendars for the analysis tests.

import type { CalendarRules } from '../../../web/rules';
import type { Dependency, DependencyType, Task } from '../../../web/data/types';
import { seedHolidays } from '../../../web/data/seed';
import { linkRecord } from '../../support/linkRecord';
import { taskRecord } from '../../support/taskRecord';

export function task(id: string, fields: Partial<Task> = {}): Task {
  return taskRecord({ id, section_id: 's1', name: id, ...fields });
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
  return linkRecord(from, to, { id: `l${++linkSeq}`, dependency_type: type, lag_days: lag });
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
