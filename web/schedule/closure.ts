// Site-closure statistics for the two-days-off rule: which days of the works period are
// closed under the working-day rules and the site-day records, per month, for the whole
// period and per week for the weekends, with their judgements.

import {
  addDays,
  dayNumberIso,
  isNonWorkingDayNumber,
  isNoteTask,
  isoDayNumber,
  parseIsoDate,
  toIsoDate,
  weekdayOf,
  type CalendarRules,
  isoDiff,
} from '../rules';
import type { Project, SiteDayKind, SiteDayRecord, Task } from '../data/types';
import type { ClosureDay, ClosureJudge, ClosureMonth, ClosurePeriod, ClosureStats } from './analysisTypes';

/** The closure target as per mille of the target days (28.5 %). */
export const CLOSURE_TARGET_PER_MILLE = 285;

export const siteDayKindLabels: Readonly<Record<SiteDayKind, string>> = {
  rain: '雨・雪などで閉所',
  closed: 'その他の閉所',
  substitute: '代替休日',
  worked: '休みの日に作業',
  excluded: '対象外',
};

export const closureJudgeLabels: Readonly<Record<ClosureJudge, string>> = {
  ok: '達成',
  ok_weekends: '達成（土日の日数以上）',
  ng: '未達',
  none: '—',
};

export function meetsClosureTarget(closed: number, target: number): boolean {
  return target > 0 && closed * 1000 >= CLOSURE_TARGET_PER_MILLE * target;
}

/** The closure rate in per cent with one decimal, truncated ("28.5%"); "—" without target days. */
export function formatClosureRate(closed: number, target: number): string {
  if (target <= 0) return '—';
  const perMille = Math.floor((closed * 1000) / target);
  return `${Math.floor(perMille / 10)}.${perMille % 10}%`;
}

export function closuresPer4Weeks(closed: number, target: number): number | null {
  return target <= 0 ? null : Math.floor((closed * 28) / target);
}

/** From the project start to its actual end, else its contract end, else the last task end. */
export function closurePeriod(
  project: Pick<Project, 'start_date' | 'planned_end' | 'actual_end'>,
  tasks: readonly Task[],
): ClosurePeriod | null {
  const startISO = project.start_date;
  if (!startISO) return null;
  let endISO: string | null = null;
  let endSource: ClosurePeriod['endSource'] = 'plan';
  if (project.actual_end) {
    endISO = project.actual_end;
    endSource = 'actual';
  } else if (project.planned_end) {
    endISO = project.planned_end;
    endSource = 'contract';
  } else {
    for (const t of tasks) {
      if (!isNoteTask(t) && t.planned_end && (endISO === null || t.planned_end > endISO)) endISO = t.planned_end;
    }
  }
  if (endISO === null || endISO < startISO) return null;
  return { startISO, endISO, endSource };
}

/** The year-end closure days (29 December to 3 January) that lie inside the period. */
export function yearEndDays(period: ClosurePeriod): string[] {
  const days: string[] = [];
  const first = Number(period.startISO.slice(0, 4)) - 1;
  const last = Number(period.endISO.slice(0, 4));
  for (let y = first; y <= last; y++) {
    const start = parseIsoDate(`${y}-12-29`);
    for (let i = 0; i < 6; i++) {
      const iso = toIsoDate(addDays(start, i));
      if (iso >= period.startISO && iso <= period.endISO) days.push(iso);
    }
  }
  return days;
}

const CLOSING_KINDS: ReadonlySet<string> = new Set(['rain', 'closed', 'substitute']);

export function listClosureDays(
  period: ClosurePeriod,
  rules: CalendarRules,
  records: readonly SiteDayRecord[],
  todayISO: string,
): ClosureDay[] {
  const byDate = new Map(records.map((r) => [r.date, r]));
  const start = isoDayNumber(period.startISO);
  const count = isoDiff(period.startISO, period.endISO) + 1;
  const days: ClosureDay[] = [];
  for (let i = 0; i < count; i++) {
    const n = start + i;
    const iso = dayNumberIso(n);
    const record = byDate.get(iso);
    const kind = record?.kind ?? null;
    const planClosed = isNonWorkingDayNumber(n, rules);
    const weekday = weekdayOf(n);
    days.push({
      iso,
      inTarget: kind !== 'excluded',
      planClosed,
      closed: kind === 'worked' ? false : kind !== null && CLOSING_KINDS.has(kind) ? true : planClosed,
      weekend: weekday === 0 || weekday === 6,
      past: iso <= todayISO,
      kind,
      note: record?.note ?? null,
    });
  }
  return days;
}

export function closureJudge(closed: number, target: number, weekendDays: number): ClosureJudge {
  if (target <= 0) return 'none';
  if (meetsClosureTarget(closed, target)) return 'ok';
  if (!meetsClosureTarget(weekendDays, target) && closed >= weekendDays) return 'ok_weekends';
  return 'ng';
}

function newMonth(ym: string, iso: string): ClosureMonth {
  return {
    ym,
    firstISO: iso,
    lastISO: iso,
    targetDays: 0,
    excludedDays: 0,
    planClosed: 0,
    closed: 0,
    closedPast: 0,
    pastDays: 0,
    weekendDays: 0,
    rainDays: 0,
    otherClosedDays: 0,
    workedDays: 0,
    judge: 'none',
    planJudge: 'none',
    status: 'future',
  };
}

/** Monday of the week of a day, as a day number. */
function weekOf(day: ClosureDay): number {
  const n = isoDayNumber(day.iso);
  return n - ((weekdayOf(n) + 6) % 7);
}

function monthPasses(judge: ClosureJudge): boolean {
  return judge !== 'ng';
}

export function computeClosureStats(
  period: ClosurePeriod,
  rules: CalendarRules,
  records: readonly SiteDayRecord[],
  todayISO: string,
): ClosureStats {
  const counts: Record<SiteDayKind, number> = { rain: 0, closed: 0, substitute: 0, worked: 0, excluded: 0 };
  const months: ClosureMonth[] = [];
  const days = listClosureDays(period, rules, records, todayISO);
  let month: ClosureMonth | null = null;
  for (const day of days) {
    const ym = day.iso.slice(0, 7);
    if (month === null || month.ym !== ym) {
      month = newMonth(ym, day.iso);
      months.push(month);
    }
    month.lastISO = day.iso;
    if (!day.inTarget) {
      month.excludedDays++;
      counts.excluded++;
      continue;
    }
    month.targetDays++;
    if (day.weekend) month.weekendDays++;
    if (day.planClosed) month.planClosed++;
    if (day.closed) month.closed++;
    if (day.past) {
      month.pastDays++;
      if (day.closed) month.closedPast++;
    }
    if (day.kind === 'rain' && !day.planClosed) {
      month.rainDays++;
      counts.rain++;
    } else if ((day.kind === 'closed' || day.kind === 'substitute') && !day.planClosed) {
      month.otherClosedDays++;
      counts[day.kind]++;
    } else if (day.kind === 'worked' && day.planClosed) {
      month.workedDays++;
      counts.worked++;
    }
  }

  const total = { targetDays: 0, planClosed: 0, closed: 0, judge: 'none' as ClosureJudge, planJudge: 'none' as ClosureJudge };
  for (const m of months) {
    m.judge = closureJudge(m.closed, m.targetDays, m.weekendDays);
    m.planJudge = closureJudge(m.planClosed, m.targetDays, m.weekendDays);
    m.status = m.lastISO <= todayISO ? 'past' : m.firstISO <= todayISO ? 'current' : 'future';
    total.targetDays += m.targetDays;
    total.planClosed += m.planClosed;
    total.closed += m.closed;
  }
  if (total.targetDays > 0) {
    total.judge = meetsClosureTarget(total.closed, total.targetDays) ? 'ok' : 'ng';
    total.planJudge = meetsClosureTarget(total.planClosed, total.targetDays) ? 'ok' : 'ng';
  }

  const ngMonths = months.filter((m) => !monthPasses(m.judge)).map((m) => m.ym);
  const planNgMonths = months.filter((m) => !monthPasses(m.planJudge)).map((m) => m.ym);
  const anyTarget = months.some((m) => m.targetDays > 0);

  // Weekends: a worked weekend day is covered by a substitute day off in the same week.
  const weeks = new Map<number, { worked: string[]; substitutes: number }>();
  let weekendDays = 0;
  const workedWeekendDates: string[] = [];
  for (const day of days) {
    if (!day.inTarget) continue;
    const isSubstitute = !day.weekend && day.kind === 'substitute' && !day.planClosed;
    if (!day.weekend && !isSubstitute) continue;
    const key = weekOf(day);
    let week = weeks.get(key);
    if (!week) {
      week = { worked: [], substitutes: 0 };
      weeks.set(key, week);
    }
    if (isSubstitute) {
      week.substitutes++;
      continue;
    }
    weekendDays++;
    if (!day.closed) {
      workedWeekendDates.push(day.iso);
      week.worked.push(day.iso);
    }
  }
  const uncoveredDates: string[] = [];
  for (const week of weeks.values()) uncoveredDates.push(...week.worked.slice(week.substitutes));
  uncoveredDates.sort();

  return {
    period,
    months,
    total,
    monthly: {
      ok: anyTarget && ngMonths.length === 0,
      planOk: anyTarget && planNgMonths.length === 0,
      ngMonths,
      planNgMonths,
    },
    weekends: { weekendDays, workedWeekendDates, uncoveredDates, ok: weekendDays > 0 && uncoveredDates.length === 0 },
    counts,
  };
}
