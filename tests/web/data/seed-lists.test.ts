import { describe, expect, test } from 'vitest';
import { seedConstructionTypes } from '../../../web/data/seed/constructionTypes';
import { seedInspections } from '../../../web/data/seed/inspections';
import { legacyRateSources } from '../../../web/data/seed/legacyRateSources';
import { DataSourceNotices, formatLawDate } from '../../../web/data/seed/notices';
import { seedProcedureTemplates } from '../../../web/data/seed/procedureTemplates';
import { seedProductivityRates } from '../../../web/data/seed/productivityRates';
import { MISC_CATEGORY_ID, seedWorkCategories } from '../../../web/data/seed/workCategories';
import { templateCategoryList } from '../../../web/data/seeding';

const categories = new Map(seedWorkCategories.map((c) => [c.id, c]));
const templates = new Map(seedProcedureTemplates.map((t) => [t.id, t]));

describe('construction trades and work categories', () => {
  test('trades: 29 rows, id = sort_order, two-digit code', () => {
    expect(seedConstructionTypes).toHaveLength(29);
    for (const t of seedConstructionTypes) {
      expect(t.sort_order).toBe(t.id);
      expect(t.code).toBe(String(t.id).padStart(2, '0'));
    }
    expect(seedConstructionTypes[28]).toMatchObject({ id: 29, code: '29', name: '解体工事', category: 'both', license_req: '解体' });
  });

  test('151 categories, 32 on level 1 and 119 on level 2, unique ids and codes', () => {
    expect(seedWorkCategories).toHaveLength(151);
    expect(seedWorkCategories.filter((c) => c.level === 1)).toHaveLength(32);
    expect(new Set(seedWorkCategories.map((c) => c.id)).size).toBe(151);
    expect(new Set(seedWorkCategories.map((c) => c.code)).size).toBe(151);
  });

  test.each([
    // id, code, sort_order, parent, category, type_id
    [1001, 'B01', 1, null, 'building', 5],
    [1019, 'B19', 19, null, 'both', 2],
    [2013, 'C13', 13, null, 'civil', 1],
    [1101, 'B01-01', 1, 1001, 'building', 5],
    [1181, 'B09-01', 1, 1009, 'building', 18],
    [1175, 'B08-05', 5, 1008, 'building', 21], // own trade
    [1195, 'B10-05', 5, 1010, 'building', 6],
    [1255, 'B16-05', 5, 1016, 'building', 20],
    [1273, 'B18-03', 3, 1018, 'building', 2],
    [1991, 'B19-01', 1, 1019, 'both', 2], // the one id outside the rule
    [2101, 'C01-01', 1, 2001, 'civil', 1],
    [2163, 'C07-03', 3, 2007, 'civil', 5],
    [2203, 'C11-03', 3, 2011, 'civil', 14],
    [2223, 'C13-03', 3, 2013, 'civil', 1],
  ])('category %i is %s', (id, code, sortOrder, parentId, category, typeId) => {
    expect(categories.get(id)).toMatchObject({ code, sort_order: sortOrder, parent_id: parentId, category, type_id: typeId });
  });

  test('the fallback category is the level-1 "諸口工事"', () => {
    expect(categories.get(MISC_CATEGORY_ID)).toMatchObject({ level: 1, name: '諸口工事', category: 'both' });
  });
});

describe('inspections', () => {
  test('30 rows with their document lists as JSON', () => {
    expect(seedInspections).toHaveLength(30);
    expect(seedInspections.map((i) => i.id)).toEqual(Array.from({ length: 30 }, (_, i) => i + 1));
    expect(JSON.parse(seedInspections[0].required_docs!)).toEqual(['設計図書一式', '確認申請書', '構造計算書', '省エネ計算書']);
    expect(seedInspections[18]).toMatchObject({ name: 'アスベスト事前調査結果報告', lead_days: 0, timing: 'before_start' });
  });
});

describe('procedure templates', () => {
  test('204 rows in 29 level-2 categories, step orders 1..n without gaps', () => {
    expect(seedProcedureTemplates).toHaveLength(204);
    expect(new Set(seedProcedureTemplates.map((t) => t.id)).size).toBe(204);
    const byCategory = new Map<number, (typeof seedProcedureTemplates)[number][]>();
    for (const t of seedProcedureTemplates) byCategory.set(t.category_id, [...(byCategory.get(t.category_id) ?? []), t]);
    expect(byCategory.size).toBe(29);
    for (const [categoryId, steps] of byCategory) {
      expect(categories.get(categoryId)?.level).toBe(2);
      expect(steps.map((s) => s.step_order)).toEqual(steps.map((_, i) => i + 1));
      expect(steps[0].predecessor_step).toBeNull();
      for (const s of steps) if (s.predecessor_step !== null) expect(templates.get(s.predecessor_step)?.category_id).toBe(categoryId);
    }
  });

  test('column counts of the built-in content', () => {
    const count = (f: (t: (typeof seedProcedureTemplates)[number]) => boolean) => seedProcedureTemplates.filter(f).length;
    expect(count((t) => t.productivity !== null && t.productivity_unit !== null)).toBe(62);
    expect(count((t) => t.scope === 'renovation')).toBe(65);
    expect(count((t) => !!t.description)).toBe(181);
    expect(count((t) => t.notes !== null)).toBe(2);
    expect(count((t) => t.season_restriction !== null)).toBe(0);
  });

  test.each([
    // id, predecessor, step_order
    [1505, 1503, 5], // curing and strength test both follow the pour
    [1506, 1503, 6],
    [1702, null, 2],
    [1703, null, 3],
    [1704, 1701, 4],
    [1724, 1722, 4],
    [1768, 1761, 2], // out of id order inside its block
    [1762, 1768, 3],
  ])('template %i follows %s', (id, predecessor, stepOrder) => {
    expect(templates.get(id)).toMatchObject({ predecessor_step: predecessor, step_order: stepOrder });
  });

  test('values the generator relies on', () => {
    expect(templates.get(1107)!.description).toBe('被着体が5℃以下か50℃以上になるおそれがあれば中止。保温・遮熱の措置をすれば施工できる');
    expect(templates.get(1702)!.description).toBe('大防法・石綿則。着工前に報告（待ち日数の定めなし）。');
    expect(templates.get(1305)!.notes).toBe('圧縮強度5N/mm²以上確認。');
    expect(templates.get(1601)).toMatchObject({ min_interval_days: 30, required_application: '足場設置届', step_type: 'application' });
    expect(templates.get(1304)).toMatchObject({ min_interval_days: 4, duration_days: 0.5 });
    expect(templates.get(1506)).toMatchObject({ duration_days: 28, required_inspection: 'コンクリート強度試験' });
    expect(templates.get(3044)).toMatchObject({ duration_days: null, productivity: 100, productivity_unit: '㎡/日/人' });
    for (const id of [1603, 1722, 3043, 3063]) expect(templates.get(id)!.step_name).toMatch(/足場/);
  });

  test('every required application names an inspection row', () => {
    const names = new Set(seedInspections.map((i) => i.name));
    for (const t of seedProcedureTemplates) if (t.required_application) expect(names).toContain(t.required_application);
  });

  test('the IN list of the reseed holds only the integer category ids', () => {
    expect(templateCategoryList()).toMatch(/^\d+(, \d+){28}$/);
  });
});

describe('productivity rates', () => {
  test('162 rows in id order over 96 level-2 categories, all from the current source', () => {
    expect(seedProductivityRates).toHaveLength(162);
    const ids = seedProductivityRates.map((r) => r.id);
    expect([...ids].sort((a, b) => a - b)).toEqual(ids);
    expect(new Set(ids).size).toBe(162);
    expect(new Set(seedProductivityRates.map((r) => r.category_id)).size).toBe(96);
    for (const r of seedProductivityRates) {
      expect(categories.get(r.category_id)?.level).toBe(2);
      expect(r).toMatchObject({ source: '当社設定の目安', effective_date: null });
      expect(r.condition).toBeTruthy();
      expect(r.rate).toBeGreaterThan(0);
      expect(Number.isInteger(r.crew_size) && r.crew_size! > 0).toBe(true);
    }
    expect(seedProductivityRates.filter((r) => r.equipment !== null)).toHaveLength(76);
  });

  test('every unit falls into one of the three families the duration arithmetic reads', () => {
    const perPiece = /^日\/(基|階|箇所|本|函)$/;
    const perPerson = /^(㎡|t|箇所|m|m³|本)\/日\/人$/;
    const perCrew = /^(㎡|m³|m|t|本|基|個|枚|箇所|函)\/日$/;
    for (const r of seedProductivityRates) {
      expect([perPiece, perPerson, perCrew].some((re) => re.test(r.unit)), `${r.id} ${r.unit}`).toBe(true);
    }
  });

  test.each([
    [101, 1151, '基礎', 12, '㎡/日/人', 3, null],
    [121, 1161, 'ポンプ車 0.7台', 50, 'm³/日', 8, 'コンクリートポンプ車'],
    [135, 1184, '打替え', 60, 'm/日', 2, null],
    [142, 1244, '吹付', 60, '㎡/日/人', 2, '吹付機'],
    [301, 1101, '鋼板ガードフェンス H=3000', 30, 'm/日', 2, null],
    [311, 1103, '枠組足場 組立', 30, '㎡/日/人', 3, null],
    [312, 1103, '枠組足場 解体', 60, '㎡/日/人', 3, null],
    [322, 1104, '養生シート張り（粉じん防止）', 250, '㎡/日/人', 2, null],
    [331, 1105, 'クライミングクレーン据付', 1, '日/基', 6, 'タワークレーン'],
    [413, 1112, 'S造躯体解体（ガス切断）', 10, 't/日', 4, 'クレーン 25t'],
    [437, 1114, '空気中濃度測定', 1, '日/箇所', 1, 'パーソナルサンプラ'],
    [497, 1255, 'エレベーター据付（10階建）', 1, '日/階', 4, '昇降機'],
    [3008, 1211, '壁 モルタル塗り t=20', 12, '㎡/日/人', 2, null],
    [3012, 1241, 'ケレン・パテ処理', 60, '㎡/日/人', 2, null],
    [3013, 1241, '高圧洗浄', 250, '㎡/日', 2, '高圧洗浄機 15MPa'],
    [3015, 1243, '中塗り 外壁（ローラー）', 100, '㎡/日/人', 2, null],
  ])('rate %i keeps its given values', (id, category_id, condition, rate, unit, crew_size, equipment) => {
    expect(seedProductivityRates.find((r) => r.id === id)).toMatchObject({ category_id, condition, rate, unit, crew_size, equipment });
  });

  test('the rates of 足場 are 311 to 319 in id order', () => {
    expect(seedProductivityRates.filter((r) => r.category_id === 1103).map((r) => r.id)).toEqual([311, 312, 313, 314, 315, 316, 317, 318, 319]);
  });

  test('legacy sources name only built-in rates', () => {
    const ids = new Set(seedProductivityRates.map((r) => r.id));
    for (const id of legacyRateSources.keys()) expect(ids).toContain(id);
    expect(legacyRateSources.get(303)).toBe('自社実績');
    expect(legacyRateSources.get(311)).toBe('仮設機材認定基準（仮認）');
    expect(legacyRateSources.get(3025)).toBe('国交省土木工事標準歩掛 R6');
  });
});

describe('data-source notices', () => {
  test('the law date is filled in as year, month and day', () => {
    expect(formatLawDate('2026-09-27')).toBe('2026年9月27日');
    expect(DataSourceNotices.templateLaw).toContain('2026年9月27日時点の法令');
    expect(DataSourceNotices.applicationReferenceLaw).toMatch(/^法令名・条番号・届出の時期は、2026年9月27日に e-Gov/);
    expect(DataSourceNotices.aboutShort).toContain('「第三者ソフトウェア・出典」');
  });
});
