// The "詳細工程表" sheet: one column per day, one row per section and per task name, bars as
// coloured day cells. The grid may hold a million cells, so cells take shared style objects
// (exceljs dedups styles by object identity) instead of styling each cell field by field.
import type { Fill, Style, Workbook, Worksheet } from 'exceljs';
import type { CategoryMap, Holiday, Project, Section, Task } from '../data/types';
import {
  dayNumberIso,
  fromDayNumber,
  isClosedDay,
  isoDayNumber,
  parseOffDays,
  taskKind,
  closedDayStyle,
} from '../rules';
import { mergedBarLabel } from '../chart/barLabel';
import {
  BASELINE_EXCEL_COLOR,
  baselineLegend,
  dayColumnColor,
  emphasisFill,
  noteBandColor,
  rangeEmphases,
  rowEmphases,
  type BaselineOverlay,
  type DayHighlight,
  type Emphasis,
} from '../chart/decorations';
import { groupPrintRows } from './printLayout';
import { setColumnWidth, setColumnWidths } from './sheetColumns';
import {
  SATURDAY_NUMBER_COLOR,
  WORKBOOK_COLORS as C,
  argbOf,
  font,
  lightBorder,
  plain,
  sectionArgb,
  solidFill,
  styleHeader,
  thinBorder,
} from './projectSheetKit';

export interface DetailSheetInput {
  project: Pick<Project, 'start_date' | 'planned_end' | 'saturday_work' | 'sunday_work'>;
  sections: readonly Section[];
  tasks: readonly Task[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  criticalIds?: ReadonlySet<string> | null;
  dayHighlight?: DayHighlight | null;
  emphasis?: readonly Emphasis[] | null;
  noteDays?: ReadonlySet<string> | null;
  baseline?: BaselineOverlay | null;
}

const FIXED_COLUMNS = 5;
/** The widest sheet a spreadsheet file can hold (column XFD). */
export const SHEET_COLUMN_LIMIT = 16384;
export const MAX_DETAIL_DAYS = SHEET_COLUMN_LIMIT - FIXED_COLUMNS;
const MIN_DETAIL_DAYS = 30;
const DEFAULT_DETAIL_DAYS = 60;

export interface DetailDays {
  /** Day number of the first column. */
  first: number;
  count: number;
  /** Days past the sheet's last column, left off the sheet; null when every day fits. */
  leftOut: { first: number; count: number } | null;
}

/**
 * From the start date to the planned end, else the tasks' latest planned end, else 60 days on;
 * at least 30 days, at most as many as the sheet has columns (a far planned end such as
 * 2099-12-31 keeps the first days and leaves the rest out). Throws a message for the user when
 * the start date cannot be read.
 */
export function detailDays(project: DetailSheetInput['project'], tasks: readonly Task[]): DetailDays {
  const first = isoDayNumber(project.start_date);
  if (first !== first) throw new Error(`着工日「${project.start_date}」が読めないため、詳細工程表を作れません。`);
  let endISO = project.planned_end || null;
  if (!endISO) {
    for (const t of tasks) if (t.planned_end && (endISO === null || t.planned_end > endISO)) endISO = t.planned_end;
  }
  let last = endISO ? isoDayNumber(endISO) : NaN;
  if (last !== last) last = first + DEFAULT_DETAIL_DAYS;
  const count = Math.max(last - first + 1, MIN_DETAIL_DAYS);
  if (count <= MAX_DETAIL_DAYS) return { first, count, leftOut: null };
  return { first, count: MAX_DETAIL_DAYS, leftOut: { first: first + MAX_DETAIL_DAYS, count: count - MAX_DETAIL_DAYS } };
}

/** The note after saving a workbook whose day grid left days out; null when none were. */
export function leftOutDaysNotice(days: DetailDays): string | null {
  if (!days.leftOut) return null;
  const { first, count } = days.leftOut;
  return (
    `詳細工程表には ${dayNumberIso(days.first)} 〜 ${dayNumberIso(days.first + days.count - 1)} の ${days.count} 日を載せました。` +
    `${dayNumberIso(first)} 〜 ${dayNumberIso(first + count - 1)} の ${count} 日は1枚のシートの列に入らないため載せていません` +
    `（ほかのシートには全期間が入っています）。竣工予定日の年に誤りがないか確かめてください。`
  );
}

/** "FFRRGGBB" of a bar by status, then kind. */
export function barArgb(task: Pick<Task, 'status' | 'step_type' | 'name'>): string {
  if (task.status === 'completed') return C.lime;
  if (task.status === 'delayed') return C.red;
  switch (taskKind(task)) {
    case 'application':
      return C.pink;
    case 'inspection':
      return C.violet;
    case 'curing':
      return C.slate500;
    case 'note':
      return C.note;
    default:
      return C.amber;
  }
}

/** Runs of consecutive day columns in one calendar month: [first index, last index, label]. */
export function monthRuns(first: number, count: number): [number, number, string][] {
  const runs: [number, number, string][] = [];
  for (let i = 0; i < count; i++) {
    const iso = dayNumberIso(first + i);
    const label = `${Number(iso.slice(0, 4))}年${Number(iso.slice(5, 7))}月`;
    const last = runs[runs.length - 1];
    if (last && last[2] === label) last[1] = i;
    else runs.push([i, i, label]);
  }
  return runs;
}

function styleCache() {
  const cache = new Map<string, Partial<Style>>();
  return (fill: Fill | null, key: string, border = lightBorder): Partial<Style> => {
    let s = cache.get(key);
    if (!s) {
      s = fill ? { border, fill } : { border };
      cache.set(key, s);
    }
    return s;
  };
}

export function buildDetailSheet(workbook: Workbook, input: DetailSheetInput): Worksheet {
  const { first, count } = detailDays(input.project, input.tasks);
  const sheet = workbook.addWorksheet('詳細工程表', {
    views: [{ state: 'frozen', xSplit: FIXED_COLUMNS, ySplit: 2 }],
  });
  sheet.pageSetup.orientation = 'landscape';
  sheet.pageSetup.paperSize = 9;
  sheet.pageSetup.fitToPage = true;
  sheet.pageSetup.fitToWidth = 0;
  sheet.pageSetup.fitToHeight = 1;
  sheet.pageSetup.printTitlesRow = '1:2';
  sheet.pageSetup.printTitlesColumn = 'A:E';
  setColumnWidths(sheet, [18, 28, 12, 12, 6]);
  for (let i = 0; i < count; i++) setColumnWidth(sheet, FIXED_COLUMNS + 1 + i, 3);
  const lastColumn = FIXED_COLUMNS + count;

  const holidaySet = new Set(input.holidays.map((h) => h.date));
  const saturdayWork = !!input.project.saturday_work;
  const sundayWork = !!input.project.sunday_work;
  const highlight = input.dayHighlight ?? null;
  const highlightSet = !!highlight && Object.keys(highlight).length > 0;
  const noteArgb = input.noteDays && input.noteDays.size > 0 ? argbOf(noteBandColor(highlight)) : null;
  const ranges = rangeEmphases(input.emphasis);
  const palette = { weekend: '#F1F5F9', holiday: '#FEE2E2' } as Parameters<typeof dayColumnColor>[1]['palette'];

  const isos: string[] = [];
  const dayColor: (string | null)[] = [];
  const rangeColor: (string | null)[] = [];
  for (let i = 0; i < count; i++) {
    const iso = dayNumberIso(first + i);
    isos.push(iso);
    const weekday = fromDayNumber(first + i).getDay();
    let color: string | null = null;
    if (noteArgb && input.noteDays!.has(iso)) color = noteArgb;
    else if (highlightSet) color = argbOf(dayColumnColor(iso, { holidaySet, saturdayWork, sundayWork, dayHighlight: highlight, palette }));
    else if (holidaySet.has(iso) || weekday === 0) color = C.holiday;
    else if (weekday === 6) color = C.weekend;
    dayColor.push(color);
    let r: string | null = null;
    for (const e of ranges) if (e.start <= iso && iso <= e.end) r = argbOf(emphasisFill(e));
    rangeColor.push(r);
  }

  // Row 1: month labels, then one style pass over the whole row, then the baseline note,
  // which keeps its own style.
  for (const [a, b, label] of monthRuns(first, count)) {
    const col = FIXED_COLUMNS + 1 + a;
    if (b > a) sheet.mergeCells(1, col, 1, FIXED_COLUMNS + 1 + b);
    const cell = sheet.getCell(1, col);
    cell.value = label;
    cell.fill = solidFill(C.slate100);
  }
  for (let c = 1; c <= lastColumn; c++) {
    const cell = sheet.getCell(1, c);
    cell.font = font({ size: 10, bold: true });
    cell.alignment = { horizontal: 'center', vertical: 'middle' };
    cell.border = thinBorder;
  }
  sheet.getRow(1).height = 18;
  if (input.baseline) {
    sheet.mergeCells(1, 1, 1, FIXED_COLUMNS);
    const note = sheet.getCell(1, 1);
    note.value = '紫の上罫線＝' + baselineLegend(input.baseline);
    note.font = font({ size: 9, bold: true, color: { argb: BASELINE_EXCEL_COLOR } });
    note.alignment = { horizontal: 'left', vertical: 'middle', indent: 1 };
  }

  // Row 2: captions and day numbers.
  ['工種', '作業名', '開始日', '終了日', '日数'].forEach((caption, i) => {
    const cell = sheet.getCell(2, i + 1);
    cell.value = caption;
    styleHeader(cell);
  });
  const numberStyles = new Map<string, Partial<Style>>();
  for (let i = 0; i < count; i++) {
    const weekday = fromDayNumber(first + i).getDay();
    const holiday = holidaySet.has(isos[i]);
    const off = holiday || weekday === 0 || weekday === 6;
    const color = holiday || weekday === 0 ? C.red : weekday === 6 ? SATURDAY_NUMBER_COLOR : C.navy;
    const fill = dayColor[i] ?? C.slate100;
    const key = color + fill + off;
    let style = numberStyles.get(key);
    if (!style) {
      style = {
        font: font({ size: 8, bold: off, color: { argb: color } }),
        alignment: { horizontal: 'center', vertical: 'middle' },
        fill: solidFill(fill),
      };
      numberStyles.set(key, style);
    }
    const cell = sheet.getCell(2, FIXED_COLUMNS + 1 + i);
    cell.value = Number(isos[i].slice(8, 10));
    cell.style = style;
  }
  sheet.getRow(2).height = 20;

  const cellStyle = styleCache();
  const fixedStyles = new Map<string, Partial<Style>>();
  const fixedStyle = (bold: boolean, horizontal: 'left' | 'center', fill: string | null): Partial<Style> => {
    const key = `${bold}${horizontal}${fill}`;
    let s = fixedStyles.get(key);
    if (!s) {
      s = {
        font: font({ size: 10, bold, ...(bold ? { color: { argb: C.red } } : {}) }),
        alignment: { horizontal, vertical: 'middle' },
        border: thinBorder,
        ...(fill ? { fill: solidFill(fill) } : {}),
      };
      fixedStyles.set(key, s);
    }
    return s;
  };
  const background = (rowColor: string | null, i: number) => rowColor ?? rangeColor[i] ?? dayColor[i];
  const critical = input.criticalIds ?? new Set<string>();

  let row = 3;
  for (const { section, groups } of groupPrintRows(input.sections, input.tasks)) {
    const categoryName = input.categoryMap.get(section.category_id)?.name ?? null;
    sheet.mergeCells(row, 1, row, lastColumn);
    const head = sheet.getCell(row, 1);
    head.value = plain(categoryName ?? `工種 #${section.category_id}`);
    head.font = font({ bold: true, color: { argb: C.white } });
    head.fill = solidFill(sectionArgb(section.color_header));
    head.alignment = { vertical: 'middle' };
    sheet.getRow(row).height = 20;
    row++;

    for (const group of groups) {
      const isCritical = group.tasks.some((t) => critical.has(t.id));
      const emphases = rowEmphases(input.emphasis, section.id, group.name, group.tasks);
      const rowColor = emphases.length > 0 ? argbOf(emphasisFill(emphases[emphases.length - 1])) : null;
      let start: string | null = null;
      let end: string | null = null;
      let days = 0;
      for (const t of group.tasks) {
        if (t.planned_start && (start === null || t.planned_start < start)) start = t.planned_start;
        if (t.planned_end) end = t.planned_end;
        days += t.duration_days ?? 0;
      }
      const values = [
        plain(categoryName ?? ''),
        plain((isCritical ? '⚡ ' : '') + mergedBarLabel(group.name, group.tasks)),
        plain(start ?? ''),
        plain(end ?? ''),
        days === 0 ? '' : days,
      ];
      values.forEach((value, c) => {
        const cell = sheet.getCell(row, c + 1);
        cell.value = value;
        cell.style = fixedStyle(c === 1 && isCritical, c < 2 ? 'left' : 'center', rowColor);
      });

      const painted = new Array<Partial<Style> | undefined>(count);
      for (const t of group.tasks) {
        if (!t.planned_start || !t.planned_end) continue;
        const a = Math.max(isoDayNumber(t.planned_start) - first, 0);
        const b = Math.min(isoDayNumber(t.planned_end) - first, count - 1);
        if (!(a <= b)) continue;
        const color = barArgb(t);
        const context = { offDays: parseOffDays(t), holidaySet, saturdayWork, sundayWork };
        let gaps: boolean[] | null = null;
        if (closedDayStyle(taskKind(t)) === 'gap') {
          gaps = [];
          let open = false;
          for (let i = a; i <= b; i++) {
            const closed = isClosedDay(fromDayNumber(first + i), context);
            gaps.push(closed);
            if (!closed) open = true;
          }
          if (!open) gaps = null;
        }
        for (let i = a; i <= b; i++) {
          if (gaps?.[i - a]) {
            const bg = background(rowColor, i) ?? C.white;
            painted[i] = cellStyle(
              { type: 'pattern', pattern: 'gray125', fgColor: { argb: color }, bgColor: { argb: bg } },
              `g${color}${bg}`,
            );
          } else {
            painted[i] = cellStyle(solidFill(color), `s${color}`);
          }
        }
      }
      const baselineDays = new Set<number>();
      if (input.baseline) {
        for (const t of group.tasks) {
          const span = input.baseline.spans.get(t.id);
          if (!span) continue;
          const a = Math.max(isoDayNumber(span.start) - first, 0);
          const b = Math.min(isoDayNumber(span.end) - first, count - 1);
          for (let i = a; i <= b; i++) baselineDays.add(i);
        }
      }
      for (let i = 0; i < count; i++) {
        let style = painted[i];
        if (!style) {
          // A cell with only its column's look is left to the column style (set below).
          if (!rowColor && !baselineDays.has(i)) continue;
          const bg = background(rowColor, i);
          style = bg ? cellStyle(solidFill(bg), `s${bg}`) : cellStyle(null, 'none');
        }
        if (baselineDays.has(i)) {
          const border = { ...lightBorder, top: { style: 'medium', color: { argb: BASELINE_EXCEL_COLOR } } } as typeof lightBorder;
          const fill = style.fill ?? null;
          style = cellStyle(fill, `b${JSON.stringify(fill)}`, border);
        }
        sheet.getCell(row, FIXED_COLUMNS + 1 + i).style = style;
      }
      row++;
    }
  }
  // Each day column carries the look of its plain cells (light border, range or day colour),
  // so the grid stores only the cells that differ: a two-year sheet of 2,000 rows would
  // otherwise write 1.5 million cells. Set last, so no cell written above inherits it.
  for (let i = 0; i < count; i++) {
    const bg = background(null, i);
    sheet.getColumn(FIXED_COLUMNS + 1 + i).style = bg ? cellStyle(solidFill(bg), `s${bg}`) : cellStyle(null, 'none');
  }
  return sheet;
}
