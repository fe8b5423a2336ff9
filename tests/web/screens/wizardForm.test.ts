// Rules of the wizard's form: step validity, building names, height hints and summary texts.
import { describe, expect, it } from 'vitest';
import type { Holiday, UserTemplate, WorkCategory } from '../../../web/data/types';
import { measureEntryRefused } from '../../../web/rules';
import {
  addBuilding,
  buildingComposition,
  duplicateBuildingLabels,
  buildingLabelOf,
  buildingLetterName,
  heightHints,
  holidayPreview,
  holidayPreviewTitle,
  initialWizardForm,
  maxHeightOf,
  newProjectInputOf,
  parseMeasure,
  removeBuilding,
  requirementCategoryIds,
  shownSelection,
  stepValid,
  toggleTemplate,
  workdaysLabel,
  type WizardForm,
} from '../../../web/screens/wizardForm';

const fresh = (): WizardForm => initialWizardForm('2025-04-01');

function category(id: number, field: WorkCategory['category']): WorkCategory {
  return { id, parent_id: null, level: 2, code: `X${id}`, name: `工種${id}`, category: field, type_id: null, sort_order: id };
}

// A building category, a civil one, and one marked "both", which no tree shows.
const CATEGORIES = [category(1103, 'building'), category(2001, 'civil'), category(3001, 'both')];

function template(id: string, categoryId: number | null): UserTemplate {
  return { id, name: `型${id}`, note: null, category_id: categoryId, snapshot: '{}', created_at: '', updated_at: '' };
}

describe('wizard form', () => {
  it('starts with Saturdays worked, building type, one unnamed building and today as start', () => {
    const form = fresh();
    expect(form).toMatchObject({
      project_type: 'building',
      start_date: '2025-04-01',
      saturday_work: true,
      sunday_work: false,
      holiday_work: false,
      buildings: [{ name: '', heightM: 0 }],
      floorAreaM2: 0,
    });
  });

  it.each([
    ['blank name', 0, { name: '   ' }, false],
    ['name and start date', 0, { name: ' 新築 ' }, true],
    ['no start date', 0, { name: '新築', start_date: '' }, false],
    ['start year above 2200', 0, { name: '新築', start_date: '9999-12-31' }, false],
    ['start year below 1900', 0, { name: '新築', start_date: '1899-12-31' }, false],
    ['no building', 1, { buildings: [] }, false],
    ['one building', 1, {}, true],
    ['two names equal once trimmed', 1, { buildings: [{ name: 'A棟', heightM: 0 }, { name: ' A棟 ', heightM: 0 }] }, false],
    ['a typed name equal to an unnamed one\'s number', 1, { buildings: [{ name: '2棟', heightM: 0 }, { name: '', heightM: 0 }] }, false],
    ['two unnamed buildings', 1, { buildings: [{ name: '', heightM: 0 }, { name: ' ', heightM: 0 }] }, true],
    ['a refused height', 1, { buildings: [{ name: 'A棟', heightM: 12 }, { name: 'B棟', heightM: -5 }] }, false],
    ['a height that is no number', 1, { buildings: [{ name: '', heightM: NaN }] }, false],
    ['a refused floor area', 1, { floorAreaM2: -5 }, false],
    ['nothing ticked', 2, {}, false],
    ['a ticked category', 2, { selected: new Set([1103]) }, true],
    ['a tick only under the other type', 2, { selected: new Set([2001]) }, false],
    ['only a user template', 2, { myTemplates: [template('t', null)] }, true],
    ['holiday step', 3, { name: '' }, true],
    ['summary step', 4, { name: '' }, true],
  ] as const)('step validity: %s', (_label, step, patch, valid) => {
    const form = { ...fresh(), ...(patch as Partial<WizardForm>) };
    expect(stepValid(step, form, shownSelection(form, CATEGORIES).length)).toBe(valid);
  });

  it('counts only the ticks of the trees the project type shows, and keeps the others', () => {
    const form = { ...fresh(), selected: new Set([1103, 2001, 3001]) };
    expect(shownSelection(form, CATEGORIES)).toEqual([1103]);
    expect(shownSelection({ ...form, project_type: 'civil' }, CATEGORIES)).toEqual([2001]);
    expect(shownSelection({ ...form, project_type: 'both' }, CATEGORIES)).toEqual([1103, 2001]);
    expect(requirementCategoryIds({ ...form, myTemplates: [template('t', 1111)] }, shownSelection(form, CATEGORIES))).toEqual([1103, 1111]);
  });

  it.each([
    [1, 'A棟'],
    [26, 'Z棟'],
    [27, 'AA棟'],
    [28, 'AB棟'],
    [52, 'AZ棟'],
    [53, 'BA棟'],
    [702, 'ZZ棟'],
    [703, 'AAA棟'],
  ])('building %i is named %s', (n, name) => {
    expect(buildingLetterName(n)).toBe(name);
  });

  it('adding to a lone unnamed building names both; later ones take the first height', () => {
    let buildings = addBuilding([{ name: '', heightM: 12.5 }]);
    expect(buildings).toEqual([
      { name: 'A棟', heightM: 12.5 },
      { name: 'B棟', heightM: 12.5 },
    ]);
    for (let i = 0; i < 25; i++) buildings = addBuilding(buildings);
    expect(buildings).toHaveLength(27);
    expect(buildings[26]).toEqual({ name: 'AA棟', heightM: 12.5 });
    expect(addBuilding([{ name: '本館', heightM: 8 }])).toEqual([
      { name: '本館', heightM: 8 },
      { name: 'A棟', heightM: 8 },
    ]);
  });

  it('a new building takes the first letter name no building carries', () => {
    const abc = addBuilding(addBuilding([{ name: '', heightM: 0 }]));
    expect(abc.map((b) => b.name)).toEqual(['A棟', 'B棟', 'C棟']);
    expect(addBuilding(removeBuilding(abc, 1)).map((b) => b.name)).toEqual(['A棟', 'C棟', 'B棟']);
    expect(addBuilding([{ name: ' A棟 ', heightM: 0 }, { name: '本館', heightM: 0 }]).map((b) => b.name)).toEqual([' A棟 ', '本館', 'B棟']);
    const duplicates = [{ name: '東', heightM: 0 }, { name: '西', heightM: 0 }, { name: ' 東', heightM: 0 }];
    expect([...duplicateBuildingLabels(duplicates)]).toEqual([0, 2]);
  });

  it('removes a building but never the last one', () => {
    const two = addBuilding([{ name: '', heightM: 0 }]);
    expect(removeBuilding(two, 0)).toEqual([{ name: 'B棟', heightM: 0 }]);
    expect(removeBuilding([{ name: 'A棟', heightM: 3 }], 0)).toEqual([{ name: 'A棟', heightM: 3 }]);
  });

  it.each([
    ['', 0],
    ['abc', NaN],
    ['12.5', 12.5],
    ['  7 ', 7],
    ['-100', -100],
    ['-0.5', -0.5],
  ])('a number entry %j is kept as %d, a refused one too', (text, value) => {
    expect(parseMeasure(text)).toBe(value);
    expect(measureEntryRefused(text)).toBe(text.trim().startsWith('-') || text === 'abc');
  });

  it('a refused height counts for nothing in the greatest height', () => {
    expect(maxHeightOf([{ name: '', heightM: 12 }, { name: '', heightM: -50 }, { name: '', heightM: NaN }])).toBe(12);
    expect(maxHeightOf([{ name: '', heightM: -5 }])).toBe(0);
  });

  it.each([
    [[0], ['・高さ未入力。足場・工事計画届の判定は「要確認」になります']],
    [[9.9], []],
    [[10], ['・高さ 10m → 足場設置届の対象になり得ます（10m以上）']],
    [[20], ['・高さ 20m → 足場設置届の対象になり得ます（10m以上）', '・高さ 20m → 中高層条例（自治体）の届出を確認']],
    [[31], ['・高さ 31m → 足場設置届の対象になり得ます（10m以上）', '・高さ 31m → 中高層条例（自治体）の届出を確認']],
    [[5, 35], ['・高さ 35m → 建設工事計画届（労基署・31m超）が必要', '・高さ 35m → 中高層条例（自治体）の届出を確認', '・2 棟を連続施工として自動展開します']],
  ])('height hints for heights %j', (heights, lines) => {
    expect(heightHints(heights.map((heightM) => ({ name: '', heightM })))).toEqual(lines);
  });

  it('labels buildings only when there are several, an unnamed one by its number', () => {
    expect(buildingLabelOf({ name: 'A棟', heightM: 0 }, 0, 1)).toBeNull();
    expect(buildingLabelOf({ name: ' 東棟 ', heightM: 0 }, 0, 2)).toBe('東棟');
    expect(buildingLabelOf({ name: '  ', heightM: 0 }, 1, 2)).toBe('2棟');
    expect(buildingComposition([{ name: '', heightM: 0 }])).toBe('単棟');
    expect(buildingComposition([{ name: 'A棟', heightM: 0 }, { name: '', heightM: 0 }])).toBe('2 棟（A棟・2棟）');
  });

  it('stores trimmed texts, empty ones as null, with the working-day flags', () => {
    const input = newProjectInputOf({ ...fresh(), name: '  新築工事 ', location: '  ', client: ' 施主 ', public_works: true });
    expect(input).toEqual({
      name: '新築工事',
      location: null,
      client: '施主',
      contractor: null,
      project_type: 'building',
      public_works: true,
      start_date: '2025-04-01',
      saturday_work: true,
      sunday_work: false,
      holiday_work: false,
    });
  });

  it('keeps templates in ticking order and adds their categories to the judged ids', () => {
    let chosen = toggleTemplate([], template('a', 1103));
    chosen = toggleTemplate(chosen, template('b', null));
    chosen = toggleTemplate(chosen, template('c', 1111));
    chosen = toggleTemplate(chosen, template('a', 1103));
    expect(chosen.map((t) => t.id)).toEqual(['b', 'c']);
    expect(requirementCategoryIds({ ...fresh(), myTemplates: chosen }, [1201, 1202])).toEqual([1201, 1202, 1111]);
  });

  it('names the worked kinds of day', () => {
    expect(workdaysLabel({ saturday_work: false, sunday_work: false, holiday_work: false })).toBe('月〜金');
    expect(workdaysLabel({ saturday_work: true, sunday_work: true, holiday_work: true })).toBe('月〜金・土・日・祝日');
  });

  it('previews at most 18 holidays from the start date on, in date order, with the year once they span two', () => {
    const holidays: Holiday[] = Array.from({ length: 20 }, (_, i) => ({
      date: `${2025 + Math.floor(i / 10)}-${String((i % 10) + 1).padStart(2, '0')}-05`,
      name: `祝${i}`,
      year: 2025 + Math.floor(i / 10),
    })).reverse();
    const preview = holidayPreview(holidays, '2025-01-01');
    expect(preview).toHaveLength(18);
    expect(preview[0]).toEqual({ date: '2025-01-05', dayLabel: '2025-01-05', name: '祝0' });
    expect(preview[17]).toMatchObject({ date: '2026-08-05', dayLabel: '2026-08-05' });
    expect(holidayPreviewTitle('2025-01-01', preview)).toBe('2025〜2026 年の祝日（一部表示）');
    expect(holidayPreview(holidays.slice(10), '2025-01-01')).toContainEqual({ date: '2025-03-05', dayLabel: '03-05', name: '祝2' });

    // A start late in the year lists what comes after it, and the heading names that year.
    const late = holidayPreview(holidays, '2025-12-21');
    expect(late.map((h) => h.date)).toEqual(holidays.filter((h) => h.date >= '2026').map((h) => h.date).sort());
    expect(late[0]).toEqual({ date: '2026-01-05', dayLabel: '01-05', name: '祝10' });
    expect(holidayPreviewTitle('2025-12-21', late)).toBe('2026 年の祝日（一部表示）');
    expect(holidayPreview(holidays, '2025-03-05')[0].date).toBe('2025-03-05');
    expect(holidayPreviewTitle('2027-04-01', [])).toBe('2027 年の祝日（一部表示）');
  });
});
