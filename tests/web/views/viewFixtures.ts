// A project builder for the view tests; tasks and links come from the analysis fixtures.

import type { Project } from '../../../web/data/types';

export { chain, dated, link, task } from '../schedule/fixtures';

export function project(fields: Partial<Project> = {}): Project {
  return {
    id: 'p',
    name: 'p',
    location: null,
    client: null,
    contractor: null,
    project_type: 'building',
    public_works: 0,
    start_date: '2025-04-01',
    planned_end: null,
    actual_end: null,
    saturday_work: 0,
    sunday_work: 0,
    holiday_work: 0,
    status: 'active',
    day_highlight: null,
    section_band: null,
    emphasis: null,
    created_at: '2025-01-01T00:00:00.000Z',
    updated_at: '2025-01-01T00:00:00.000Z',
    ...fields,
  };
}
