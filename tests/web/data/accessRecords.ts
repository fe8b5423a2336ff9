// In-memory records for the pure tests of the snapshot formats.
import type { Dependency, Section, Task } from '../../../web/data/types';
import type { CalendarRules } from '../../../web/rules';
import { linkRecord } from '../../support/linkRecord';
import { taskRecord } from '../../support/taskRecord';

export const weekdaysOnly: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set() };

export function makeTask(fields: Partial<Task> & { id: string }): Task {
  return taskRecord({ section_id: 's1', name: fields.id, step_type: null, ...fields });
}

export function makeSection(fields: Partial<Section> & { id: string }): Section {
  return {
    project_id: 'p', category_id: 1101, label: null, sort_order: 1, color_header: '#1B4F72',
    color_data: '#D6EAF8', is_active: 1, pin_print: 0, ...fields,
  };
}

export function makeLink(id: string, from: string, to: string, lag = 0): Dependency {
  return linkRecord(from, to, { id, lag_days: lag });
}
