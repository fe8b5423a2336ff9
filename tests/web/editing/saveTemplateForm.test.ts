import { describe, expect, it } from 'vitest';
import type { TemplateSnapshot } from '../../../web/data/templateSnapshot';
import type { CategoryMap, WorkCategory } from '../../../web/data/types';
import { templateBaseName, templateInput, templateNameTooLong } from '../../../web/editing/saveTemplateForm';

const snapshot: TemplateSnapshot = {
  v: 1,
  categoryId: 1001,
  sourceLabel: '基礎',
  colorHeader: null,
  colorData: null,
  steps: [],
  deps: [],
};

describe('save-as-template form', () => {
  it('names by label, else category name, else "工種 #" and the id', () => {
    const categories: CategoryMap = new Map([[1001, { id: 1001, name: '基礎工事' } as WorkCategory]]);
    expect(templateBaseName({ label: 'RC 基礎', category_id: 1001 }, categories)).toBe('RC 基礎');
    expect(templateBaseName({ label: null, category_id: 1001 }, categories)).toBe('基礎工事');
    expect(templateBaseName({ label: null, category_id: 7 }, categories)).toBe('工種 #7');
  });

  it.each([
    ['blank', '  ', false, null],
    ['60 characters', 'あ'.repeat(60), false, 'あ'.repeat(60)],
    ['61 characters', 'あ'.repeat(61), true, null],
    ['61 only before collapsing blanks', `${'a'.repeat(30)}  ${'b'.repeat(29)}`, false, `${'a'.repeat(30)} ${'b'.repeat(29)}`],
  ])('%s', (_label, typed, tooLong, stored) => {
    expect(templateNameTooLong(typed)).toBe(tooLong);
    expect(templateInput(typed, '', snapshot)?.name ?? null).toBe(stored);
  });

  it('stores the trimmed note or null, the category and the snapshot text', () => {
    expect(templateInput(' 基礎  一式 ', '  木造向け ', snapshot)).toEqual({
      name: '基礎 一式',
      note: '木造向け',
      category_id: 1001,
      snapshot: JSON.stringify(snapshot),
    });
    expect(templateInput('基礎', ' \n ', snapshot)?.note).toBeNull();
  });
});
