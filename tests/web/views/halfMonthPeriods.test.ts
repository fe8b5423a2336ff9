import { describe, expect, it } from 'vitest';
import { actualProgressSpan, addDays, diffDays, parseIsoDate, shiftIso, taskWeights } from '../../../web/rules';
import {
  barPercent,
  currentPeriodIndex,
  diffCell,
  halfMonthPeriods,
  periodIndexOf,
  periodHeading,
  periodValueText,
} from '../../../web/views/halfMonthPeriods';
import { dated, project, task } from './viewFixtures';

const day = parseIsoDate;
const TODAY = day('2025-05-10');

describe('halfMonthPeriods', () => {
  it('splits every month from the start month to the end into 上 and 下', () => {
    const periods = halfMonthPeriods(project({ start_date: '2025-01-20', planned_end: '2025-03-01' }), [], TODAY);
    expect(periods.map((p) => p.key)).toEqual([
      '2025/01-上', '2025/01-下', '2025/02-上', '2025/02-下', '2025/03-上', '2025/03-下',
    ]);
    const feb = periods[3];
    expect([feb.startDate, feb.endDate]).toEqual([day('2025-02-16'), day('2025-02-28')]);
    expect(periods.every((p) => p.plannedPct === 0 && p.actualCumulative === 0)).toBe(true);
  });

  it('starts at an earlier task and ends at the last task without a planned end', () => {
    const periods = halfMonthPeriods(project({ start_date: '2025-04-01' }), [dated('a', '2025-03-20', '2025-05-02')], TODAY);
    expect(periods[0].key).toBe('2025/03-上');
    expect(periods[periods.length - 1].key).toBe('2025/05-下');
  });

  it('spreads a task evenly over the calendar days of its span', () => {
    // a weighs 10 of 50 days: 0.2, half of it before the 16th.
    const tasks = [dated('a', '2025-05-11', '2025-05-20'), dated('b', '2025-05-01', '2025-06-09')];
    const periods = halfMonthPeriods(project({ start_date: '2025-05-01', planned_end: '2025-06-30' }), tasks, TODAY);
    const b = 0.8 / 40;
    expect(periods[0].plannedPct).toBeCloseTo(0.1 + 15 * b);
    expect(periods[1].plannedPct).toBeCloseTo(0.1 + 16 * b);
    expect(periods[2].plannedPct).toBeCloseTo(9 * b);
    expect(periods[3].plannedCumulative).toBeCloseTo(1);
  });

  it('drops the share of days after the last period', () => {
    const tasks = [dated('a', '2025-04-21', '2025-05-20')];
    const periods = halfMonthPeriods(project({ start_date: '2025-04-01', planned_end: '2025-04-30' }), tasks, TODAY);
    expect(periods.map((p) => p.key)).toEqual(['2025/04-上', '2025/04-下']);
    expect(periods[1].plannedCumulative).toBeCloseTo(10 / 30);
  });

  it('spreads weight × progress over the actual span and caps the running totals at 1', () => {
    const tasks = [
      dated('a', '2025-04-01', '2025-04-10', { actual_start: '2025-04-14', actual_end: '2025-04-17', status: 'completed' }),
      // A note with dates weighs nothing.
      dated('n', '2025-04-01', '2025-04-30', { step_type: 'note', status: 'completed' }),
    ];
    const periods = halfMonthPeriods(project({ start_date: '2025-04-01', planned_end: '2025-04-30' }), tasks, TODAY);
    expect(periods.map((p) => p.actualPct)).toEqual([0.5, 0.5]);
    expect(periods[1].plannedCumulative).toBeCloseTo(1);
  });

  it('never lets a running total pass 100 %', () => {
    const tasks = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((id, i) =>
      dated(id, `2025-04-0${i + 1}`, `2025-05-${10 + 3 * i}`, { actual_start: `2025-04-0${i + 1}`, actual_end: `2025-04-${11 + i}`, status: 'completed' }),
    );
    const periods = halfMonthPeriods(project({ start_date: '2025-04-01', planned_end: '2025-05-31' }), tasks, TODAY);
    for (const p of periods) {
      expect(p.plannedCumulative).toBeLessThanOrEqual(1);
      expect(p.actualCumulative).toBeLessThanOrEqual(1);
    }
    expect(periods[periods.length - 1].plannedCumulative).toBeCloseTo(1);
  });

  it('counts the actual side of work under way up to today', () => {
    const tasks = [dated('a', '2025-05-01', '2025-05-20', { actual_start: '2025-05-01', progress: 0.5, status: 'active' })];
    const periods = halfMonthPeriods(project({ start_date: '2025-05-01', planned_end: '2025-05-31' }), tasks, TODAY);
    expect(periods[0].actualPct).toBeCloseTo(0.5);
    expect(periods[1].actualPct).toBe(0);
  });
  it('matches a day-by-day spread of random planned and actual spans, inside and beyond the periods', () => {
    let seed = 7;
    const next = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    const tasks = Array.from({ length: 60 }, (_, i) => {
      const start = shiftIso('2025-03-20', next(120));
      const end = shiftIso(start, next(70) - 5);
      const actualStart = shiftIso(start, next(20) - 10);
      return dated('t' + i, start, end < start ? start : end, {
        actual_start: actualStart,
        actual_end: next(2) ? shiftIso(actualStart, next(40) - 3) : null,
        status: next(2) ? 'completed' : 'active',
        progress: next(10) / 10,
      });
    });
    const periods = halfMonthPeriods(project({ start_date: '2025-04-01', planned_end: '2025-06-30' }), tasks, TODAY);
    // The plain reference: each day's share goes to the period holding that day.
    const planned = periods.map(() => 0);
    const actual = periods.map(() => 0);
    const spread = (into: number[], amount: number, start: Date, end: Date) => {
      const n = Math.max(diffDays(start, end, true), 1);
      if (!(amount > 0)) return;
      for (let i = 0; i < n; i++) {
        const k = periodIndexOf(periods, addDays(start, i));
        if (k >= 0) into[k] += amount / n;
      }
    };
    const weights = taskWeights(tasks);
    for (const t of tasks) {
      spread(planned, weights.get(t.id) ?? 0, day(t.planned_start!), day(t.planned_end!));
      const span = actualProgressSpan(t, TODAY);
      if (span) spread(actual, (weights.get(t.id) ?? 0) * span.progress, span.start, span.end);
    }
    periods.forEach((p, k) => {
      expect(p.plannedPct).toBeCloseTo(planned[k], 12);
      expect(p.actualPct).toBeCloseTo(actual[k], 12);
    });
  });
});

describe('half-month table cells', () => {
  const periods = halfMonthPeriods(project({ start_date: '2025-01-01', planned_end: '2025-02-28' }), [task('x')], TODAY);

  it.each([
    ['2025-01-15', 0],
    ['2025-01-16', 1],
    ['2025-01-31', 1],
    ['2025-02-28', 3],
    ['2025-03-01', -1],
  ])('on %s the current period is %i', (today, index) => {
    expect(currentPeriodIndex(periods, new Date(day(today).getTime() + 15 * 3600_000))).toBe(index);
  });

  it('labels the year-month where the month changes and the month number otherwise', () => {
    expect(periods.map((_, i) => periodHeading(periods, i))).toEqual(['2025/01', '1月', '2025/02', '2月']);
  });

  it.each([
    [0, null],
    [-0.01, null],
    [0.1234, '12.3%'],
  ])('period value %d shows %s', (value, text) => {
    expect(periodValueText(value)).toBe(text);
  });

  it.each([
    [0.5, 0.3, '-20.0%', 'behind'],
    [0.3, 0.5, '+20.0%', 'ahead'],
    [0.5, 0.496, '-0.4%', 'even'],
    [0.5, 0.5, '0.0%', 'even'],
    [0.3, 0.3 - 1e-12, '0.0%', 'even'],
  ] as const)('difference of planned %d and actual %d is %s', (plannedCumulative, actualCumulative, text, tone) => {
    expect(diffCell({ plannedCumulative, actualCumulative })).toEqual({ text, tone });
  });

  it('keeps the cumulative bar within the cell', () => {
    expect([barPercent(0.42), barPercent(1.2)]).toEqual([42, 100]);
  });
});
