// A small project for the project workbook tests: a month from Monday 2025-06-02 to Tuesday
// 2025-07-01 (July holds one day), a work bar across a weekend, an application, an inspection,
// three same-named tasks with one critical, and a name that looks like a formula.
import type { Project, Section, WorkCategory } from '../../../web/data/types';
import type { ProjectWorkbookInput } from '../../../web/output/projectExcel';
import type { BaselineOverlay } from '../../../web/chart/decorations';
import { dated, link, task } from '../schedule/fixtures';
import { projectRecord } from '../../support/projectRecord';
import { sectionRecord } from '../../support/sectionRecord';

export const project: Project = projectRecord({
  name: '駅前/ビル:新築',
  location: '東京都',
  client: '発注者A',
  public_works: 1,
  start_date: '2025-06-02',
  planned_end: '2025-07-01',
});

export const sections: Section[] = [
  sectionRecord({ id: 's1', category_id: 10, label: '見出し', color_header: '#1b4f72' }),
  sectionRecord({ id: 's2', category_id: 99, sort_order: 2, color_header: 'red', color_data: '#eee' }),
];

export const baseline: BaselineOverlay = {
  id: 'b', name: '当初', savedISO: '2025-05-20',
  spans: new Map([['work', { start: '2025-06-02', end: '2025-06-04' }]]),
  sectionSpans: new Map(), missing: 0,
};

export function workbookInput(fields: Partial<ProjectWorkbookInput> = {}): ProjectWorkbookInput {
  return {
    project,
    sections,
    tasks: [
      // Friday to Monday: the weekend between is closed.
      dated('work', '2025-06-06', '2025-06-09', { name: '掘削', duration_days: 2, sort_order: 1 }),
      dated('r1', '2025-06-10', '2025-06-10', { name: '配筋', duration_days: 1, sort_order: 2 }),
      dated('r2', '2025-06-11', '2025-06-11', { name: '配筋', duration_days: 1, sort_order: 3 }),
      dated('r3', '2025-06-12', '2025-06-12', { name: '配筋', duration_days: 1, sort_order: 4, status: 'completed', progress: 100 }),
      dated('app', '2025-06-02', '2025-06-03', { name: '道路使用許可', step_type: 'application', lead_days: 7, assignee: '山田', sort_order: 5 }),
      dated('insp', '2025-06-20', '2025-06-20', { name: '配筋検査', step_type: 'inspection', sort_order: 6 }),
      task('formula', { section_id: 's2', name: '=HYPERLINK("http://x","y")', step_type: 'application', sort_order: 1 }),
    ],
    dependencies: [link('work', 'r1')],
    categoryMap: new Map([[10, { id: 10, name: '基礎工事' } as WorkCategory]]),
    holidays: [],
    attachments: [],
    criticalIds: new Set(['r2']),
    baseline,
    ...fields,
  };
}

/** A 1 x 1 PNG. */
export const tinyPng = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0),
);
