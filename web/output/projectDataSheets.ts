// The table sheets of the project workbook: "申請・検査一覧", "S字進捗データ" and "半月出来高表".
import type { Workbook, Worksheet } from 'exceljs';
import type { CategoryMap, Project, Section, Task } from '../data/types';
import { actualProgressSpan, dayNumber, dayNumberIso, fromDayNumber, isoDayNumber, taskKind, taskWeights } from '../rules';
import { chartRange, progressCurves } from '../schedule/progressCurves';
import { setColumnWidth, setColumnWidths } from './sheetColumns';
import {
  POSITIVE_DIFF_COLOR,
  WORKBOOK_COLORS as C,
  a4LandscapeFit,
  font,
  lightBorder,
  plain,
  solidFill,
  styleHeader,
  taskStatusLabel,
  thinBorder,
} from './projectSheetKit';

function headerRow(sheet: Worksheet, columns: readonly [string, string, number][]): void {
  sheet.columns = columns.map(([header, key]) => ({ header, key }));
  setColumnWidths(sheet, columns.map((c) => c[2]));
  sheet.getRow(1).eachCell((cell) => styleHeader(cell));
}

export function buildApplicationsSheet(
  workbook: Workbook,
  input: { sections: readonly Section[]; tasks: readonly Task[]; categoryMap: CategoryMap },
): Worksheet {
  const sheet = workbook.addWorksheet('申請・検査一覧', { views: [{ state: 'frozen', ySplit: 1 }] });
  a4LandscapeFit(sheet);
  headerRow(sheet, [
    ['種別', 'type', 8],
    ['名称', 'name', 30],
    ['工種', 'category', 20],
    ['開始日', 'start', 12],
    ['終了日', 'end', 12],
    ['審査日数', 'lead', 10],
    ['担当', 'assignee', 16],
    ['状態', 'status', 10],
  ]);
  const sectionCategory = new Map(input.sections.map((s) => [s.id, input.categoryMap.get(s.category_id)?.name ?? '']));
  let written = 0;
  for (const t of input.tasks) {
    const kind = taskKind(t);
    if (kind !== 'application' && kind !== 'inspection') continue;
    const row = sheet.addRow([
      kind === 'application' ? '申請' : '検査',
      plain(t.name),
      plain(sectionCategory.get(t.section_id) ?? ''),
      plain(t.planned_start ?? ''),
      plain(t.planned_end ?? ''),
      t.lead_days ?? 0,
      plain(t.assignee ?? ''),
      plain(taskStatusLabel(t.status)),
    ]);
    row.eachCell({ includeEmpty: true }, (cell) => {
      cell.font = font({ size: 10 });
      cell.border = thinBorder;
      cell.alignment = { vertical: 'middle' };
    });
    const kindCell = row.getCell(1);
    kindCell.font = font({ size: 10, bold: true, color: { argb: C.white } });
    kindCell.fill = solidFill(kind === 'application' ? C.pink : C.violet);
    kindCell.alignment = { horizontal: 'center', vertical: 'middle' };
    written++;
  }
  if (written === 0) sheet.addRow(['—', '申請・検査タスクがありません。']);
  return sheet;
}

const round1 = (v: number) => Math.round(v * 10) / 10;

export function buildSCurveDataSheet(
  workbook: Workbook,
  input: { project: Pick<Project, 'start_date' | 'planned_end'>; tasks: readonly Task[]; todayISO: string },
): Worksheet {
  const sheet = workbook.addWorksheet('S字進捗データ', { views: [{ state: 'frozen', ySplit: 1 }] });
  headerRow(sheet, [
    ['日付', 'date', 14],
    ['計画累計(%)', 'planned', 14],
    ['実績累計(%)', 'actual', 14],
    ['差分(%)', 'diff', 12],
  ]);
  const range = chartRange(input.project, input.tasks as Task[]);
  const curves = progressCurves(input.tasks, range.startDate, range.dayCount, input.todayISO);
  const first = isoDayNumber(range.startDate);
  const style = { font: font({ size: 10 }), alignment: { horizontal: 'center', vertical: 'middle' }, border: lightBorder } as const;
  for (let i = 0; i < range.dayCount; i++) {
    const planned = Math.min(curves.planned[i] ?? 0, 1) * 100;
    const actual = Math.min(curves.actual[i] ?? 0, 1) * 100;
    const row = sheet.addRow([dayNumberIso(first + i), round1(planned), round1(actual), round1(actual - planned)]);
    for (let c = 1; c <= 4; c++) row.getCell(c).style = style;
  }
  return sheet;
}

export interface HalfMonthSpan {
  /** Day numbers, inclusive. */
  first: number;
  last: number;
  monthLabel: string;
  half: '上' | '下';
}

/** First and second halves of every month from the earliest start to the last end. */
export function halfMonthSpans(project: Pick<Project, 'start_date' | 'planned_end'>, tasks: readonly Task[]): HalfMonthSpan[] {
  let from = project.start_date;
  let lastEnd: string | null = null;
  for (const t of tasks) {
    if (t.planned_start && t.planned_start < from) from = t.planned_start;
    if (t.planned_end && (lastEnd === null || t.planned_end > lastEnd)) lastEnd = t.planned_end;
  }
  const to = project.planned_end || lastEnd || project.start_date;
  const a = fromDayNumber(isoDayNumber(from));
  const b = fromDayNumber(isoDayNumber(to));
  const periods: HalfMonthSpan[] = [];
  if (Number.isNaN(a.getTime()) || Number.isNaN(b.getTime())) return periods;
  for (let y = a.getFullYear(), m = a.getMonth(); y < b.getFullYear() || (y === b.getFullYear() && m <= b.getMonth()); m === 11 ? (y++, (m = 0)) : m++) {
    const label = `${y}年${m + 1}月`;
    const day1 = dayNumber(new Date(y, m, 1));
    const end = dayNumber(new Date(y, m + 1, 0));
    periods.push({ first: day1, last: day1 + 14, monthLabel: label, half: '上' });
    periods.push({ first: day1 + 15, last: end, monthLabel: label, half: '下' });
  }
  return periods;
}

export interface HalfMonthValues {
  planned: number[];
  actual: number[];
  plannedCum: number[];
  actualCum: number[];
}

export function halfMonthValues(periods: readonly HalfMonthSpan[], tasks: readonly Task[], today: Date): HalfMonthValues {
  const n = periods.length;
  const planned = new Array<number>(n).fill(0);
  const actual = new Array<number>(n).fill(0);
  if (n === 0) return { planned, actual, plannedCum: [], actualCum: [] };
  const origin = periods[0].first;
  const end = periods[n - 1].last;
  // Period index of every day from the first period's start.
  const indexOf = new Int32Array(end - origin + 1).fill(-1);
  periods.forEach((p, k) => {
    for (let d = p.first; d <= p.last; d++) indexOf[d - origin] = k;
  });
  const spread = (target: number[], a: number, b: number, amount: number) => {
    if (!(b >= a) || !(amount > 0)) return;
    const perDay = amount / (b - a + 1);
    for (let d = Math.max(a, origin); d <= Math.min(b, end); d++) {
      const k = indexOf[d - origin];
      if (k >= 0) target[k] += perDay;
    }
  };
  const weights = taskWeights(tasks);
  for (const t of tasks) {
    const w = weights.get(t.id) ?? 0;
    if (t.planned_start && t.planned_end) spread(planned, isoDayNumber(t.planned_start), isoDayNumber(t.planned_end), w);
    const span = actualProgressSpan(t, today);
    if (span) spread(actual, dayNumber(span.start), dayNumber(span.end), w * span.progress);
  }
  const cumulate = (values: number[]) => {
    let sum = 0;
    return values.map((v) => Math.min((sum += v), 1));
  };
  return { planned, actual, plannedCum: cumulate(planned), actualCum: cumulate(actual) };
}

export function buildHalfMonthSheet(
  workbook: Workbook,
  input: { project: Pick<Project, 'start_date' | 'planned_end'>; tasks: readonly Task[]; today: Date },
): Worksheet {
  const sheet = workbook.addWorksheet('半月出来高表', { views: [{ state: 'frozen', xSplit: 1, ySplit: 2 }] });
  a4LandscapeFit(sheet);
  const periods = halfMonthSpans(input.project, input.tasks);
  const v = halfMonthValues(periods, input.tasks, input.today);
  setColumnWidth(sheet, 1, 22);
  for (let k = 0; k < periods.length; k++) setColumnWidth(sheet, 2 + k, 9);

  const head = (cell: ReturnType<Worksheet['getCell']>, size: number) => {
    cell.font = font({ size, bold: true, color: { argb: C.white } });
    cell.fill = solidFill(C.navy);
    cell.alignment = { horizontal: 'center', vertical: 'middle' };
    cell.border = thinBorder;
  };
  head(sheet.getCell(1, 1), 11);
  sheet.getCell(2, 1).value = '区分';
  head(sheet.getCell(2, 1), 10);
  for (let k = 0; k < periods.length; k += 2) {
    sheet.mergeCells(1, 2 + k, 1, 3 + k);
    sheet.getCell(1, 2 + k).value = periods[k].monthLabel;
    head(sheet.getCell(1, 2 + k), 11);
    head(sheet.getCell(1, 3 + k), 11);
  }
  periods.forEach((p, k) => {
    const cell = sheet.getCell(2, 2 + k);
    cell.value = p.half;
    head(cell, 10);
  });
  sheet.getRow(1).height = 18;
  sheet.getRow(2).height = 18;

  const valueStyle = {
    font: font({ size: 10 }),
    alignment: { horizontal: 'center', vertical: 'middle' },
    border: lightBorder,
    numFmt: '0.0',
  } as const;
  const series: [string, number[]][] = [
    ['計画 出来高(%)', v.planned],
    ['実施 出来高(%)', v.actual],
    ['計画 累計(%)', v.plannedCum],
    ['実施 累計(%)', v.actualCum],
  ];
  series.forEach(([label, values], i) => {
    const row = 3 + i;
    const l = sheet.getCell(row, 1);
    l.value = label;
    l.font = font({ bold: true });
    l.fill = solidFill(C.slate50);
    l.border = thinBorder;
    values.forEach((value, k) => {
      const cell = sheet.getCell(row, 2 + k);
      cell.value = round1(value * 100);
      cell.style = valueStyle;
    });
  });
  const diffLabel = sheet.getCell(7, 1);
  diffLabel.value = '差分（実施−計画 累計）';
  diffLabel.font = font({ bold: true });
  diffLabel.fill = solidFill(C.slate100);
  diffLabel.border = thinBorder;
  periods.forEach((_, k) => {
    const diff = round1((v.actualCum[k] - v.plannedCum[k]) * 100);
    const cell = sheet.getCell(7, 2 + k);
    cell.value = diff;
    cell.numFmt = '+0.0;-0.0;0.0';
    cell.font = font({ size: 10, bold: true, color: { argb: diff < 0 ? C.red : diff > 0 ? POSITIVE_DIFF_COLOR : C.navy } });
    cell.alignment = { horizontal: 'center', vertical: 'middle' };
    cell.border = lightBorder;
  });
  return sheet;
}
