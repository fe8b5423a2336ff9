// A small project for the basis workbook tests, and a reader that round-trips a workbook
// through its bytes.

import ExcelJS from 'exceljs';
import type { Workbook } from 'exceljs';
import type { Baseline, Project, ProductivityRate, Section, SiteDayRecord, WorkCategory } from '../../../web/data/types';
import type { ScheduleBasisInput } from '../../../web/schedule/analysisTypes';
import { dated, link } from '../schedule/fixtures';
import { projectRecord } from '../../support/projectRecord';
import { sectionRecord } from '../../support/sectionRecord';

export const project: Project = projectRecord({ name: '駅前/ビル:新築', start_date: '2025-06-02', planned_end: '2025-06-13' });

export const sections: Section[] = [
  sectionRecord({ id: 's1', category_id: 10 }),
];

export const rates: ProductivityRate[] = [
  { id: 1, category_id: 10, condition: '基礎', rate: 10, unit: 'm/日', crew_size: 2, equipment: null, source: '標準', effective_date: null },
];

// Base end of "a" is 06-03; it now ends 06-06, three days later. "gone" was removed since.
const snapshot = JSON.stringify({
  v: 1,
  projectStart: '2025-06-02',
  contractEnd: '2025-06-13',
  tasks: [
    { id: 'a', sectionId: 's1', sectionName: '基礎工事', name: '掘削', barText: null, start: '2025-06-02', end: '2025-06-03', sectionOrder: 1, sortOrder: 1 },
    { id: 'gone', sectionId: 's1', sectionName: '基礎工事', name: '撤去した作業', barText: null, start: '2025-06-02', end: '2025-06-02', sectionOrder: 1, sortOrder: 9 },
  ],
});

export const baseline: Baseline = {
  id: 'b1', project_id: 'p', name: '当初', note: '契約時', snapshot, created_at: '2025-05-20T03:00:00.000Z',
};

export const record: SiteDayRecord = { project_id: 'p', date: '2025-06-04', kind: 'rain', note: '大雨', updated_at: '' };

export const todayISO = '2025-06-05';

export function basisInput(fields: Partial<ScheduleBasisInput> = {}): ScheduleBasisInput {
  return {
    project,
    sections,
    tasks: [
      // 100 m at 10 m a crew-day: 10 crew-days over 5 working days → 2 crews.
      dated('a', '2025-06-02', '2025-06-06', { name: '掘削', quantity: 100, quantity_unit: 'm', productivity_id: 1, sort_order: 1 }),
      dated('b', '2025-06-09', '2025-06-13', { name: '配筋', workers_per_day: 3, sort_order: 2 }),
      dated('app', '2025-06-02', '2025-06-03', { name: '届出', step_type: 'application', lead_days: 7, sort_order: 3 }),
      // Work without rate or crew size: placed days only, no manpower.
      dated('c', '2025-06-09', '2025-06-10', { name: '清掃', sort_order: 4 }),
    ],
    dependencies: [link('a', 'b')],
    holidays: [],
    rates,
    siteDayRecords: [record],
    baselines: [baseline],
    baselineId: 'b1',
    categoryMap: new Map([[10, { id: 10, name: '基礎工事' } as WorkCategory]]),
    todayISO,
    ...fields,
  };
}

/** Writes the workbook to bytes and reads it back, as a user's spreadsheet program would. */
export async function roundTrip(workbook: Workbook): Promise<Workbook> {
  const bytes = await workbook.xlsx.writeBuffer();
  const back = new ExcelJS.Workbook();
  await back.xlsx.load(bytes);
  return back;
}
