import type { Project } from '../../web/data/types';

const DEFAULTS: Omit<Project, 'id'> = {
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
};

/**
 * A project row with every column at a plain default (a building project from 2025-04-01 with
 * weekends and holidays off); a test names only the fields it cares about.
 */
export function projectRecord(fields: Partial<Project> = {}): Project {
  const record: Project = { id: 'p', ...DEFAULTS };
  Object.assign(record, fields);
  return record;
}
