import { describe, expect, it } from 'vitest';
import type { Inspection, ProcedureTemplate, WorkCategory } from '../../../web/data/types';
import {
  buildReferenceRows,
  filterReferenceRows,
  groupReferenceRows,
  inspectionsByName,
  parseRequiredDocs,
  type ReferenceFilters,
} from '../../../web/pages/referenceRows';

const category = (id: number, name: string, parent_id: number | null = null): WorkCategory => ({
  id,
  parent_id,
  level: parent_id === null ? 1 : 2,
  code: String(id),
  name,
  category: 'both',
  type_id: null,
  sort_order: id,
});

const step = (id: number, category_id: number, step_name: string, extra: Partial<ProcedureTemplate> = {}): ProcedureTemplate => ({
  id,
  category_id,
  step_order: id,
  step_name,
  step_type: 'work',
  description: `${step_name}の説明`,
  duration_days: 1,
  productivity: null,
  productivity_unit: null,
  required_inspection: null,
  required_application: null,
  predecessor_step: null,
  min_interval_days: 0,
  notes: null,
  weather_sensitive: 0,
  season_restriction: null,
  scope: null,
  ...extra,
});

const master = (id: number, name: string, extra: Partial<Inspection> = {}): Inspection => ({
  id,
  name,
  type: 'mandatory',
  authority: '監理者',
  timing: 'during',
  required_docs: null,
  lead_days: 0,
  category: 'both',
  description: `${name}の根拠`,
  ...extra,
});

const categories = [category(1, '躯体工事'), category(2, '仮設工事'), category(11, '型枠', 1), category(21, '足場', 2)];

const steps = [
  step(1, 11, '型枠組立', { required_application: '道路使用許可', required_inspection: '配筋検査', min_interval_days: 3 }),
  step(2, 21, '足場組立', { required_application: '足場設置届', min_interval_days: 5 }),
  step(3, 99, '迷子の手順', { required_application: '道路使用許可' }),
  step(4, 21, '足場点検', { required_inspection: '足場点検記録' }),
];

const inspections = [
  master(1, '配筋検査', { lead_days: 1, category: 'building' }),
  master(2, '道路使用許可', {
    type: 'application',
    authority: '警察署',
    timing: 'before_start',
    lead_days: 7,
    category: 'civil',
    required_docs: '["申請書", 3, "図面"]',
  }),
  master(3, '石綿除去作業届', { type: 'application', authority: '労働基準監督署', timing: 'before_start', lead_days: 14 }),
  master(4, '完了検査', { type: 'optional', authority: '指定確認検査機関', timing: 'after_completion', category: 'building' }),
  // A later item of the same name replaces the earlier one.
  master(5, '配筋検査', { lead_days: 2, category: 'building', authority: '構造設計者' }),
];

const rows = buildReferenceRows(categories, steps, inspections);
const masterByName = inspectionsByName(inspections);

describe('building the reference rows', () => {
  it('lists step requirements (application first), then every master item no step requires', () => {
    expect(
      rows.map((row) => [row.sourceCategoryName, row.parentCategoryName, row.stepName, row.stepType, row.timing, row.leadDays, row.authority, row.inspectionMasterName]),
    ).toEqual([
      ['型枠', '躯体工事', '型枠組立', 'application', 'before_start', 7, '警察署', '道路使用許可'],
      ['型枠', '躯体工事', '型枠組立', 'inspection', 'during', 2, '構造設計者', '配筋検査'],
      // Without a master item: "during", the step's interval as lead days, no authority.
      ['足場', '仮設工事', '足場組立', 'application', 'during', 5, null, '足場設置届'],
      // An inspection without a master item falls back to 0 lead days.
      ['足場', '仮設工事', '足場点検', 'inspection', 'during', 0, null, '足場点検記録'],
      ['—（工種横断）', null, '石綿除去作業届', 'application', 'before_start', 14, '労働基準監督署', '石綿除去作業届'],
      ['—（工種横断）', null, '完了検査', 'inspection', 'after_completion', 0, '指定確認検査機関', '完了検査'],
    ]);
    expect(rows.filter((row) => row.sourceCategoryId === -1).map((row) => row.sourceCategoryId)).toEqual([-1, -1]);
  });

  it('takes documents and description from the master, else the step description', () => {
    expect(rows[0].docs).toEqual(['申請書', '図面']);
    expect(rows[0].description).toBe('道路使用許可の根拠');
    expect(rows[2].description).toBe('足場組立の説明');
    expect(rows[2].docs).toEqual([]);
  });

  it('adds a master item whose name only rows of the other kind use', () => {
    const built = buildReferenceRows(categories, [step(1, 11, '型枠組立', { required_inspection: '道路使用許可' })], [inspections[1]]);
    expect(built.map((row) => [row.stepType, row.sourceCategoryId])).toEqual([
      ['inspection', 11],
      ['application', -1],
    ]);
  });

  it.each([
    [null, []],
    ['', []],
    ['not json', []],
    ['{"a": "b"}', []],
    ['"申請書"', []],
    ['["申請書", null, {"x": 1}, "図面"]', ['申請書', '図面']],
  ])('reads required_docs %j as %j', (value, expected) => {
    expect(parseRequiredDocs(value)).toEqual(expected);
  });
});

describe('filtering the reference rows', () => {
  const all: ReferenceFilters = { search: '', timing: 'all', field: 'all', includeInspections: true };
  const names = (filters: Partial<ReferenceFilters>) =>
    filterReferenceRows(rows, { ...all, ...filters }, masterByName).map((row) => `${row.stepName}/${row.stepType}`);

  it.each<[string, Partial<ReferenceFilters>, string[]]>([
    ['no filter', {}, ['型枠組立/application', '型枠組立/inspection', '足場組立/application', '足場点検/inspection', '石綿除去作業届/application', '完了検査/inspection']],
    ['applications only', { includeInspections: false }, ['型枠組立/application', '足場組立/application', '石綿除去作業届/application']],
    ['timing before start', { timing: 'before_start' }, ['型枠組立/application', '石綿除去作業届/application']],
    ['timing after completion', { timing: 'after_completion' }, ['完了検査/inspection']],
    // Building hides the civil road permit; rows without a master item and "both" items stay.
    ['building', { field: 'building' }, ['型枠組立/inspection', '足場組立/application', '足場点検/inspection', '石綿除去作業届/application', '完了検査/inspection']],
    ['civil', { field: 'civil' }, ['型枠組立/application', '足場組立/application', '足場点検/inspection', '石綿除去作業届/application']],
    ['search by parent category name', { search: ' 仮設 ' }, ['足場組立/application', '足場点検/inspection']],
    ['search by authority', { search: '警察' }, ['型枠組立/application']],
    ['search by category name', { search: '型枠' }, ['型枠組立/application', '型枠組立/inspection']],
    ['filters combine', { field: 'building', includeInspections: false, search: '足場' }, ['足場組立/application']],
  ])('%s', (_label, filters, expected) => {
    expect(names(filters)).toEqual(expected);
  });

  it('matches the search without regard to case', () => {
    const latin = buildReferenceRows(categories, [step(9, 11, 'PC Erection', { required_application: 'X' })], []);
    expect(filterReferenceRows(latin, { ...all, search: 'pc ERE' }, new Map())).toHaveLength(1);
  });
});

describe('grouping the reference rows', () => {
  it('groups by parent, else category, sorts groups in Japanese order and keeps the row order', () => {
    const groups = groupReferenceRows(rows);
    expect(groups.map((group) => [group.name, group.rows.map((row) => row.stepName)])).toEqual([
      ['—（工種横断）', ['石綿除去作業届', '完了検査']],
      ['仮設工事', ['足場組立', '足場点検']],
      ['躯体工事', ['型枠組立', '型枠組立']],
    ]);
  });

  it('orders kana by reading, katakana among hiragana', () => {
    const kana = ['きそ', 'カベ', 'あと施工'].map((name, index) => ({ ...rows[0], parentCategoryName: name, stepName: String(index) }));
    expect(groupReferenceRows(kana).map((group) => group.name)).toEqual(['あと施工', 'カベ', 'きそ']);
  });
});
