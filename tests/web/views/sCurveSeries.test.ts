import { describe, expect, it } from 'vitest';
import type { ProgressEnvelopeResult } from '../../../web/schedule/analysisTypes';
import { computeProgressEnvelope } from '../../../web/schedule/progressEnvelope';
import { envelopeNote, envelopeWarnings, sCurveSeries, todayFigures } from '../../../web/views/sCurveSeries';
import { everyDay } from '../schedule/fixtures';
import { chain, dated, project, task } from './viewFixtures';

const tasks = [
  dated('a', '2025-04-01', '2025-04-10', { actual_start: '2025-04-01', actual_end: '2025-04-10', status: 'completed' }),
  dated('b', '2025-04-11', '2025-04-20'),
  task('n', { step_type: 'note', planned_start: '2025-03-01', planned_end: '2025-03-02' }),
];

function envelope(fields: Partial<ProgressEnvelopeResult> = {}): ProgressEnvelopeResult {
  const result = computeProgressEnvelope({ project: project({ planned_end: '2025-04-30' }), tasks, dependencies: chain('a', 'b'), rules: everyDay, todayISO: '2025-04-15' });
  if (!result.ok) throw new Error('fixture envelope failed');
  return { ...result.result, ...fields };
}

describe('sCurveSeries', () => {
  it('without an envelope covers the plain range and reads the values at today', () => {
    const s = sCurveSeries(project(), tasks.slice(0, 2), null, '2025-04-10');
    expect(s).toMatchObject({ startDate: '2025-04-01', endDate: '2025-04-20', dayCount: 20, total: 2, early: null, late: null });
    expect(s.plannedToday).toBeCloseTo(0.5);
    expect(s.actualToday).toBeCloseTo(0.5);
  });

  it('counts note rows out of the total and gives 0 before the range', () => {
    const s = sCurveSeries(project({ start_date: '2025-04-01' }), tasks, null, '2025-01-01');
    expect([s.total, s.plannedToday, s.actualToday]).toEqual([2, 0, 0]);
  });

  it('takes range and curves from an envelope result', () => {
    const r = envelope();
    const s = sCurveSeries(project(), tasks, r, '2025-04-15');
    expect(s.startDate).toBe(r.startDate);
    expect(s.dayCount).toBe(r.dayCount);
    expect(s.endDate).toBe('2025-04-30');
    expect([s.early, s.late]).toEqual([r.early, r.late]);
  });
});

describe('envelopeWarnings', () => {
  it.each([
    ['cycle', '作業どうしの矢印が輪になっているため'],
    ['no-tasks', '日付のある作業が無いため'],
  ] as const)('a failed envelope (%s) gives one bad warning', (reason, start) => {
    const list = envelopeWarnings({ ok: false, reason }, 3);
    expect(list).toHaveLength(1);
    expect(list[0].tone).toBe('bad');
    expect(list[0].text.startsWith(start)).toBe(true);
  });

  it('lists the warnings in order with their figures', () => {
    const r = envelope({ fsEdgeCount: 0, noPredecessorCount: 2, datedCount: 2, deadlineSource: 'plan', planOverrunDays: 4 });
    expect(envelopeWarnings({ ok: true, result: r }, 3)).toEqual([
      { tone: 'warn', text: '矢印（先行作業）が少ないため、帯が工期いっぱいに広がっています（先行の無い作業 2/2 件・FS の矢印 0 本）。帯の幅は余裕の大きさではありません。' },
      { tone: 'warn', text: '竣工予定日が未設定のため、最遅は計画の最終日を基準にしています。' },
      { tone: 'bad', text: '計画の最終日が竣工予定日を 4 日（暦日）超えています＝計画の累計が帯の下に出ます。' },
      { tone: 'bad', text: '実施が最遅を下回った日が 3 日あります＝このままでは竣工に響く遅れです。' },
    ]);
  });

  it('gives none for a sound band, and the note names the deadline', () => {
    const r = envelope();
    expect(envelopeWarnings({ ok: true, result: r }, 0)).toEqual([]);
    expect(envelopeNote(r)).toBe('最遅の基準 2025/04/30（竣工予定日）。計画は帯の中に入ります。実施が帯の下へ出たら竣工に響く遅れです。');
  });
});

describe('todayFigures', () => {
  it.each([
    [0.504, 0.502, '50%', '50%', '0%', true],
    [0.3, 0.456, '30%', '46%', '16%', false],
    [0.5, 0.25, '50%', '25%', '-25%', true],
  ])('planned %d and actual %d', (plannedToday, actualToday, planned, actual, diff, behind) => {
    expect(todayFigures({ plannedToday, actualToday })).toEqual({ planned, actual, diff, behind });
  });
});
