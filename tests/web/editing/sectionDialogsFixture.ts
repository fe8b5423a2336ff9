import type { CategoryMap, Section, WorkCategory } from '../../../web/data/types';
import { sectionRecord } from '../../support/sectionRecord';

export function sectionRow(overrides: Partial<Section> = {}): Section {
  return sectionRecord({
    id: 'section-1',
    project_id: 'project-1',
    category_id: 1001,
    color_header: '#1e3a8a',
    color_data: '#dbeafe',
    ...overrides,
  });
}

export const categories: CategoryMap = new Map([[1001, { id: 1001, name: '外壁工事' } as WorkCategory]]);
