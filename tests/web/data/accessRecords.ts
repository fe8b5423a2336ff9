// In-memory records for the pure tests of the snapshot formats.
import type { Dependency, Section, Task } from '../../../web/data/types';
import type { CalendarRules } from '../../../web/rules';
import { linkRecord } from '../../support/linkRecord';
import { taskRecord } from '../../support/taskRecord';
import { sectionRecord } from '../../support/sectionRecord';

export const weekdaysOnly: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set() };

export function makeTask(fields: Partial<Task> & { id: string }): Task {
  return taskRecord({ section_id: 's1', name: fields.id, step_type: null, ...fields });
}

export function makeSection(fields: Partial<Section> & { id: string }): Section {
  return sectionRecord({ category_id: 1101, ...fields });
}

export function makeLink(id: string, from: string, to: string, lag = 0): Dependency {
  return linkRecord(from, to, { id, lag_days: lag });
}
