import { describe, expect, it } from 'vitest';
import { paletteOf, placeCategories, sectionPalette, type CategoryPlacement, type PlannedLink, type PlannedTask } from '../../../web/schedule/generatorPlan';
import type { PlacedStep } from '../../../web/schedule/analysisTypes';
import type { ProcedureTemplate, WorkCategory } from '../../../web/data/types';
import { plainWeek, weekdaysOnly } from './fixtures';

function tpl(id: number, step_order: number, fields: Partial<ProcedureTemplate> = {}): ProcedureTemplate {
  return {
    id, category_id: 1, step_order, step_name: `step${id}`, step_type: 'work', description: null, duration_days: 2,
    productivity: null, productivity_unit: null, required_inspection: null, required_application: null,
    predecessor_step: null, min_interval_days: 0, notes: null, weather_sensitive: 0, season_restriction: null, scope: null,
    ...fields,
  };
}

const category = (id: number, name = `工種${id}`) => ({ id, name }) as WorkCategory;

function place(
  categories: CategoryPlacement[],
  { start = '2025-06-02', rules = plainWeek, buildingLabel = null as string | null, renovation = false, skip = [] as string[], placed = new Map<string, PlacedStep>() } = {},
) {
  const tasks: (PlannedTask & { id: string })[] = [];
  const links: PlannedLink[] = [];
  const { cursor, warnings } = placeCategories(
    start,
    categories,
    { rules, buildingLabel, renovation, skipApplications: new Set(skip), placedApplications: placed },
    {
      addTask: (t) => {
        const id = `t${tasks.length + 1}`;
        tasks.push({ ...t, id });
        return id;
      },
      addLink: (l) => links.push(l),
    },
  );
  const span = (name: string) => {
    const t = tasks.find((x) => x.name === name);
    return t && `${t.planned_start}..${t.planned_end}`;
  };
  return { tasks, links, cursor, warnings, placed, span };
}

describe('placeCategories', () => {
  it('places steps one after another with waits and links each to its predecessor', () => {
    const templates = [
      tpl(1, 1, { duration_days: 3, min_interval_days: 30, step_type: 'application', required_application: '道路使用許可' }),
      tpl(2, 2, { predecessor_step: 1, duration_days: null }),
      tpl(3, 3, { predecessor_step: 2 }),
    ];
    const r = place([{ category: category(1), sectionId: 's1', templates }]);
    expect(r.span('step1')).toBe('2025-06-02..2025-06-04');
    // 4 June + 31 days = 5 July (Saturday) → Monday 7 July, one working day.
    expect(r.span('step2')).toBe('2025-07-07..2025-07-07');
    expect(r.span('step3')).toBe('2025-07-08..2025-07-09');
    expect(r.tasks.map((t) => [t.sort_order, t.lead_days, t.duration_days])).toEqual([[1, 30, 3], [2, 0, 1], [3, 0, 2]]);
    expect(r.links).toEqual([
      { predecessor_id: 't1', successor_id: 't2', lag_days: 30 },
      { predecessor_id: 't2', successor_id: 't3', lag_days: 0 },
    ]);
    expect(r.cursor).toBe('2025-07-10');
  });

  it('starts steps on working days around the holidays', () => {
    const r = place([{ category: category(1), sectionId: 's1', templates: [tpl(1, 1), tpl(2, 2, { predecessor_step: 1 })] }], {
      start: '2025-05-01',
      rules: weekdaysOnly(),
    });
    expect(r.span('step1')).toBe('2025-05-01..2025-05-02');
    expect(r.span('step2')).toBe('2025-05-07..2025-05-08');
  });

  it('gives a category without usable templates one placeholder from the cursor', () => {
    const r = place(
      [
        { category: category(1, '内装'), sectionId: 's1', templates: [] },
        { category: category(2, '改修'), sectionId: 's2', templates: [tpl(5, 1, { scope: 'renovation' })] },
      ],
      { start: '2025-06-07' },
    );
    // The placeholder starts on the cursor itself (a Saturday): three working days end on Wednesday.
    expect(r.tasks.map((t) => [t.name, t.planned_start, t.planned_end, t.duration_days, t.step_type])).toEqual([
      ['内装（内容未設定）', '2025-06-07', '2025-06-11', 3, 'work'],
      ['改修（内容未設定）', '2025-06-12', '2025-06-16', 3, 'work'],
    ]);
    expect(r.warnings).toEqual([
      '内装: 施工手順テンプレートがないため仮タスクを作成しました。',
      '改修: 標準の施工手順は改修工事向けのため、仮タスクを作成しました（改修工事なら「改修工事」を選んでください）。',
    ]);
    expect(r.cursor).toBe('2025-06-17');
  });

  it('links past a skipped renovation step or skipped application to the step before it', () => {
    const templates = [
      tpl(1, 1),
      tpl(2, 2, { predecessor_step: 1, scope: 'renovation' }),
      tpl(3, 3, { predecessor_step: 2, step_type: 'application', required_application: 'クレーン設置届', step_name: 'クレーン設置届' }),
      tpl(4, 4, { predecessor_step: 3 }),
    ];
    const r = place([{ category: category(1), sectionId: 's1', templates }], { skip: ['クレーン設置届'] });
    expect(r.tasks.map((t) => t.name)).toEqual(['step1', 'step4']);
    expect(r.links).toEqual([{ predecessor_id: 't1', successor_id: 't2', lag_days: 0 }]);
    expect(r.warnings).toEqual(['「クレーン設置届」は条件（高さ等）に該当しないため除外しました。']);
    // In a renovation run the renovation step is placed.
    expect(place([{ category: category(1), sectionId: 's1', templates }], { renovation: true }).tasks).toHaveLength(4);
  });

  it('keeps the cursor where it was when every step of a category is skipped', () => {
    const r = place(
      [
        { category: category(1), sectionId: 's1', templates: [tpl(1, 1, { required_application: '足場設置届' })] },
        { category: category(2), sectionId: 's2', templates: [tpl(2, 1)] },
      ],
      { skip: ['足場設置届'] },
    );
    expect(r.span('step2')).toBe('2025-06-02..2025-06-03');
    expect(r.cursor).toBe('2025-06-04');
  });

  it('places applications once per building or project and links later steps to the existing task', () => {
    const scaffoldCategory = [
      tpl(1603, 1, { step_name: '足場組立' }),
      tpl(10, 2, { step_type: 'application', step_name: '足場設置届', required_application: '足場設置届', predecessor_step: 1603, min_interval_days: 5 }),
      tpl(11, 3, { step_type: 'application', step_name: '石綿調査', required_application: 'アスベスト事前調査結果報告', predecessor_step: 10 }),
      tpl(12, 4, { predecessor_step: 11, step_name: '外壁' }),
    ];
    const placed = new Map<string, PlacedStep>();
    const a = place([{ category: category(1), sectionId: 'sa', templates: scaffoldCategory }], { buildingLabel: 'A棟', placed });
    expect(a.tasks.map((t) => t.name)).toEqual(['足場組立', '足場設置届', '石綿調査', '外壁']);
    expect([...placed.keys()]).toEqual(['足場の組立@A棟', '足場設置届@A棟', 'アスベスト事前調査結果報告']);

    const b = place([{ category: category(1), sectionId: 'sb', templates: scaffoldCategory }], { buildingLabel: 'B棟', placed });
    // Scaffolding and its notification again for building B; the asbestos report only once.
    expect(b.tasks.map((t) => t.name)).toEqual(['足場組立', '足場設置届', '外壁']);
    expect(b.warnings).toEqual(['「石綿調査」は同じ工事（棟）で既に入れてあるため重ねず、既存の作業へ矢印をつなぎました。']);
    const existing = placed.get('アスベスト事前調査結果報告') as PlacedStep;
    expect(existing.sectionId).toBe('sa');
    // 外壁 follows the existing report of building A (its end and wait), linked from it.
    expect(b.links).toContainEqual({ predecessor_id: existing.taskId, successor_id: 't3', lag_days: 0 });
    expect(b.links).toHaveLength(2);
  });

  it('cycles the section palette', () => {
    expect(sectionPalette).toHaveLength(8);
    expect(paletteOf(8)).toEqual({ header: '#1B4F72', data: '#D6EAF8' });
    expect(paletteOf(7)).toEqual({ header: '#154360', data: '#AED6F1' });
  });
});
