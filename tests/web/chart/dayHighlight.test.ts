import { afterEach, describe, expect, it } from 'vitest';
import {
  dayColumnColor,
  dayHighlightOf,
  noteBandColor,
  noteDaysOf,
  parseDayHighlight,
  readLocalDayHighlight,
  saveLocalDayHighlight,
  serializeDayHighlight,
  type DayHighlight,
} from '../../../web/chart/dayHighlight';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { chartColors } from '../../../web/chart/palettes';
import { failingStorage, memoryStorage } from '../../support/memoryStorage';

const palette = chartColors();


afterEach(() => setLocalSettingsStorage(undefined));

describe('dayColumnColor', () => {
  // 2025-05-03 is a Saturday and a public holiday; 2025-05-10 a plain Saturday, 05-11 a Sunday.
  const holidaySet = new Set(['2025-05-03', '2025-05-05']);
  const ctx = (dayHighlight: DayHighlight | null, saturdayWork = false, sundayWork = false) => ({
    holidaySet,
    saturdayWork,
    sundayWork,
    dayHighlight,
    palette,
  });

  it.each<[string, string, ReturnType<typeof ctx>, string | null]>([
    ['weekday', '2025-05-07', ctx({}), null],
    ['Saturday off, default', '2025-05-10', ctx({}), palette.weekend],
    ['Saturday worked, default', '2025-05-10', ctx({}, true), null],
    ['Saturday switched off', '2025-05-10', ctx({ sat: null }), null],
    ['custom Saturday on a worked Saturday', '2025-05-10', ctx({ sat: '#FF0000' }, true), 'rgba(255, 0, 0, 0.22)'],
    ['Sunday off, no setting', '2025-05-11', ctx(null), palette.weekend],
    ['Sunday worked', '2025-05-11', ctx({}, false, true), null],
    ['custom Saturday without "#", as a project file may carry it', '2025-05-10', ctx({ sat: 'F59E0B' }), 'rgba(245, 158, 11, 0.22)'],
    ['custom Sunday colour used as given', '2025-05-11', ctx({ sun: 'transparent' }), 'transparent'],
    ['holiday on a weekday', '2025-05-05', ctx({}), palette.holiday],
    ['holiday on a worked Saturday', '2025-05-03', ctx({ sat: null }, true), palette.holiday],
    ['custom holiday colour', '2025-05-03', ctx({ holiday: '#00FF00' }), 'rgba(0, 255, 0, 0.22)'],
    ['holiday switched off leaves no colour', '2025-05-03', ctx({ holiday: null }), null],
  ])('%s', (_, day, context, expected) => {
    expect(dayColumnColor(day, context)).toBe(expected);
  });

  it('takes a day value as well as a text', () => {
    expect(dayColumnColor(new Date(2025, 4, 3, 15), ctx({}))).toBe(palette.holiday);
  });
});

describe('note days', () => {
  it('noteBandColor', () => {
    expect(noteBandColor(undefined)).toBe('rgba(56, 189, 248, 0.2)');
    expect(noteBandColor({})).toBe('rgba(56, 189, 248, 0.2)');
    expect(noteBandColor({ note: null })).toBeNull();
    expect(noteBandColor({ note: '#000000' })).toBe('rgba(0, 0, 0, 0.2)');
    expect(noteBandColor({ note: ' 0ea5e9 ' })).toBe('rgba(14, 165, 233, 0.2)');
  });

  it('noteDaysOf covers explicit note rows only, at most 400 days each', () => {
    const days = noteDaysOf([
      { step_type: 'note', planned_start: '2025-04-29', planned_end: '2025-05-02' },
      { step_type: null, planned_start: '2025-06-01', planned_end: '2025-06-02' },
      { step_type: 'note', planned_start: '2025-07-01', planned_end: null },
      { step_type: 'note', planned_start: 'bad', planned_end: '2025-07-03' },
    ]);
    expect([...days]).toEqual(['2025-04-29', '2025-04-30', '2025-05-01', '2025-05-02']);
    const long = noteDaysOf([{ step_type: 'note', planned_start: '2025-01-01', planned_end: '2030-01-01' }]);
    expect(long.size).toBe(400);
    expect(long.has('2026-02-04')).toBe(true);
    expect(long.has('2026-02-05')).toBe(false);
  });
});

describe('stored day colours', () => {
  it.each<[string | null, DayHighlight | null]>([
    [null, null],
    ['', null],
    ['{bad', null],
    ['[]', null],
    ['"#FF0000"', null],
    ['{}', {}],
    ['{"note":null,"sat":"#112233","x":1,"sun":5}', { sat: '#112233', note: null }],
  ])('parseDayHighlight(%j)', (text, expected) => {
    expect(parseDayHighlight(text)).toEqual(expected);
  });

  it('serialises present keys in the order sat, sun, holiday, note', () => {
    expect(serializeDayHighlight({ note: null, holiday: '#FF0000', sat: '#00FF00', sun: undefined })).toBe(
      '{"sat":"#00FF00","holiday":"#FF0000","note":null}',
    );
  });

  it('a project setting wins over the last local choice', () => {
    const storage = memoryStorage();
    setLocalSettingsStorage(storage);
    expect(readLocalDayHighlight()).toEqual({});
    saveLocalDayHighlight({ sun: null });
    expect(storage.items.get('plinvoro.dayHighlight')).toBe('{"sun":null}');
    expect(dayHighlightOf({ day_highlight: null })).toEqual({ sun: null });
    expect(dayHighlightOf({ day_highlight: 'broken' })).toEqual({ sun: null });
    expect(dayHighlightOf({ day_highlight: '{}' })).toEqual({});
  });

  it('storage that fails is ignored', () => {
    setLocalSettingsStorage(failingStorage);
    expect(() => saveLocalDayHighlight({ sat: null })).not.toThrow();
    expect(readLocalDayHighlight()).toEqual({});
    setLocalSettingsStorage(null);
    expect(dayHighlightOf({ day_highlight: null })).toEqual({});
  });
});
