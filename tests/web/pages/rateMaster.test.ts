import { describe, expect, it } from 'vitest';
import type { ProductivityRate, WorkCategory, WorkField } from '../../../web/data/types';
import { categoryChoices, emptyRateForm, formComplete, formFromRate, readRateForm, type RateForm } from '../../../web/pages/rateForm';
import { filterRates, groupRates, indexCategories, type RateFilters } from '../../../web/pages/rateGroups';
import { indexInitialRates, rateStatus, rateTooltip, resetQuestion } from '../../../web/pages/rateStatus';

const rate = (id: number, category_id: number, extra: Partial<ProductivityRate> = {}): ProductivityRate => ({
  id,
  category_id,
  condition: '標準',
  rate: 10,
  unit: '㎡/日',
  crew_size: 3,
  equipment: null,
  source: '当社設定の目安',
  effective_date: null,
  ...extra,
});

const category = (
  id: number,
  name: string,
  parent_id: number | null,
  sort_order: number,
  field: WorkField = 'both',
): WorkCategory => ({
  id,
  parent_id,
  level: parent_id === null ? 1 : 2,
  code: String(id),
  name,
  category: field,
  type_id: null,
  sort_order,
});

describe('rate against its initial value', () => {
  const initial = rate(101, 1151, { condition: '基礎', rate: 12, unit: '㎡/日/人' });
  const initials = indexInitialRates([initial]);

  it.each<[string, Partial<ProductivityRate>, string]>([
    ['unchanged', {}, 'initial'],
    ['moved to another category', { category_id: 9999 }, 'initial'],
    ['missing equipment equals null', { equipment: undefined as unknown as null }, 'initial'],
    ['rate', { rate: 13 }, 'edited'],
    ['unit', { unit: '㎡/日' }, 'edited'],
    ['condition', { condition: null }, 'edited'],
    ['crew size', { crew_size: 4 }, 'edited'],
    ['equipment', { equipment: 'クレーン' }, 'edited'],
    ['source', { source: '自社実績' }, 'edited'],
    ['effective date', { effective_date: '2026-04-01' }, 'edited'],
  ])('%s → %s', (_label, change, expected) => {
    expect(rateStatus({ ...initial, ...change }, initials)).toBe(expected);
  });

  it('calls a rate without initial value the user own', () => {
    expect(rateStatus(rate(5001, 1151), initials)).toBe('own');
  });

  it('explains each standing in the tooltip', () => {
    expect(rateTooltip(rate(5001, 1151), initials)).toBe('自社追加（初期値なし）');
    expect(rateTooltip(initial, initials)).toBe('');
    expect(rateTooltip({ ...initial, rate: 15 }, initials)).toBe('初期値: 12 ㎡/日/人（条件: 基礎）');
    const standard = indexInitialRates([{ ...initial, condition: null }]);
    expect(rateTooltip({ ...initial, condition: null, rate: 15 }, standard)).toBe('初期値: 12 ㎡/日/人（条件: 標準）');
  });

  it('asks before setting back with current and initial values', () => {
    expect(resetQuestion({ ...initial, condition: null, rate: 15, unit: '㎡/日' }, initial)).toBe(
      '「標準」を初期値に戻します。\n現在: 15 ㎡/日\n初期値: 12 ㎡/日/人\n\nよろしいですか？',
    );
  });
});

describe('filtering and grouping rates', () => {
  // Two parents named 躯体工事 (sort_order 5 and 3) merge; 土木 is civil, 諸口 both.
  const categories = indexCategories([
    category(1, '躯体工事', null, 5, 'building'),
    category(2, '躯体工事', null, 3, 'building'),
    category(3, '舗装工事', null, 1, 'civil'),
    category(4, '諸口工事', null, 9, 'both'),
    category(11, '型枠', 1, 2, 'building'),
    category(12, '鉄筋', 2, 1, 'building'),
    category(13, 'コンクリート', 1, 1, 'building'),
    category(31, '切削', 3, 1, 'civil'),
  ]);
  const rates = [
    rate(1, 4, { condition: null, unit: '式' }),
    rate(2, 11, { condition: '壁', equipment: 'Crane 25t' }),
    rate(3, 11, { condition: '基礎' }),
    rate(4, 12, { source: '自社実績（2025年）' }),
    rate(5, 13),
    rate(6, 31, { unit: 'm²/日' }),
    rate(7, 404), // category gone
  ];

  const ids = (filters: Partial<RateFilters>) =>
    filterRates(rates, categories, { search: '', field: 'all', ...filters }).map((entry) => entry.id);

  it.each<[string, Partial<RateFilters>, number[]]>([
    ['all', {}, [1, 2, 3, 4, 5, 6, 7]],
    ['building keeps "both" and unknown categories', { field: 'building' }, [1, 2, 3, 4, 5, 7]],
    ['civil', { field: 'civil' }, [1, 6, 7]],
    ['by category name', { search: '型枠' }, [2, 3]],
    ['by condition, trimmed', { search: '  基礎 ' }, [3]],
    ['by unit', { search: 'm²' }, [6]],
    ['by equipment, any case', { search: 'CRANE' }, [2]],
    ['by source', { search: '自社実績' }, [4]],
    ['search and field together', { search: '式', field: 'civil' }, [1]],
  ])('%s', (_label, filters, expected) => {
    expect(ids(filters)).toEqual(expected);
  });

  it('groups under parents by sort_order, merges parents of one name and leaves out unknown categories', () => {
    const sections = groupRates(rates, categories);
    expect(
      sections.map((section) => [
        section.parent.id,
        section.parent.name,
        section.count,
        section.categories.map((group) => [group.category.name, group.rates.map((entry) => entry.id)]),
      ]),
    ).toEqual([
      [3, '舗装工事', 1, [['切削', [6]]]],
      [
        2,
        '躯体工事',
        4,
        [
          // Equal sort_order: the lower id first.
          ['鉄筋', [4]],
          ['コンクリート', [5]],
          ['型枠', [2, 3]],
        ],
      ],
      // A category without parent stands for itself.
      [4, '諸口工事', 1, [['諸口工事', [1]]]],
    ]);
  });
});

describe('rate editor form', () => {
  const filled: RateForm = {
    id: 7,
    category_id: 11,
    condition: '  壁  ',
    rate: '12.5',
    unit: ' ㎡/日 ',
    crew_size: '2.5',
    equipment: '',
    source: ' 自社実績 ',
    effective_date: '2026-04-01',
  };

  it('reads a filled form into a save request', () => {
    expect(readRateForm(filled)).toEqual({
      kind: 'save',
      input: {
        id: 7,
        category_id: 11,
        condition: '壁',
        rate: 12.5,
        unit: '㎡/日',
        crew_size: 2,
        equipment: null,
        source: '自社実績',
        effective_date: '2026-04-01',
      },
    });
  });

  it('saves a new rate without id, with empty optional fields as null', () => {
    const reading = readRateForm({ ...emptyRateForm(11), rate: '50', unit: 'm³/日' });
    expect(reading).toEqual({
      kind: 'save',
      input: { category_id: 11, condition: null, rate: 50, unit: 'm³/日', crew_size: null, equipment: null, source: null, effective_date: null },
    });
  });

  it.each<[string, Partial<RateForm>, string]>([
    ['zero rate', { rate: '0' }, '歩掛（rate）は正の数値を入力してください。'],
    ['negative rate', { rate: '-3' }, '歩掛（rate）は正の数値を入力してください。'],
    ['rate not a number', { rate: '12abc' }, '歩掛（rate）は正の数値を入力してください。'],
    ['blank rate', { rate: '  ' }, '歩掛（rate）は正の数値を入力してください。'],
    ['infinite rate', { rate: '1e400' }, '歩掛（rate）は正の数値を入力してください。'],
    ['unit of blanks', { unit: '   ' }, '単位は必須です（例: ㎡/日, m³/日）。'],
    ['negative crew size', { crew_size: '-3' }, '標準人工（人）は0以上の数値を入力してください。'],
    ['crew size not a number', { crew_size: '2人' }, '標準人工（人）は0以上の数値を入力してください。'],
    ['far effective date', { effective_date: '9999-12-31' }, '適用開始日は1900年から2200年までの日付を入力してください。'],
  ])('warns about a %s', (_label, change, message) => {
    expect(readRateForm({ ...filled, ...change })).toEqual({ kind: 'warning', message });
  });

  it('does nothing without a form or a category', () => {
    expect(readRateForm(null)).toEqual({ kind: 'incomplete' });
    expect(readRateForm({ ...filled, category_id: null })).toEqual({ kind: 'incomplete' });
  });

  it('enables saving only with category, rate and unit entered', () => {
    expect(formComplete(filled)).toBe(true);
    expect(formComplete({ ...filled, category_id: null })).toBe(false);
    expect(formComplete({ ...filled, rate: '' })).toBe(false);
    expect(formComplete({ ...filled, unit: '' })).toBe(false);
  });

  it('fills the form from a row, numbers as text and null as empty, keeping a given id', () => {
    const row = rate(101, 1151, { condition: null, rate: 0.8, crew_size: null, effective_date: '2026-01-05' });
    expect(formFromRate(row)).toEqual({
      id: 101,
      category_id: 1151,
      condition: '',
      rate: '0.8',
      unit: '㎡/日',
      crew_size: '',
      equipment: '',
      source: '当社設定の目安',
      effective_date: '2026-01-05',
    });
    expect(formFromRate(row, 55).id).toBe(55);
  });

  it('offers categories of level 2 in tree order as "parent / name", plus a level-1 category already chosen', () => {
    // Children's sort orders interleave across parents; each must still stay under its own.
    const list = [
      category(1, '躯体工事', null, 1),
      category(2, '諸口工事', null, 2),
      category(12, '鉄筋', 1, 3),
      category(11, '型枠', 1, 1),
      category(21, '雑工事', 2, 2),
    ];
    expect(categoryChoices(list).map((choice) => [choice.id, choice.label])).toEqual([
      [11, '躯体工事 / 型枠'],
      [12, '躯体工事 / 鉄筋'],
      [21, '諸口工事 / 雑工事'],
    ]);
    expect(categoryChoices(list, 2).map((choice) => choice.id)).toEqual([11, 12, 2, 21]);
  });
});
