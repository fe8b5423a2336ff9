import type { Section } from '../../web/data/types';

/** An active section row of project "p" with plain colours; a test names what it cares about. */
export function sectionRecord(fields: Partial<Section> & Pick<Section, 'id'>): Section {
  return {
    project_id: 'p',
    category_id: 1019,
    label: null,
    sort_order: 1,
    color_header: '#1B4F72',
    color_data: '#D6EAF8',
    is_active: 1,
    pin_print: 0,
    ...fields,
  };
}
