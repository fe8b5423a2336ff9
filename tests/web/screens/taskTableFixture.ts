import type { CategoryMap, Section, WorkCategory } from '../../../web/data/types';
import { sectionRecord } from '../../support/sectionRecord';

/** An active section of category 1101. */
export function sectionRow(overrides: Partial<Section> = {}): Section {
  return sectionRecord({
    id: 'section-1',
    project_id: 'project-1',
    category_id: 1101,
    color_header: '#2563EB',
    color_data: '#DBEAFE',
    ...overrides,
  });
}

export const categories: CategoryMap = new Map([
  [1101, { id: 1101, parent_id: null, level: 1, code: 'A', name: '仮設工事', category: 'building', type_id: null, sort_order: 1 } as WorkCategory],
]);

