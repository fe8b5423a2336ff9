// The data the S-curve view shows: the curves over their day range, the values at today, the
// envelope's warnings and the footer figures. Pure; the view and the drawing read these.

import type { Task, Project } from '../data/types';
import type { Curve, ProgressEnvelope, ProgressEnvelopeResult } from '../schedule/analysisTypes';
import { chartRange, progressAtToday, progressCurves } from '../schedule/progressCurves';
import { isEnvelopeUninformative } from '../schedule/progressEnvelope';
import { shiftIso } from '../rules';

export interface SCurveSeries {
  startDate: string;
  endDate: string;
  dayCount: number;
  planned: Curve;
  actual: Curve;
  /** Construction tasks (no note rows). */
  total: number;
  plannedToday: number;
  actualToday: number;
  early: Curve | null;
  late: Curve | null;
}

export function sCurveSeries(
  project: Project,
  tasks: readonly Task[],
  envelope: ProgressEnvelopeResult | null,
  today: string,
): SCurveSeries {
  let startDate: string;
  let endDate: string;
  let dayCount: number;
  let planned: Curve;
  let actual: Curve;
  if (envelope) {
    ({ startDate, dayCount, planned, actual } = envelope);
    endDate = shiftIso(startDate, dayCount - 1);
  } else {
    ({ startDate, endDate, dayCount } = chartRange(project, tasks));
    ({ planned, actual } = progressCurves(tasks, startDate, dayCount, today));
  }
  const at = progressAtToday({ planned, actual }, tasks, startDate, today);
  return {
    startDate,
    endDate,
    dayCount,
    planned,
    actual,
    total: at.workCount,
    plannedToday: at.planned,
    actualToday: at.actual,
    early: envelope ? envelope.early : null,
    late: envelope ? envelope.late : null,
  };
}

export type WarningTone = 'bad' | 'warn';

export interface EnvelopeWarning {
  tone: WarningTone;
  text: string;
}

/** What the envelope tells the user, in the order it matters. */
export function envelopeWarnings(envelope: ProgressEnvelope, daysBelowLate: number): EnvelopeWarning[] {
  if (!envelope.ok) {
    return [
      {
        tone: 'bad',
        text:
          envelope.reason === 'cycle'
            ? '作業どうしの矢印が輪になっているため、出来高の帯は描けません（依存関係を見直してください）。'
            : '日付のある作業が無いため、出来高の帯は描けません。',
      },
    ];
  }
  const r = envelope.result;
  const list: EnvelopeWarning[] = [];
  if (isEnvelopeUninformative(r)) {
    list.push({
      tone: 'warn',
      text:
        '矢印（先行作業）が少ないため、帯が工期いっぱいに広がっています（先行の無い作業 ' +
        r.noPredecessorCount +
        '/' +
        r.datedCount +
        ' 件・FS の矢印 ' +
        r.fsEdgeCount +
        ' 本）。帯の幅は余裕の大きさではありません。',
    });
  }
  if (r.deadlineSource === 'plan') {
    list.push({ tone: 'warn', text: '竣工予定日が未設定のため、最遅は計画の最終日を基準にしています。' });
  }
  if (r.planOverrunDays > 0) {
    list.push({
      tone: 'bad',
      text: '計画の最終日が竣工予定日を ' + r.planOverrunDays + ' 日（暦日）超えています＝計画の累計が帯の下に出ます。',
    });
  }
  if (daysBelowLate > 0) {
    list.push({
      tone: 'bad',
      text: '実施が最遅を下回った日が ' + daysBelowLate + ' 日あります＝このままでは竣工に響く遅れです。',
    });
  }
  return list;
}

/** The note shown instead of warnings when the band has nothing to warn about. */
export function envelopeNote(result: ProgressEnvelopeResult): string {
  return (
    '最遅の基準 ' +
    result.deadlineISO.replace(/-/g, '/') +
    '（竣工予定日）。計画は帯の中に入ります。実施が帯の下へ出たら竣工に響く遅れです。'
  );
}

export interface TodayFigures {
  planned: string;
  actual: string;
  diff: string;
  /** Actual behind plan (before rounding). */
  behind: boolean;
}

/** The footer's three figures: whole percents and their difference (no plus sign). */
export function todayFigures(series: Pick<SCurveSeries, 'plannedToday' | 'actualToday'>): TodayFigures {
  const planned = Math.round(series.plannedToday * 100);
  const actual = Math.round(series.actualToday * 100);
  return {
    planned: planned + '%',
    actual: actual + '%',
    diff: actual - planned + '%',
    behind: series.actualToday < series.plannedToday,
  };
}
