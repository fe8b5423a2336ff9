import type { Project } from '../../../web/data/types';
import { projectRecord } from '../../support/projectRecord';

export function projectRow(overrides: Partial<Project> = {}): Project {
  return projectRecord({
    id: 'project-1',
    name: '○○ビル新築工事',
    client: '○○市',
    public_works: 1,
    planned_end: '2025-09-30',
    saturday_work: 1,
    created_at: '2025-03-01T00:00:00.000Z',
    updated_at: '2025-03-01T00:00:00.000Z',
    ...overrides,
  });
}
