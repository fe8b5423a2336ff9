// Pure shaping of the closure tab: record kinds and their colours, the months of the day
// list, the kind a click stores, the year-end days still to exclude, calendar cells and tips.

import type { SiteDayKind, SiteDayRecord } from '../data/types';
import type { ClosureDay } from '../schedule/analysisTypes';
import { siteDayKindLabels } from '../schedule/closure';
import { formatSlashDate } from './basisFormat';

export type ClosureKindKey = SiteDayKind | 'clear';

export const CLOSURE_KINDS: readonly { key: ClosureKindKey; label: string; className: string }[] = [
  { key: 'rain', label: '☔ 雨・雪で閉所', className: 'bg-sky-500 text-white' },
  { key: 'closed', label: '🚧 その他の閉所', className: 'bg-slate-600 text-white' },
  { key: 'substitute', label: '🔄 代替休日', className: 'bg-violet-500 text-white' },
  { key: 'worked', label: '🔨 休みの日に作業', className: 'bg-orange-500 text-white' },
  { key: 'excluded', label: '⛔ 対象外', className: 'bg-stone-500 text-white' },
  { key: 'clear', label: '✖ 記録を消す', className: 'border border-gray-300 bg-white text-gray-700' },
];

export const KIND_DAY_CLASS: Readonly<Record<SiteDayKind, string>> = {
  rain: 'bg-sky-500 text-white',
  closed: 'bg-slate-600 text-white',
  substitute: 'bg-violet-500 text-white',
  worked: 'bg-orange-500 text-white',
  excluded: 'bg-stone-200 text-stone-600 line-through',
};

/** The colour of a day in the calendars: its record's, else grey for a planned day off. */
export function dayClassOf(day: Pick<ClosureDay, 'kind' | 'planClosed'>): string {
  if (day.kind) return KIND_DAY_CLASS[day.kind];
  return day.planClosed ? 'bg-gray-300 text-gray-800' : 'bg-white text-gray-800';
}

/** The days grouped by month ("YYYY-MM"), in date order. */
export function groupDaysByMonth(days: readonly ClosureDay[]): { ym: string; days: ClosureDay[] }[] {
  const months = new Map<string, ClosureDay[]>();
  for (const day of [...days].sort((a, b) => (a.iso < b.iso ? -1 : a.iso > b.iso ? 1 : 0))) {
    const ym = day.iso.slice(0, 7);
    const list = months.get(ym);
    if (list) list.push(day);
    else months.set(ym, [day]);
  }
  return [...months].map(([ym, list]) => ({ ym, days: list }));
}

/** The kind a click stores: null (delete) for "clear" or a second click with the same kind. */
export function nextKindFor(selected: ClosureKindKey, recorded: SiteDayKind | null): SiteDayKind | null {
  if (selected === 'clear' || selected === recorded) return null;
  return selected;
}

/** The year-end days of the period that are not yet recorded as excluded. */
export function yearEndPending(yearEnd: readonly string[], records: readonly SiteDayRecord[]): string[] {
  const excluded = new Set(records.filter((r) => r.kind === 'excluded').map((r) => r.date));
  return yearEnd.filter((iso) => !excluded.has(iso));
}

export interface CalendarCells {
  /** Blank cells before the 1st (weeks start on Monday). */
  leading: number;
  /** Every date of the month with its day of the period, or null outside the period. */
  dates: { iso: string; dayNumber: number; day: ClosureDay | null }[];
}

export function calendarCells(ym: string, days: readonly ClosureDay[]): CalendarCells {
  const year = Number(ym.slice(0, 4));
  const month = Number(ym.slice(5, 7));
  const byIso = new Map(days.map((d) => [d.iso, d]));
  const length = new Date(year, month, 0).getDate();
  const leading = (new Date(year, month - 1, 1).getDay() + 6) % 7;
  const dates = [];
  for (let d = 1; d <= length; d++) {
    const iso = `${ym}-${String(d).padStart(2, '0')}`;
    dates.push({ iso, dayNumber: d, day: byIso.get(iso) ?? null });
  }
  return { leading, dates };
}

/** Closed days and target days among the given days of one month. */
export function monthClosure(days: readonly ClosureDay[]): { closed: number; target: number } {
  const target = days.filter((d) => d.inTarget);
  return { closed: target.filter((d) => d.closed).length, target: target.length };
}

export function dayTooltip(day: ClosureDay): string {
  return [
    formatSlashDate(day.iso),
    day.planClosed ? '予定：休み' : '予定：稼働',
    ...(day.kind ? [`記録：${siteDayKindLabels[day.kind]}`] : []),
    day.closed ? '→ 閉所' : '→ 稼働',
    day.past ? '（実績）' : '（予定）',
  ].join(' ');
}

/** The grey note after the count of uncovered weekend days. */
export function uncoveredNote(dates: readonly string[]): string {
  const shown = dates.slice(0, 6).map(formatSlashDate).join('・');
  return `（${shown}${dates.length > 6 ? ' ほか' : ''}。同じ週（月〜日）に代替休日を記録すると埋まります）`;
}
