import type { Task } from '../../../web/data/types';
import { taskRecord } from '../../support/taskRecord';

/** A stored task row with planned dates and nothing recorded yet. */
export function taskRow(overrides: Partial<Task> = {}): Task {
  return taskRecord({ id: 'task-1', project_id: 'project-1', section_id: 'section-1', name: '外壁塗装', step_type: null, planned_start: '2025-06-02', planned_end: '2025-06-11', duration_days: 8, sort_order: 1, created_at: '2025-05-01T00:00:00.000Z', updated_at: '2025-05-01T00:00:00.000Z', ...overrides });
}
