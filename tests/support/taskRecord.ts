import type { Task } from '../../web/data/types';

const DEFAULTS: Omit<Task, 'id'> = {
  project_id: 'p',
  section_id: 's',
  parent_task_id: null,
  task_number: null,
  name: '',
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
};

/**
 * A task row with every column at a plain default; a test names only the fields it cares about.
 * Every row gets its columns in one order, as rows read from the database do.
 */
export function taskRecord(fields: Partial<Task> & Pick<Task, 'id'>): Task {
  const record: Task = { id: fields.id, ...DEFAULTS };
  Object.assign(record, fields);
  return record;
}
