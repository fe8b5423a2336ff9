// Text helpers of the schedule-basis screen and its tabs: pure, so the tabs and their tests
// share one reading of dates, shifts, judgements and units.

import { normalizeIsoDate } from '../rules';
import type { BasisRow, ClosureJudge, ClosurePeriod } from '../schedule/analysisTypes';

/** "YYYY-MM-DD" as "YYYY/MM/DD"; "—" when empty. */
export function formatSlashDate(iso: string | null | undefined): string {
  return iso ? iso.replaceAll('-', '/') : '—';
}

/** A calendar-day shift with its sign: "+3日", "-2日", "±0日". */
export function formatDayShift(n: number | null | undefined): string {
  if (n == null) return '—';
  if (n === 0) return '±0日';
  return n > 0 ? `+${n}日` : `${n}日`;
}

export type ShiftTone = 'none' | 'late' | 'early' | 'same';

/** The words and tone of a shift of the last day. */
export function shiftTextOf(n: number | null | undefined): { text: string; tone: ShiftTone } {
  if (n == null) return { text: '—', tone: 'none' };
  if (n > 0) return { text: `${n} 日遅れ`, tone: 'late' };
  if (n < 0) return { text: `${-n} 日早まり`, tone: 'early' };
  return { text: '変わらず', tone: 'same' };
}

export function judgeClass(judge: ClosureJudge | string): string {
  if (judge === 'ok' || judge === 'ok_weekends') return 'font-bold text-green-700';
  if (judge === 'ng') return 'font-bold text-red-600';
  return 'text-gray-500';
}

export function periodEndSourceLabel(source: ClosurePeriod['endSource'] | string): string {
  if (source === 'actual') return '完成日の実績まで';
  if (source === 'contract') return '竣工予定日まで';
  return '作業の最終日まで';
}

/** "2025-04…" as "2025/4"; other texts unchanged. */
export function formatYearMonth(text: string): string {
  const m = /^(\d{4})-(\d{2})/.exec(text);
  return m ? `${m[1]}/${Number(m[2])}` : text;
}

/** A unit up to its first "/": "m³/日" gives "m³". */
export function unitStem(unit: string): string {
  const i = unit.indexOf('/');
  return i < 0 ? unit : unit.slice(0, i);
}

/** The quantity cell of a basis row. */
export function quantityText(row: Pick<BasisRow, 'quantity' | 'quantityUnit'>): string {
  if (row.quantity == null) return '—';
  return row.quantityUnit ? `${row.quantity} ${unitStem(row.quantityUnit)}` : String(row.quantity);
}

/** The remarks cell of a basis row: the permit wait first, then the row's notes. */
export function remarksText(row: Pick<BasisRow, 'leadDays' | 'notes'>): string {
  const parts = row.leadDays > 0 ? [`許可待ち ${row.leadDays} 日`, ...row.notes] : [...row.notes];
  return parts.join('／');
}

/** The local day on which a baseline was saved, as "YYYY/MM/DD". */
export function savedDateOf(baseline: { created_at: string }): string {
  return formatSlashDate(normalizeIsoDate(baseline.created_at));
}
