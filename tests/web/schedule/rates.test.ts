import { describe, expect, it } from 'vitest';
import {
  crewDailyOutput,
  crewDaysFor,
  daysFromRate,
  formatOneDecimal,
  lacksCrewSize,
  manDaysFor,
  parsePositiveNumber,
  rateText,
  rateUnitKind,
} from '../../../web/schedule/rateArithmetic';
import { computeManpower, manpowerDayCount, manpowerDays, monthlyManpower, taskManpower } from '../../../web/schedule/manpower';
import { expandWord, matchesRateFilter, searchRates, suggestStepNames } from '../../../web/schedule/rateSearch';
import type { ProcedureTemplate, ProductivityRate, Task, WorkCategory } from '../../../web/data/types';
import { isNonWorkingDay, parseIsoDate, parseOffDays, shiftIso } from '../../../web/rules';
import { mulberry32 } from '../../support/seededRandom';
import { dated, plainWeek, task, weekdaysOnly } from './fixtures';

function rate(id: number, value: number, unit: string, fields: Partial<ProductivityRate> = {}): ProductivityRate {
  return { id, category_id: 10, condition: null, rate: value, unit, crew_size: null, equipment: null, source: null, effective_date: null, ...fields };
}

describe('rate arithmetic', () => {
  it.each([
    ['㎡/日/人', 'per-person'],
    ['日/箇所', 'days-per-unit'],
    [' 日 / 箇所 ', 'days-per-unit'],
    ['日/人', 'days-per-unit'],
    ['m³/日', 'per-crew'],
    [null, 'per-crew'],
  ])('unit %s is %s', (unit, kind) => {
    expect(rateUnitKind(unit)).toBe(kind);
  });

  it.each([
    // rate, quantity, output, crew-days, man-days
    ['per person with crew size 4', rate(1, 10, '㎡/日/人', { crew_size: 4 }), 200, 40, 5, 20],
    ['per person without crew size', rate(1, 10, '㎡/日/人'), 200, 10, 20, 20],
    ['days per unit without crew size', rate(1, 0.5, '日/基'), 6, 2, 3, null],
    ['days per unit with crew size 2', rate(1, 0.5, '日/基', { crew_size: 2 }), 6, 2, 3, 6],
    ['per crew with crew size 3', rate(1, 25, 'm/日', { crew_size: 3 }), 100, 25, 4, 12],
    ['an unusable rate', rate(1, 0, 'm/日', { crew_size: 3 }), 100, 0, null, null],
  ])('%s', (_, r, quantity, output, crewDays, manDays) => {
    expect(crewDailyOutput(r)).toBe(output);
    expect(crewDaysFor(quantity, r)).toBe(crewDays);
    expect(manDaysFor(quantity, r)).toBe(manDays);
  });

  it('gives no crew-days or man-days without a positive quantity', () => {
    expect(crewDaysFor(0, rate(1, 10, 'm/日'))).toBeNull();
    expect(manDaysFor(null, rate(1, 10, '㎡/日/人'))).toBeNull();
  });

  it('turns a rate into working days with crews', () => {
    expect(daysFromRate(101, rate(1, 10, 'm/日'), 2)).toBe(6);
    expect(daysFromRate(100, rate(1, 10, '㎡/日/人', { crew_size: 2 }))).toBe(5);
    expect(daysFromRate(6, rate(1, 0.5, '日/基'))).toBe(3);
  });

  it('writes the rate as a calculation', () => {
    expect(rateText(rate(1, 12.5, '㎡/日/人', { crew_size: 3 }))).toBe('12.5㎡/日/人 × 3人 ＝ 37.5㎡/日');
    expect(rateText(rate(1, 1.005, 'm³/日'))).toBe('1.01m³/日（1班で）');
    expect(rateText(rate(1, 8, '㎡/日/人'))).toBe('8㎡/日/人（1班の人数が無いので1人で計算）');
    expect(lacksCrewSize(rate(1, 8, '㎡/日/人'))).toBe(true);
    expect(lacksCrewSize(rate(1, 8, '㎡/日'))).toBe(false);
  });

  it.each([
    [2.04, '2'],
    [2.06, '2.1'],
    [3, '3'],
    [2.05, '2.1'],
    [0.15, '0.2'],
  ])('formatOneDecimal(%s) is %s', (n, text) => {
    expect(formatOneDecimal(n)).toBe(text);
  });

  it.each([
    [' 2.5 ', 2.5],
    ['', null],
    ['0', null],
    ['-1', null],
    ['abc', null],
    ['Infinity', null],
  ])('parsePositiveNumber(%j)', (text, value) => {
    expect(parsePositiveNumber(text)).toBe(value);
  });
});

describe('manpower', () => {
  // Monday 2 June to Friday 6 June, with Wednesday off: 4 days.
  const work = dated('w', '2025-06-02', '2025-06-06', { off_days: '["2025-06-04"]', workers_per_day: 3, section_id: 's1' });

  it('counts the working days of the span that are not off days, else every calendar day', () => {
    const cases: Array<[Task, string[]]> = [
      [work, ['2025-06-02', '2025-06-03', '2025-06-05', '2025-06-06']],
      [dated('x', '2025-06-06', '2025-06-09', { off_days: '["2025-06-06"]' }), ['2025-06-09']],
      [dated('x', '2025-06-07', '2025-06-08'), ['2025-06-07', '2025-06-08']],
      [dated('x', '2025-06-09', '2025-06-09', { off_days: '["2025-06-09"]' }), ['2025-06-09']],
      [dated('x', '2025-06-08', '2025-06-07'), []],
      [dated('x', 'no date', '2025-03-02'), []],
      [task('x'), []],
    ];
    for (const [t, days] of cases) {
      expect(manpowerDays(t, plainWeek)).toEqual(days);
      expect(manpowerDayCount(t, plainWeek)).toBe(days.length);
    }
  });

  it('counts the same days as a walk over the calendar, on random spans and off days in a Japanese calendar', () => {
    const rnd = mulberry32(11);
    const rules = weekdaysOnly();
    // The rule as written: each day of the span by its Date, off days as the stored texts.
    const reference = (t: Task): string[] => {
      if (!t.planned_start || !t.planned_end || t.planned_end < t.planned_start) return [];
      const off = parseOffDays(t);
      const all: string[] = [];
      for (let iso = t.planned_start; iso <= t.planned_end; iso = shiftIso(iso, 1)) all.push(iso);
      const working = all.filter((iso) => !isNonWorkingDay(parseIsoDate(iso), rules) && !off.has(iso));
      return working.length > 0 ? working : all;
    };
    for (let k = 0; k < 300; k++) {
      const start = shiftIso('2025-04-20', Math.floor(rnd() * 300));
      const end = shiftIso(start, Math.floor(rnd() * 20) - 2);
      // Off days inside and outside the span, on days off, twice, and texts that name no day.
      const off = Array.from({ length: Math.floor(rnd() * 6) }, () => shiftIso(start, Math.floor(rnd() * 24) - 2));
      if (rnd() < 0.3) off.push('2025-04-31', '2025-06-31', '2025-09-31', '2025-11-31', off[0] ?? start);
      const t = dated('x', start, end, { off_days: off.length > 0 ? JSON.stringify(off) : null });
      const days = reference(t);
      expect(manpowerDays(t, rules)).toEqual(days);
      expect(manpowerDayCount(t, rules)).toBe(days.length);
    }
  });

  it.each([
    ['a curing task without persons per day does not count', task('c', { step_type: 'curing', planned_start: '2025-06-02', planned_end: '2025-06-03' }), null, null],
    ['a curing task with persons per day counts by hand', task('c', { step_type: 'curing', planned_start: '2025-06-02', planned_end: '2025-06-03', workers_per_day: 2 }), null, 'manual'],
    ['a note never counts', task('n', { step_type: 'note', workers_per_day: 2 }), null, null],
    ['an undated work task is unknown', task('u'), null, 'unknown'],
    ['a work task without a basis is unknown', dated('w', '2025-06-02', '2025-06-03'), null, 'unknown'],
    ['a work task with quantity and a rate with crew size', dated('w', '2025-06-02', '2025-06-03', { quantity: 40 }), rate(1, 10, 'm/日', { crew_size: 2 }), 'rate'],
    ['a rate without crew size gives no man-days', dated('w', '2025-06-02', '2025-06-03', { quantity: 40 }), rate(1, 10, 'm/日'), 'unknown'],
  ])('%s', (_, t, r, source) => {
    const m = taskManpower(t, r, plainWeek);
    if (source === null || source === 'unknown') expect(m).toBe(source);
    else expect(m).toMatchObject({ source });
  });

  it('adds up persons per day in total and per section with peak, average and months', () => {
    const tasks = [
      work, // 3 a day on 2, 3, 5, 6 June
      dated('r', '2025-06-05', '2025-06-09', { quantity: 40, productivity_id: 7, section_id: 's2' }), // 8 man-days over 3 days
      dated('late', '2025-07-01', '2025-07-01', { workers_per_day: 6 }),
      dated('u', '2025-06-02', '2025-06-03'),
    ];
    const loading = computeManpower(tasks, new Map([[7, rate(7, 10, 'm/日', { crew_size: 2 })]]), plainWeek);
    expect(loading.startISO).toBe('2025-06-02');
    expect(loading.dayCount).toBe(30);
    expect(loading.total.slice(0, 8).map((v) => Math.round(v * 100) / 100)).toEqual([3, 3, 0, 5.67, 5.67, 0, 0, 2.67]);
    expect(loading.bySection.get('s2')?.slice(3, 8).map((v) => Math.round(v * 100) / 100)).toEqual([2.67, 2.67, 0, 0, 2.67]);
    expect(loading.peak).toEqual({ value: 6, iso: '2025-07-01' });
    expect(loading.totalManDays).toBeCloseTo(26);
    expect(loading.averageOnWorkingDays).toBeCloseTo(26 / 6);
    expect(loading.counts).toEqual({ manual: 2, rate: 1, unknown: 1 });
    expect(loading.unknown.map((t) => t.id)).toEqual(['u']);
    expect(monthlyManpower(loading).map((m) => ({ ...m, manDays: Math.round(m.manDays) }))).toEqual([
      { ym: '2025-06', manDays: 20, peak: loading.total[3] },
      { ym: '2025-07', manDays: 6, peak: 6 },
    ]);
  });

  it('takes the first of equal highest days as the peak and gives the empty loading without counted tasks', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03', { workers_per_day: 2 })];
    expect(computeManpower(tasks, new Map(), plainWeek).peak).toEqual({ value: 2, iso: '2025-06-02' });
    const empty = computeManpower([task('c', { step_type: 'curing' })], new Map(), plainWeek);
    expect(empty).toMatchObject({ startISO: null, dayCount: 0, total: [], peak: { value: 0, iso: null }, counts: { manual: 0, rate: 0, unknown: 0 } });
    expect(monthlyManpower(empty)).toEqual([]);
  });
});

describe('rate search', () => {
  const categories = [
    { id: 10, name: '内装工事' },
    { id: 20, name: '軽量鉄骨下地' },
  ] as WorkCategory[];
  const rates = [
    rate(5, 20, '㎡/日/人', { category_id: 10, condition: 'LGS 壁下地' }),
    rate(3, 15, '㎡/日/人', { category_id: 10, condition: '軽天 天井' }),
    rate(4, 30, '㎡/日/人', { category_id: 20 }),
    rate(9, 30, '㎡/日/人', { category_id: 99, condition: 'クロス貼り' }),
  ];

  it('expands a word to its synonym groups', () => {
    expect(expandWord('軽鉄下地')).toEqual(['軽鉄下地', '軽量鉄骨', '軽鉄', 'lgs', '軽天']);
    expect(expandWord('ボ')).toEqual(['ボ']);
  });

  it('finds rates through synonyms, best score first, ties by id', () => {
    const hits = searchRates('軽鉄下地', rates, categories);
    expect(hits.map((h) => h.rate.id)).toEqual([3, 4, 5]);
    expect(searchRates('軽鉄 壁', rates, categories).map((h) => h.rate.id)).toEqual([3, 4, 5]);
    expect(searchRates('軽鉄・壁下地', rates, categories).map((h) => h.rate.id)).toEqual([5, 3, 4]);
    expect(searchRates('壁紙', rates, categories)).toEqual([{ rate: rates[3], categoryName: '#99' }]);
    expect(searchRates('軽 下', rates, categories)).toEqual([]);
    expect(searchRates('軽鉄下地', rates, categories, 1).map((h) => h.rate.id)).toEqual([3]);
  });

  it('filters by every piece', () => {
    expect(matchesRateFilter('', rates[0], '内装工事')).toBe(true);
    expect(matchesRateFilter('lgs 内装', rates[0], '内装工事')).toBe(true);
    expect(matchesRateFilter('軽天 外装', rates[0], '内装工事')).toBe(false);
  });

  it('suggests distinct step names that contain the text with exact case', () => {
    const templates = [
      { step_name: 'LGS壁下地' },
      { step_name: '天井LGS' },
      { step_name: 'LGS壁下地' },
      { step_name: 'lgs補強' },
    ] as ProcedureTemplate[];
    expect(suggestStepNames(' LGS ', templates)).toEqual(['LGS壁下地', '天井LGS']);
    expect(suggestStepNames('LGS', templates, 1)).toEqual(['LGS壁下地']);
    expect(suggestStepNames('  ', templates)).toEqual([]);
  });
});
