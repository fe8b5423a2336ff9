import { describe, expect, it } from 'vitest';
import { chartRange, progressAtToday, progressCurves } from '../../../web/schedule/progressCurves';
import { computeProgressEnvelope, countDaysBelowLate, isEnvelopeUninformative } from '../../../web/schedule/progressEnvelope';
import { isoDiff } from '../../../web/rules';
import { drawSmoothCurve } from '../../../web/schedule/smoothCurve';
import type { ProgressEnvelopeResult } from '../../../web/schedule/analysisTypes';
import type { Project } from '../../../web/data/types';
import { chain, dated, link, plainWeek, task } from './fixtures';
import { projectRecord } from '../../support/projectRecord';

const round = (curve: number[]) => curve.map((v) => Math.round(v * 1000) / 1000);

const project = (fields: Partial<Project> = {}) => projectRecord({ start_date: '2025-03-03', ...fields });

describe('progressCurves', () => {
  it('spreads a task evenly over its calendar days and stays at 1 after it', () => {
    const { planned, actual } = progressCurves([dated('a', '2025-06-01', '2025-06-10')], '2025-05-30', 14, '2025-05-01');
    expect(round(planned)).toEqual([0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1, 1]);
    expect(actual.every((v) => v === 0)).toBe(true);
  });

  it('counts only the days of a span inside the range', () => {
    const { planned } = progressCurves([dated('a', '2025-06-01', '2025-06-10')], '2025-06-06', 5);
    expect(round(planned)).toEqual([0.1, 0.2, 0.3, 0.4, 0.5]);
  });

  it('spreads weight × progress over the actual span up to today', () => {
    const tasks = [
      dated('a', '2025-06-01', '2025-06-10', { actual_start: '2025-06-01', progress: 0.5, status: 'active' }),
      dated('b', '2025-06-01', '2025-06-10'),
    ];
    const { actual } = progressCurves(tasks, '2025-06-01', 6, '2025-06-04');
    // Weight 0.5 × progress 0.5 over 1–4 June.
    expect(round(actual)).toEqual([0.063, 0.125, 0.188, 0.25, 0.25, 0.25]);
  });

  it('gives zero curves without tasks or days', () => {
    expect(progressCurves([], '2025-06-01', 3)).toEqual({ planned: [0, 0, 0], actual: [0, 0, 0] });
    expect(progressCurves([dated('a', '2025-06-01', '2025-06-02')], '2025-06-01', 0)).toEqual({ planned: [], actual: [] });
  });

  it('reads the values at today, the last values after the range and zero before it', () => {
    const tasks = [dated('a', '2025-06-01', '2025-06-04'), task('n', { step_type: 'note' })];
    const curves = progressCurves(tasks, '2025-06-01', 4, '2025-05-01');
    expect(progressAtToday(curves, tasks, '2025-06-01', '2025-06-02')).toMatchObject({ todayIndex: 1, inRange: true, planned: 0.5, workCount: 1 });
    expect(progressAtToday(curves, tasks, '2025-06-01', '2025-06-07')).toMatchObject({ todayIndex: 6, inRange: false, planned: 1, diff: -1 });
    expect(progressAtToday(curves, tasks, '2025-06-01', '2025-05-30')).toMatchObject({ todayIndex: -2, inRange: false, planned: 0, actual: 0 });
  });

  it('chartRange runs from the earlier start to the latest end, at least two days', () => {
    const p = project({ start_date: '2025-06-05', planned_end: '2025-09-30' });
    expect(chartRange(p, [dated('a', '2025-06-01', '2025-06-20')])).toEqual({ startDate: '2025-06-01', endDate: '2025-06-20', dayCount: 20 });
    expect(chartRange(p, [])).toEqual({ startDate: '2025-06-05', endDate: '2025-09-30', dayCount: 118 });
    expect(chartRange(project({ start_date: '2025-06-05' }), [])).toMatchObject({ dayCount: 2 });
  });
});

describe('drawSmoothCurve', () => {
  function record(points: { x: number; y: number }[]) {
    const calls: (string | number)[][] = [];
    drawSmoothCurve(
      {
        moveTo: (x, y) => calls.push(['M', x, y]),
        lineTo: (x, y) => calls.push(['L', x, y]),
        bezierCurveTo: (a, b, c, d, x, y) => calls.push(['C', a, b, c, d, x, y]),
      },
      points,
    );
    return calls;
  }

  it('moves, draws a line, or Bézier segments by the number of points', () => {
    expect(record([])).toEqual([]);
    expect(record([{ x: 1, y: 2 }])).toEqual([['M', 1, 2]]);
    expect(record([{ x: 0, y: 0 }, { x: 3, y: 3 }])).toEqual([['M', 0, 0], ['L', 3, 3]]);
  });

  it('draws flat runs flat and never overshoots a step', () => {
    const calls = record([{ x: 0, y: 0 }, { x: 3, y: 0 }, { x: 6, y: 1 }, { x: 9, y: 1 }, { x: 9, y: 2 }]);
    expect(calls[1]).toEqual(['C', 1, 0, 2, 0, 3, 0]);
    const ys = calls.slice(1, 4).flatMap((c) => [c[2], c[4], c[6]] as number[]);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(0);
    expect(Math.max(...ys)).toBeLessThanOrEqual(1);
    expect(calls[3]).toEqual(['C', 7, 1, 8, 1, 9, 1]);
    expect(calls[4]).toEqual(['L', 9, 2]);
  });

  it('stays within each segment where steep and shallow secants meet (tangents scaled down)', () => {
    const points = [{ x: 0, y: 0 }, { x: 1, y: 0.1 }, { x: 2, y: 5 }, { x: 3, y: 5.1 }, { x: 4, y: 9 }];
    const calls = record(points);
    expect(calls).toHaveLength(points.length);
    calls.slice(1).forEach((c, i) => {
      const [y0, y1] = [points[i].y, points[i + 1].y];
      const [c1, c2] = [c[2] as number, c[4] as number];
      for (let k = 0; k <= 50; k++) {
        const t = k / 50;
        const u = 1 - t;
        const y = u * u * u * y0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * y1;
        expect(y).toBeGreaterThanOrEqual(y0 - 1e-9);
        expect(y).toBeLessThanOrEqual(y1 + 1e-9);
      }
    });
  });
});

describe('computeProgressEnvelope', () => {
  it('places the early spans from the project start and the late ones back from the deadline', () => {
    const tasks = [dated('a', '2025-06-09', '2025-06-11'), dated('b', '2025-06-12', '2025-06-13'), dated('c', '2025-06-09', '2025-06-09')];
    const env = computeProgressEnvelope({ project: project({ start_date: '2025-06-02', planned_end: '2025-06-20' }), tasks, dependencies: chain('a', 'b'), rules: plainWeek, todayISO: '2025-06-01' });
    if (!env.ok) throw new Error('envelope expected');
    const r = env.result;
    expect(Object.fromEntries(r.earlySpans)).toEqual({
      a: { start: '2025-06-02', end: '2025-06-04' },
      c: { start: '2025-06-02', end: '2025-06-02' },
      b: { start: '2025-06-05', end: '2025-06-06' },
    });
    expect(Object.fromEntries(r.lateSpans)).toEqual({
      a: { start: '2025-06-16', end: '2025-06-18' },
      c: { start: '2025-06-20', end: '2025-06-20' },
      b: { start: '2025-06-19', end: '2025-06-20' },
    });
    expect(r).toMatchObject({ startDate: '2025-06-02', dayCount: 19, deadlineSource: 'contract', planOverrunDays: 0, fsEdgeCount: 1, noPredecessorCount: 2, datedCount: 3 });
    expect(r.early[r.dayCount - 1]).toBeCloseTo(1);
    expect(r.late[13]).toBe(0); // nothing late before 16 June
  });

  it('takes the latest planned end as deadline without a contract end', () => {
    const env = computeProgressEnvelope({ project: project(), tasks: [dated('a', '2025-03-03', '2025-03-07')], dependencies: [], rules: plainWeek });
    expect(env.ok && env.result).toMatchObject({ deadlineISO: '2025-03-07', deadlineSource: 'plan', planOverrunDays: 0 });
  });

  it('reports the overrun of the plan past the contract end and ends the late curve by the contract end', () => {
    const tasks = [dated('a', '2025-03-03', '2025-03-20'), dated('b', '2025-03-21', '2025-04-10')];
    const env = computeProgressEnvelope({ project: project({ planned_end: '2025-03-31' }), tasks, dependencies: chain('a', 'b'), rules: plainWeek });
    if (!env.ok) throw new Error('envelope expected');
    expect(env.result.planOverrunDays).toBe(10);
    // The late spans begin before the project start, so the range does too.
    expect(env.result.startDate < '2025-03-03').toBe(true);
    const march31 = isoDiff(env.result.startDate, '2025-03-31');
    expect(env.result.late[march31]).toBeCloseTo(1);
    expect(env.result.late[march31 - 1]).toBeLessThan(1);
    expect(env.result.planned[march31]).toBeLessThan(1);
  });

  it('refuses no dated tasks and loops', () => {
    expect(computeProgressEnvelope({ project: project(), tasks: [task('u'), task('n', { step_type: 'note', planned_start: '2025-03-03', planned_end: '2025-03-04' })], dependencies: [], rules: plainWeek })).toEqual({ ok: false, reason: 'no-tasks' });
    const tasks = [dated('a', '2025-03-03', '2025-03-04'), dated('b', '2025-03-05', '2025-03-06')];
    expect(computeProgressEnvelope({ project: project(), tasks, dependencies: [link('a', 'b'), link('b', 'a')], rules: plainWeek })).toEqual({ ok: false, reason: 'cycle' });
  });

  it.each([
    ['three unlinked tasks', 3, 0, 3, true],
    ['a single task', 1, 0, 1, false],
    ['a chain of three', 3, 2, 1, false],
    ['more than half without predecessor', 5, 2, 3, true],
  ])('is uninformative: %s', (_, datedCount, fsEdgeCount, noPredecessorCount, expected) => {
    expect(isEnvelopeUninformative({ datedCount, fsEdgeCount, noPredecessorCount } as ProgressEnvelopeResult)).toBe(expected);
  });

  it('counts the days up to today where actual lies below late, with a tolerance', () => {
    const result = {
      startDate: '2025-06-01',
      dayCount: 4,
      actual: [0, 0.1, 0.3 - 5e-10, 0.3],
      late: [0, 0.2, 0.3, 0.5],
    } as ProgressEnvelopeResult;
    expect(countDaysBelowLate(result, '2025-06-10')).toBe(2);
    expect(countDaysBelowLate(result, '2025-06-02')).toBe(1);
    expect(countDaysBelowLate(result, '2025-05-31')).toBe(0);
  });
});
