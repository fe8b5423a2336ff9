import { describe, expect, it } from 'vitest';
import {
  formatDayShift,
  formatSlashDate,
  formatYearMonth,
  quantityText,
  remarksText,
  shiftTextOf,
  unitStem,
} from '../../../web/views/basisFormat';
import { basisTabLabels, resolveCompareId } from '../../../web/views/basisTabs';

describe('basis text helpers', () => {
  it.each([
    [formatSlashDate('2025-04-01'), '2025/04/01'],
    [formatSlashDate(null), '—'],
    [formatSlashDate(''), '—'],
    [formatDayShift(null), '—'],
    [formatDayShift(0), '±0日'],
    [formatDayShift(3), '+3日'],
    [formatDayShift(-2), '-2日'],
    [formatYearMonth('2025-04'), '2025/4'],
    [formatYearMonth('2025-12-31'), '2025/12'],
    [unitStem('m³/日'), 'm³'],
    [unitStem('式'), '式'],
    [quantityText({ quantity: 120, quantityUnit: 'm³/日' }), '120 m³'],
    [quantityText({ quantity: 5, quantityUnit: null }), '5'],
    [quantityText({ quantity: null, quantityUnit: 'm' }), '—'],
    [remarksText({ leadDays: 14, notes: [] }), '許可待ち 14 日'],
    [remarksText({ leadDays: 3, notes: ['日付が未設定'] }), '許可待ち 3 日／日付が未設定'],
    [remarksText({ leadDays: 0, notes: ['歩掛が未選択', '日付が未設定'] }), '歩掛が未選択／日付が未設定'],
  ])('%s is %s', (got, want) => expect(got).toBe(want));

  it.each([
    [null, '—', 'none'],
    [3, '3 日遅れ', 'late'],
    [-4, '4 日早まり', 'early'],
    [0, '変わらず', 'same'],
  ] as const)('shift %s reads %s', (n, text, tone) => expect(shiftTextOf(n)).toEqual({ text, tone }));

  it('counts every stored baseline on the tab and forgets a removed comparison choice', () => {
    expect(basisTabLabels(0)[4].label).toBe('基準工程');
    expect(basisTabLabels(2)[4].label).toBe('基準工程（2）');
    expect(resolveCompareId('b2', [{ id: 'b1' }, { id: 'b2' }])).toBe('b2');
    expect(resolveCompareId('gone', [{ id: 'b1' }])).toBeNull();
    expect(resolveCompareId(null, [{ id: 'b1' }])).toBeNull();
  });
});
