// In-memory records for the pure tests of the snapshot formats.
import type { Dependency, Section, Task } from '../../../web/data/types';
import type { CalendarRules } from '../../../web/rules';

export const weekdaysOnly: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set() };

export function makeTask(fields: Partial<Task> & { id: string }): Task {
  return {
    project_id: 'p', section_id: 's1', parent_task_id: null, task_number: null, name: fields.id,
    description: null, step_type: null, step_type_prev: null, bar_text: null, off_days: null,
    required_application: null, lead_days: 0, planned_start: null, planned_end: null, actual_start: null,
    actual_end: null, duration_days: null, progress: 0, status: 'pending', assignee: null, quantity: null,
    quantity_unit: null, completed_quantity: null, cost: null, productivity_id: null, weather_sensitive: 0,
    notes: null, sort_order: 0, created_at: '2025-01-01T00:00:00.000Z', updated_at: '2025-01-01T00:00:00.000Z',
    workers_per_day: null, ...fields,
  };
}

export function makeSection(fields: Partial<Section> & { id: string }): Section {
  return {
    project_id: 'p', category_id: 1101, label: null, sort_order: 1, color_header: '#1B4F72',
    color_data: '#D6EAF8', is_active: 1, pin_print: 0, ...fields,
  };
}

export function makeLink(id: string, from: string, to: string, lag = 0): Dependency {
  return { id, predecessor_id: from, successor_id: to, dependency_type: 'FS', lag_days: lag, is_hard: 1 };
}
