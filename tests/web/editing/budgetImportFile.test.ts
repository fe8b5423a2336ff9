import { describe, expect, it } from 'vitest';
import {
  BUDGET_MAX_CHARS,
  BudgetFileError,
  NOT_BUDGET_MESSAGE,
  NOT_JSON_MESSAGE,
  parseBudgetText,
  TOO_LARGE_MESSAGE,
} from '../../../web/editing/budgetImportFile';

const doc = (overrides: Record<string, unknown> = {}) =>
  JSON.stringify({ format: 'tulvexa-budget', formatVersion: 1, items: [], ...overrides });

describe('parseBudgetText', () => {
  it('reads a good file with its project name and works; other keys are ignored', () => {
    const file = parseBudgetText(
      doc({
        projectName: '○○邸',
        extra: { deep: true },
        items: [{ categoryId: 5, categoryName: '土工事', vendor: '山田建設', note: 'x', works: [{ name: '掘削', quantity: 10, unit: 'm3', cost: 5000 }] }],
      }),
    );
    expect(file).toEqual({
      formatVersion: 1,
      projectName: '○○邸',
      items: [
        { categoryId: 5, categoryName: '土工事', vendor: '山田建設', works: [{ name: '掘削', quantity: 10, unit: 'm3', cost: 5000 }] },
      ],
    });
  });

  it('reads a file without formatVersion as version 0 and without projectName as null', () => {
    const file = parseBudgetText(JSON.stringify({ format: 'tulvexa-budget', items: [] }));
    expect(file).toEqual({ formatVersion: 0, projectName: null, items: [] });
  });

  it('accepts a leading byte-order mark', () => {
    expect(parseBudgetText(`\uFEFF${doc()}`).items).toEqual([]);
  });

  it.each([
    ['text that is no JSON', '{"format": ', NOT_JSON_MESSAGE],
    ['an empty file', '', NOT_JSON_MESSAGE],
    ['a list', '[]', NOT_BUDGET_MESSAGE],
    ['null', 'null', NOT_BUDGET_MESSAGE],
    ['a foreign format tag', doc({ format: 'other-budget' }), NOT_BUDGET_MESSAGE],
    ['items that are no list', doc({ items: { 0: {} } }), NOT_BUDGET_MESSAGE],
    ['a newer version', doc({ formatVersion: 2 }), 'このファイルは新しい形式（v2）です。Plinvoro を更新してください。'],
    ['an item without works', doc({ items: [{ works: [] }, { categoryName: 'x' }] }), 'items[1] に works 配列がありません'],
    ['an item that is no object', doc({ items: ['土工事'] }), 'items[0] に works 配列がありません'],
    ['a blank work name', doc({ items: [{ works: [{ name: 'a' }] }, { works: [{ name: 'b' }, { name: ' \u3000 ' }] }] }), 'items[1].works[1] の name が不正です'],
    ['a numeric work name', doc({ items: [{ works: [{ name: 3 }] }] }), 'items[0].works[0] の name が不正です'],
    ['a work that is no object', doc({ items: [{ works: ['掘削'] }] }), 'items[0].works[0] の name が不正です'],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseBudgetText(text)).toThrow(new BudgetFileError(message));
  });

  it('checks the version before the items', () => {
    expect(() => parseBudgetText(doc({ formatVersion: 3, items: [{}] }))).toThrow('（v3）');
  });

  it('reads nothing through the prototype chain and carries no hostile key along', () => {
    const hostile =
      '{"__proto__": {"format": "tulvexa-budget", "items": []}, "format": "tulvexa-budget",' +
      ' "items": [{"__proto__": {"works": []}, "works": [{"__proto__": {"name": "x"}, "name": "掘削", "constructor": 1}]}]}';
    const file = parseBudgetText(hostile);
    expect(file.items[0].works[0]).toEqual({ name: '掘削', quantity: undefined, unit: undefined, cost: undefined });
    expect(Object.getPrototypeOf(file.items[0])).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).works).toBeUndefined();
    // A document whose only format and items hide under __proto__ is not a budget file.
    expect(() => parseBudgetText('{"__proto__": {"format": "tulvexa-budget", "items": []}}')).toThrow(NOT_BUDGET_MESSAGE);
    expect(() => parseBudgetText('{"format": "tulvexa-budget", "items": [{"works": [{"__proto__": {"name": "x"}}]}]}')).toThrow(
      'items[0].works[0] の name が不正です',
    );
  });

  it('refuses a file over the size cap before parsing it', () => {
    const big = doc({ padding: 'x'.repeat(BUDGET_MAX_CHARS) });
    expect(() => parseBudgetText(big)).toThrow(TOO_LARGE_MESSAGE);
  });
});
