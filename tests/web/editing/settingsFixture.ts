import type { Project } from '../../../web/data/types';

export function projectRow(overrides: Partial<Project> = {}): Project {
  return {
    id: 'project-1',
    name: '○○ビル新築工事',
    location: null,
    client: '○○市',
    contractor: null,
    project_type: 'building',
    public_works: 1,
    start_date: '2025-04-01',
    planned_end: '2025-09-30',
    actual_end: null,
    saturday_work: 1,
    sunday_work: 0,
    holiday_work: 0,
    status: 'active',
    day_highlight: null,
    section_band: null,
    emphasis: null,
    created_at: '2025-03-01T00:00:00.000Z',
    updated_at: '2025-03-01T00:00:00.000Z',
    ...overrides,
  };
}
