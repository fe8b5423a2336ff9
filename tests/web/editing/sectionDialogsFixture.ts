import type { CategoryMap, Section, WorkCategory } from '../../../web/data/types';

export function sectionRow(overrides: Partial<Section> = {}): Section {
  return {
    id: 'section-1',
    project_id: 'project-1',
    category_id: 1001,
    label: null,
    sort_order: 1,
    color_header: '#1e3a8a',
    color_data: '#dbeafe',
    is_active: 1,
    pin_print: 0,
    ...overrides,
  };
}

export const categories: CategoryMap = new Map([[1001, { id: 1001, name: '外壁工事' } as WorkCategory]]);
