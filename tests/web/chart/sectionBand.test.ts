import { afterEach, describe, expect, it } from 'vitest';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { memoryStorage } from '../../support/memoryStorage';
import {
  defaultSectionBand,
  normalizeSectionBand,
  parseSectionBand,
  readLocalSectionBand,
  saveLocalSectionBand,
  sectionBandColor,
  sectionBandOf,
  serializeSectionBand,
} from '../../../web/chart/sectionBand';

afterEach(() => setLocalSettingsStorage(undefined));

describe('section band setting', () => {
  it.each<[unknown, unknown]>([
    [{ mode: 'section', color: '#1B4F72' }, { mode: 'section', color: '#1B4F72' }],
    [{ mode: 'solid', color: ' #abcdef ' }, { mode: 'solid', color: '#abcdef' }],
    [{ mode: 'solid', color: 'navy' }, { mode: 'solid', color: '#000000' }],
    [{ mode: 'solid' }, { mode: 'solid', color: '#000000' }],
    [{ mode: 'gradient', color: '#FFFFFF' }, null],
    [[{ mode: 'solid' }], null],
    ['solid', null],
    [null, null],
  ])('normalizeSectionBand(%j)', (input, expected) => {
    expect(normalizeSectionBand(input)).toEqual(expected);
  });

  it('parses, serialises mode before colour, and picks the band colour', () => {
    expect(parseSectionBand('{"color":"#FF0000","mode":"section"}')).toEqual({ mode: 'section', color: '#FF0000' });
    expect(parseSectionBand('{oops')).toBeNull();
    expect(parseSectionBand(null)).toBeNull();
    expect(serializeSectionBand({ color: '#FF0000', mode: 'solid' } as never)).toBe('{"mode":"solid","color":"#FF0000"}');
    expect(sectionBandColor({ mode: 'section', color: '#000000' }, '#1B4F72')).toBe('#1B4F72');
    expect(sectionBandColor({ mode: 'solid', color: '#333333' }, '#1B4F72')).toBe('#333333');
  });

  it('falls back to the last local choice, then the default', () => {
    const storage = memoryStorage();
    const items = storage.items;
    setLocalSettingsStorage(storage);
    expect(sectionBandOf({ section_band: null })).toEqual(defaultSectionBand);
    items.set('plinvoro.sectionBand', '{"mode":"rainbow"}');
    expect(readLocalSectionBand()).toEqual({ mode: 'solid', color: '#000000' });
    saveLocalSectionBand({ mode: 'section', color: '#000000' });
    expect(items.get('plinvoro.sectionBand')).toBe('{"mode":"section","color":"#000000"}');
    expect(sectionBandOf({ section_band: null })).toEqual({ mode: 'section', color: '#000000' });
    expect(sectionBandOf({ section_band: '{"mode":"solid","color":"#224466"}' })).toEqual({ mode: 'solid', color: '#224466' });
    // The default handed out is a copy: changing it cannot change the next answer.
    setLocalSettingsStorage(null);
    readLocalSectionBand().color = '#FFFFFF';
    expect(readLocalSectionBand().color).toBe('#000000');
  });
});
