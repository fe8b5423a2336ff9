import { describe, expect, it } from 'vitest';
import type { SiteDayRecord } from '../../../web/data/types';
import type { ClosureDay } from '../../../web/schedule/analysisTypes';
import {
  calendarCells,
  dayTooltip,
  groupDaysByMonth,
  nextKindFor,
  uncoveredNote,
  yearEndPending,
} from '../../../web/views/closureDays';

const day = (iso: string, fields: Partial<ClosureDay> = {}): ClosureDay => ({
  iso, inTarget: true, planClosed: false, closed: false, weekend: false, past: false, kind: null, note: null, ...fields,
});
const rec = (date: string, kind: SiteDayRecord['kind']): SiteDayRecord => ({ project_id: 'p', date, kind, note: null, updated_at: '' });

describe('closure tab shaping', () => {
  it.each([
    ['rain', 'rain', null],
    ['closed', 'rain', 'closed'],
    ['clear', null, null],
    ['clear', 'worked', null],
    ['excluded', null, 'excluded'],
  ] as const)('selected %s on a day recorded %s stores %s', (selected, recorded, want) => {
    expect(nextKindFor(selected, recorded)).toBe(want);
  });

  it('offers only the year-end days not yet excluded', () => {
    const yearEnd = ['2025-12-29', '2025-12-30', '2025-12-31'];
    expect(yearEndPending(yearEnd, [rec('2025-12-29', 'excluded'), rec('2025-12-30', 'rain')])).toEqual([
      '2025-12-30',
      '2025-12-31',
    ]);
    expect(yearEndPending(yearEnd, yearEnd.map((d) => rec(d, 'excluded')))).toEqual([]);
  });

  it('starts weeks on Monday and leaves days outside the period without a day', () => {
    // 2025-04-01 is a Tuesday; the period starts on the 3rd.
    const cells = calendarCells('2025-04', [day('2025-04-03'), day('2025-04-30')]);
    expect(cells.leading).toBe(1);
    expect(cells.dates).toHaveLength(30);
    expect(cells.dates[0].day).toBeNull();
    expect(cells.dates[2].day?.iso).toBe('2025-04-03');
    expect(calendarCells('2025-06', []).leading).toBe(6); // a Sunday
    expect(calendarCells('2024-02', []).dates).toHaveLength(29);
  });

  it('groups days by month in date order', () => {
    const months = groupDaysByMonth([day('2025-05-01'), day('2025-04-30'), day('2025-04-29')]);
    expect(months.map((m) => [m.ym, m.days.map((d) => d.iso)])).toEqual([
      ['2025-04', ['2025-04-29', '2025-04-30']],
      ['2025-05', ['2025-05-01']],
    ]);
  });

  it('describes a day in its tooltip', () => {
    expect(dayTooltip(day('2025-04-07', { kind: 'rain', closed: true, past: true }))).toBe(
      '2025/04/07 予定：稼働 記録：雨・雪などで閉所 → 閉所 （実績）',
    );
    expect(dayTooltip(day('2025-04-06', { planClosed: true, closed: true }))).toBe('2025/04/06 予定：休み → 閉所 （予定）');
  });

  it('lists at most six uncovered weekend days', () => {
    const dates = ['2025-04-05', '2025-04-06', '2025-04-12', '2025-04-13', '2025-04-19', '2025-04-20', '2025-04-26'];
    expect(uncoveredNote(dates)).toBe(
      '（2025/04/05・2025/04/06・2025/04/12・2025/04/13・2025/04/19・2025/04/20 ほか。同じ週（月〜日）に代替休日を記録すると埋まります）',
    );
    expect(uncoveredNote(dates.slice(0, 1))).toBe('（2025/04/05。同じ週（月〜日）に代替休日を記録すると埋まります）');
  });
});
