import { describe, expect, it } from 'vitest';
import {
  closureJudge,
  closurePeriod,
  closuresPer4Weeks,
  computeClosureStats,
  formatClosureRate,
  listClosureDays,
  meetsClosureTarget,
  yearEndDays,
} from '../../../web/schedule/closure';
import type { ClosurePeriod } from '../../../web/schedule/analysisTypes';
import type { SiteDayKind, SiteDayRecord } from '../../../web/data/types';
import { dated, plainWeek, task } from './fixtures';

function record(date: string, kind: SiteDayKind, note: string | null = null): SiteDayRecord {
  return { project_id: 'p', date, kind, note, updated_at: '2025-01-01T00:00:00.000Z' };
}

const period = (startISO: string, endISO: string): ClosurePeriod => ({ startISO, endISO, endSource: 'contract' });

describe('closure figures', () => {
  it.each([
    [8, 28, true, '28.5%', 8],
    [7, 25, false, '28.0%', 7],
    [1, 3, true, '33.3%', 9],
    [2, 3, true, '66.6%', 18],
    [7, 30, false, '23.3%', 6],
    [3, 0, false, '—', null],
  ])('%i closed of %i target days', (closed, target, meets, rate, per4Weeks) => {
    expect(meetsClosureTarget(closed, target)).toBe(meets);
    expect(formatClosureRate(closed, target)).toBe(rate);
    expect(closuresPer4Weeks(closed, target)).toBe(per4Weeks);
  });

  it.each([
    [9, 31, 9, 'ok'],
    [8, 30, 8, 'ok_weekends'],
    [7, 30, 8, 'ng'],
    [9, 31, 10, 'ok'],
    [5, 20, 6, 'ng'], // the weekend days themselves meet the target, so no allowance
    [0, 0, 0, 'none'],
  ])('closureJudge(%i, %i, %i) is %s', (closed, target, weekends, judge) => {
    expect(closureJudge(closed, target, weekends)).toBe(judge);
  });

  it.each([
    ['actual end first', { start_date: '2025-04-01', planned_end: '2025-06-30', actual_end: '2025-07-10' }, { endISO: '2025-07-10', endSource: 'actual' }],
    ['contract end', { start_date: '2025-04-01', planned_end: '2025-06-30', actual_end: null }, { endISO: '2025-06-30', endSource: 'contract' }],
    ['last task end, notes left out', { start_date: '2025-04-01', planned_end: null, actual_end: null }, { endISO: '2025-05-20', endSource: 'plan' }],
    ['end before start', { start_date: '2025-08-01', planned_end: '2025-06-30', actual_end: null }, null],
    ['no start', { start_date: '', planned_end: '2025-06-30', actual_end: null }, null],
  ])('closurePeriod: %s', (_, project, expected) => {
    const tasks = [dated('a', '2025-04-01', '2025-05-20'), task('n', { step_type: 'note', planned_start: '2025-04-01', planned_end: '2025-09-01' })];
    const result = closurePeriod(project, tasks);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toMatchObject(expected);
  });

  it.each([
    ['15 December to 10 January', '2024-12-15', '2025-01-10', ['2024-12-29', '2024-12-30', '2024-12-31', '2025-01-01', '2025-01-02', '2025-01-03']],
    ['2 January to 31 March', '2025-01-02', '2025-03-31', ['2025-01-02', '2025-01-03']],
    ['a summer', '2025-06-01', '2025-08-31', []],
  ])('yearEndDays: %s', (_, start, end, days) => {
    expect(yearEndDays(period(start, end))).toEqual(days);
  });
});

describe('computeClosureStats', () => {
  // April 2025: 30 days, 8 weekend days; May 2025: 31 days, 9 weekend days (no holidays here).
  const aprilMay = period('2025-04-01', '2025-05-31');

  it('judges months with the weekend allowance and the whole period without it', () => {
    const stats = computeClosureStats(aprilMay, plainWeek, [], '2025-04-15');
    const [april, may] = stats.months;
    expect(april).toMatchObject({ ym: '2025-04', firstISO: '2025-04-01', lastISO: '2025-04-30', targetDays: 30, weekendDays: 8, closed: 8, judge: 'ok_weekends', status: 'current', pastDays: 15, closedPast: 4 });
    expect(may).toMatchObject({ targetDays: 31, weekendDays: 9, closed: 9, judge: 'ok', status: 'future' });
    // 17 of 61 days: 17000 < 17385.
    expect(stats.total).toEqual({ targetDays: 61, planClosed: 17, closed: 17, judge: 'ng', planJudge: 'ng' });
    expect(stats.monthly).toEqual({ ok: true, planOk: true, ngMonths: [], planNgMonths: [] });
    expect(stats.weekends).toMatchObject({ weekendDays: 17, uncoveredDates: [], ok: true });
  });

  it('applies site-day records and counts only those that change a day', () => {
    const records = [
      record('2025-04-08', 'rain'), // weekday → closed
      record('2025-04-06', 'rain'), // Sunday, closed anyway → not counted
      record('2025-04-12', 'worked'), // Saturday worked
      record('2025-04-15', 'excluded'),
      record('2025-04-16', 'closed'),
      record('2025-04-17', 'substitute', '振替'),
      record('2025-04-18', 'worked'), // weekday worked anyway → not counted
    ];
    const stats = computeClosureStats(period('2025-04-01', '2025-04-30'), plainWeek, records, '2025-05-01');
    expect(stats.months[0]).toMatchObject({
      targetDays: 29,
      excludedDays: 1,
      planClosed: 8,
      closed: 10,
      rainDays: 1,
      otherClosedDays: 2,
      workedDays: 1,
      weekendDays: 8,
      judge: 'ok',
      planJudge: 'ok_weekends',
      status: 'past',
    });
    expect(stats.counts).toEqual({ rain: 1, closed: 1, substitute: 1, worked: 1, excluded: 1 });
    const days = listClosureDays(period('2025-04-17', '2025-04-17'), plainWeek, records, '2025-04-17');
    expect(days).toEqual([{ iso: '2025-04-17', inTarget: true, planClosed: false, closed: true, weekend: false, past: true, kind: 'substitute', note: '振替' }]);
  });

  it('covers a worked weekend day only with a substitute in the same week', () => {
    const records = [
      record('2025-06-14', 'worked'), // Saturday
      record('2025-06-15', 'worked'), // Sunday
      record('2025-06-10', 'substitute'), // same week (Monday 9 – Sunday 15)
      record('2025-06-21', 'worked'), // Saturday of the next week
      record('2025-06-17', 'substitute'), // that week's Tuesday covers the 21st only
      record('2025-06-28', 'worked'),
      record('2025-07-01', 'substitute'), // the week after: covers nothing of 28 June
      record('2025-06-29', 'excluded'), // an excluded Sunday is no weekend day
    ];
    const stats = computeClosureStats(period('2025-06-01', '2025-06-30'), plainWeek, records, '2025-06-01');
    expect(stats.weekends).toEqual({
      weekendDays: 8,
      workedWeekendDates: ['2025-06-14', '2025-06-15', '2025-06-21', '2025-06-28'],
      uncoveredDates: ['2025-06-15', '2025-06-28'],
      ok: false,
    });
  });

  it('lists failing months and passes none without target days', () => {
    const sixDayWeek = { ...plainWeek, saturdayWork: true };
    const stats = computeClosureStats(aprilMay, sixDayWeek, [], '2025-04-01');
    expect(stats.monthly).toEqual({ ok: false, planOk: false, ngMonths: ['2025-04', '2025-05'], planNgMonths: ['2025-04', '2025-05'] });
    const allExcluded = computeClosureStats(period('2025-04-01', '2025-04-01'), plainWeek, [record('2025-04-01', 'excluded')], '2025-04-01');
    expect(allExcluded.months[0].judge).toBe('none');
    expect(allExcluded.monthly.ok).toBe(false);
    expect(allExcluded.total.judge).toBe('none');
    expect(allExcluded.weekends.ok).toBe(false);
  });
});
