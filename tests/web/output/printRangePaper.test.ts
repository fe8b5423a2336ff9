import { afterEach, describe, expect, it } from 'vitest';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { PRINT_PAPER_KEY, loadPrintPaper, savePrintPaper } from '../../../web/output/printPaperMemory';
import { failingStorage, memoryStorage } from '../../support/memoryStorage';

const memoryStore = (stored?: string) => memoryStorage(stored === undefined ? {} : { [PRINT_PAPER_KEY]: stored });

afterEach(() => setLocalSettingsStorage(undefined));

describe('remembered print paper', () => {
  it.each([
    ['nothing stored', undefined, 'A4', 'A3'],
    ['stored papers', '{"monthly":"A3","full":"A4"}', 'A3', 'A4'],
    ['an unknown paper', '{"monthly":"B4","full":"letter"}', 'A4', 'A3'],
    ['unreadable text', '{monthly', 'A4', 'A3'],
    ['a list', '["A3"]', 'A4', 'A3'],
    ['a plain value', '"A3"', 'A4', 'A3'],
  ] as const)('%s gives monthly %s and full %s', (_label, stored, monthly, full) => {
    setLocalSettingsStorage(memoryStore(stored));
    expect(loadPrintPaper('monthly')).toBe(monthly);
    expect(loadPrintPaper('full')).toBe(full);
  });

  it('saves one kind and keeps the others; unreadable text starts over', () => {
    const store = memoryStore('{"full":"A4","custom":"A3"}');
    setLocalSettingsStorage(store);
    savePrintPaper('weekly', 'A3');
    expect(JSON.parse(store.items.get(PRINT_PAPER_KEY)!)).toEqual({ full: 'A4', custom: 'A3', weekly: 'A3' });
    store.items.set(PRINT_PAPER_KEY, 'garbage');
    savePrintPaper('monthly', 'A3');
    expect(JSON.parse(store.items.get(PRINT_PAPER_KEY)!)).toEqual({ monthly: 'A3' });
  });

  it('storage that fails is ignored and the defaults apply', () => {
    setLocalSettingsStorage(failingStorage);
    expect(() => savePrintPaper('weekly', 'A3')).not.toThrow();
    expect(loadPrintPaper('weekly')).toBe('A4');
    expect(loadPrintPaper('full')).toBe('A3');
  });
});
