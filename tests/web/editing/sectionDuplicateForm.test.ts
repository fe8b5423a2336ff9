import { describe, expect, it } from 'vitest';
import type { CategoryMap, WorkCategory } from '../../../web/data/types';
import {
  columnLetters,
  copyCountOf,
  duplicateBaseName,
  duplicateItems,
  gapDaysOf,
  initialDuplicateForm,
  sectionSpanDays,
  startNumberOf,
  type DuplicateForm,
} from '../../../web/editing/sectionDuplicateForm';

const form = (patch: Partial<DuplicateForm>): DuplicateForm => ({ ...initialDuplicateForm, ...patch });
const labels = (items: { suffix: string }[]) => items.map((item) => item.suffix);

describe('duplicate items', () => {
  it('numbers floors from the start number and shifts each copy by span plus gap', () => {
    const items = duplicateItems(form({ preset: 'floors', start: '2', count: '3', gap: '1' }), 10);
    expect(items).toEqual([
      { suffix: '2F', offset: 11 },
      { suffix: '3F', offset: 22 },
      { suffix: '4F', offset: 33 },
    ]);
  });

  it.each<[string, Partial<DuplicateForm>, string[]]>([
    ['buildings past Z', { preset: 'buildings', start: '26', count: '3' }, ['Z棟', 'AA棟', 'AB棟']],
    ['rooms', { preset: 'rooms', start: '1', count: '2' }, ['部屋1', '部屋2']],
    ['cycles', { preset: 'cycles', start: '3', count: '2' }, ['3回目', '4回目']],
    ['custom ignores the start number', { preset: 'custom', customText: '工区', start: '5', count: '2' }, ['工区1', '工区2']],
    ['custom without text', { preset: 'custom', customText: '  ', start: '5', count: '2' }, ['複製1', '複製2']],
  ])('%s', (_label, patch, expected) => {
    expect(labels(duplicateItems(form(patch), 5))).toEqual(expected);
  });

  it.each([
    [1, 'A'],
    [26, 'Z'],
    [27, 'AA'],
    [28, 'AB'],
    [52, 'AZ'],
    [53, 'BA'],
    [702, 'ZZ'],
    [703, 'AAA'],
  ])('column letters of %i are %s', (n, letters) => {
    expect(columnLetters(n)).toBe(letters);
  });
});

describe('input rules', () => {
  it.each([
    ['45', 30],
    ['0', 1],
    ['', 1],
    ['-3', 1],
    ['7', 7],
  ])('count %j is %i', (typed, count) => expect(copyCountOf(typed)).toBe(count));

  it.each([
    ['', 1, 0],
    ['0', 1, 0],
    ['-2', 1, 0],
    ['4', 4, 4],
  ])('start and gap %j are %i and %i', (typed, start, gap) => {
    expect(startNumberOf(typed)).toBe(start);
    expect(gapDaysOf(typed)).toBe(gap);
  });
});

describe('span and base name', () => {
  it('spans from the earliest start to the latest end, both counted, over dated tasks only', () => {
    const tasks = [
      { planned_start: '2025-06-05', planned_end: '2025-06-14' },
      { planned_start: '2025-06-01', planned_end: '2025-06-03' },
      { planned_start: '2025-05-01', planned_end: null },
    ];
    expect(sectionSpanDays(tasks, 3)).toBe(14);
    expect(sectionSpanDays([{ planned_start: '2025-06-01', planned_end: '2025-06-01' }], 1)).toBe(1);
  });

  it('falls back to the task count when nothing is dated, so undated copies still advance', () => {
    const undated = Array.from({ length: 4 }, () => ({ planned_start: null, planned_end: null }));
    const span = sectionSpanDays(undated, 4);
    expect(span).toBe(4);
    expect(duplicateItems(form({ count: '2', gap: '2' }), span).map((item) => item.offset)).toEqual([6, 12]);
    expect(sectionSpanDays([], 0)).toBe(1);
  });

  it('names copies by label, else category name, else the category id', () => {
    const categories: CategoryMap = new Map([[1001, { id: 1001, name: '基礎工事' } as WorkCategory]]);
    expect(duplicateBaseName({ label: '外壁（北面）', category_id: 1001 }, categories)).toBe('外壁（北面）');
    expect(duplicateBaseName({ label: null, category_id: 1001 }, categories)).toBe('基礎工事');
    expect(duplicateBaseName({ label: '', category_id: 42 }, categories)).toBe('工種#42');
  });
});
