// What a period print covers: the months and weeks a project spans, the range of each print
// kind and the estimate of the printout. The estimate runs the renderer's own layout
// functions, so what the dialog promises is what gets printed. Pure.
import type { Project, Section, Task } from '../data/types';
import { addDays, parseIsoDate, toIsoDate } from '../rules';
import {
  fitColumns,
  countPrintRows,
  filterToPrintRange,
  fitRowsToSheet,
  inclusiveDayCount,
  paperSizes,
  printFrame,
  printTitle,
  type ColumnChoice,
  type Paper,
  type PaperSize,
  type PrintFrame,
  type PrintKind,
  type RowFit,
} from './printLayout';

export interface PrintRangeChoice {
  startISO: string;
  endISO: string;
  title: string;
  paper: PaperSize;
}

export interface PrintPeriod {
  start: string;
  end: string;
  label: string;
}

/** Days printed after the start of a project that has no planned end. */
const OPEN_END_DAYS = 180;

function minText(values: readonly (string | null | undefined)[]): string {
  const dates = values.filter((v): v is string => !!v);
  return dates.length === 0 ? '' : dates.reduce((a, b) => (b < a ? b : a));
}

function maxText(values: readonly (string | null | undefined)[]): string {
  const dates = values.filter((v): v is string => !!v);
  return dates.length === 0 ? '' : dates.reduce((a, b) => (b > a ? b : a));
}

/** Earliest and latest dates of the project and its tasks (date texts compare as texts). */
export function printBounds(project: Project, tasks: readonly Task[]): { earliest: string; latest: string } {
  const projectEnd = project.planned_end || toIsoDate(addDays(parseIsoDate(project.start_date), OPEN_END_DAYS));
  return {
    earliest: minText([project.start_date, ...tasks.flatMap((t) => [t.planned_start, t.actual_start])]),
    latest: maxText([projectEnd, ...tasks.flatMap((t) => [t.planned_end, t.actual_end])]),
  };
}

function validDay(text: string): Date | null {
  const d = parseIsoDate(text);
  return Number.isNaN(d.getTime()) ? null : d;
}

export function listPrintMonths(earliestISO: string, latestISO: string): PrintPeriod[] {
  const from = validDay(earliestISO);
  const to = validDay(latestISO);
  if (!from || !to) return [];
  const months: PrintPeriod[] = [];
  for (let first = new Date(from.getFullYear(), from.getMonth(), 1); first <= to; ) {
    const next = new Date(first.getFullYear(), first.getMonth() + 1, 1);
    months.push({
      start: toIsoDate(first),
      end: toIsoDate(addDays(next, -1)),
      label: first.getFullYear() + '年' + (first.getMonth() + 1) + '月',
    });
    first = next;
  }
  return months;
}

export function listPrintWeeks(earliestISO: string, latestISO: string): PrintPeriod[] {
  const from = validDay(earliestISO);
  const to = validDay(latestISO);
  if (!from || !to) return [];
  const weeks: PrintPeriod[] = [];
  // Weeks begin on Monday: step back to the Monday on or before the earliest date.
  for (let monday = addDays(from, -((from.getDay() + 6) % 7)); monday <= to; monday = addDays(monday, 7)) {
    weeks.push({
      start: toIsoDate(monday),
      end: toIsoDate(addDays(monday, 6)),
      label: monday.getFullYear() + '/' + (monday.getMonth() + 1) + '/' + monday.getDate() + '週',
    });
  }
  return weeks;
}

/** Index of the period whose days hold the moment, or null when none does. */
export function periodIndexAt(periods: readonly PrintPeriod[], now: Date): number | null {
  const index = periods.findIndex((p) => {
    const start = parseIsoDate(p.start);
    const after = addDays(parseIsoDate(p.end), 1);
    return now >= start && now < after;
  });
  return index < 0 ? null : index;
}

export interface PrintRangeState {
  kind: PrintKind;
  monthIndex: number;
  monthCount: number;
  weekIndex: number;
  weekCount: number;
  customStart: string;
  customEnd: string;
  paper: PaperSize;
}

function spanOf(periods: readonly PrintPeriod[], index: number, count: number): { startISO: string; endISO: string } | null {
  if (periods.length === 0) return null;
  const first = Math.min(Math.max(index, 0), periods.length - 1);
  const last = Math.min(first + Math.max(count, 1) - 1, periods.length - 1);
  return { startISO: periods[first].start, endISO: periods[last].end };
}

/** The range the form describes, or null when it describes none. */
export function printRangeChoice(
  state: PrintRangeState,
  lists: { months: readonly PrintPeriod[]; weeks: readonly PrintPeriod[]; earliest: string; latest: string },
): PrintRangeChoice | null {
  const { paper } = state;
  switch (state.kind) {
    case 'full':
      return { startISO: lists.earliest, endISO: lists.latest, title: printTitle('full', 1), paper };
    case 'monthly': {
      const span = spanOf(lists.months, state.monthIndex, state.monthCount);
      return span && { ...span, title: printTitle('monthly', state.monthCount), paper };
    }
    case 'weekly': {
      const span = spanOf(lists.weeks, state.weekIndex, state.weekCount);
      return span && { ...span, title: printTitle('weekly', state.weekCount), paper };
    }
    case 'custom': {
      const { customStart, customEnd } = state;
      if (!customStart || !customEnd || customEnd < customStart) return null;
      return { startISO: customStart, endISO: customEnd, title: printTitle('custom', 1), paper };
    }
  }
}

export interface PrintEstimate {
  paper: Paper;
  dayCount: number;
  sectionRows: number;
  taskRows: number;
  frame: PrintFrame;
  rows: RowFit;
  columns: ColumnChoice;
}

export function printEstimate(choice: PrintRangeChoice, tasks: readonly Task[], sections: readonly Section[]): PrintEstimate {
  const paper = paperSizes[choice.paper];
  const dayCount = inclusiveDayCount(choice.startISO, choice.endISO);
  const kept = filterToPrintRange(tasks, sections, choice.startISO, choice.endISO);
  const { sectionRows, taskRows } = countPrintRows(kept.sections, kept.tasks);
  const start = parseIsoDate(choice.startISO);
  const frame = printFrame({ paper, projectStart: start, dayCount, hasTitle: true });
  const rows = fitRowsToSheet({ availBodyH: frame.availBodyH, taskRows, sectionRows });
  const { columns } = fitColumns({ paper, frame, start, dayCount, bodyH: rows.bodyH });
  return { paper, dayCount, sectionRows, taskRows, frame, rows, columns };
}

export function estimateColumnsText(e: PrintEstimate): string {
  if (e.columns.unit === 'day') {
    return '列: ' + e.dayCount + '日（1日ごと' + (e.frame.weekdayRow ? '・曜日付き' : '') + '）';
  }
  return '列: ' + (e.columns.unit === 'week' ? '1週ごと' : '1ヶ月ごと');
}

export function estimateRowsText(e: PrintEstimate): string {
  const head = '行: 工種 ' + e.sectionRows + '・作業 ' + e.taskRows;
  if (e.rows.overflow) {
    const advice = e.paper.size === 'A4' ? 'A3 横がおすすめ' : '期間を短くするのがおすすめ';
    return head + ' → 1枚に入れるため行を詰めます（文字が小さくなります。' + advice + '）';
  }
  if (e.rows.blankRows > 0) return head + ' ＋ 空き行 ' + e.rows.blankRows + '（用紙の下まで罫線。手書きの追記欄に）';
  return head + ' → 用紙1枚にちょうど収まります';
}
