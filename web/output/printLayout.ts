// How a printed schedule fills a landscape sheet: paper sizes, the column unit, the frame of
// the fit-to-paper layout, row heights that end at the sheet's bottom, the period filter and
// row groups, titles and the time grid's line styles. Pure; the print range dialog and the
// chart image renderer run the same functions so the estimate matches the printout.
import type { Section, Task } from '../data/types';
import { diffDays, parseIsoDate, toIsoDate, addDays } from '../rules';
import { chartLayout } from '../chart/chartLayout';
import { timelineColumns } from '../chart/timeline';

export type PaperSize = 'A3' | 'A4';

export interface Paper {
  size: PaperSize;
  label: string;
  width: number;
  aspect: number;
  cssSize: string;
}

export const paperSizes: Readonly<Record<PaperSize, Readonly<Paper>>> = Object.freeze({
  A3: Object.freeze({ size: 'A3', label: 'A3 横', width: 1180, aspect: 297 / 420, cssSize: 'A3 landscape' }),
  A4: Object.freeze({ size: 'A4', label: 'A4 横', width: 834, aspect: 210 / 297, cssSize: 'A4 landscape' }),
});

export function paperFor(size: string | null | undefined): Paper {
  return size === 'A4' ? paperSizes.A4 : paperSizes.A3;
}

export function paperHeight(paper: Pick<Paper, 'width' | 'aspect'>): number {
  return Math.round(paper.width * paper.aspect);
}

function validDay(text: string | null | undefined): Date | null {
  if (!text) return null;
  const d = parseIsoDate(text);
  return d instanceof Date && !Number.isNaN(d.getTime()) ? d : null;
}

export function inclusiveDayCount(startISO: string, endISO: string): number {
  const a = validDay(startISO);
  const b = validDay(endISO);
  if (!a || !b) return 1;
  return Math.max(diffDays(a, b, true), 1);
}

export type ColumnUnit = 'day' | 'week' | 'month';

export interface ColumnChoice {
  unit: ColumnUnit;
  colWidth: number;
}

const DAY_UNIT_MAX_DAYS = 90;
const MIN_DAY_COLUMN = 6;
const MIN_WEEK_COLUMN = 12;

export function chooseColumnUnit(start: Date, dayCount: number, availWidth: number): ColumnChoice {
  const columns = (unit: ColumnUnit) => Math.max(timelineColumns(start, dayCount, 1, unit).columns.length, 1);
  if (dayCount <= DAY_UNIT_MAX_DAYS) {
    return { unit: 'day', colWidth: Math.max(availWidth / columns('day'), MIN_DAY_COLUMN) };
  }
  const w = availWidth / columns('week');
  if (w >= MIN_WEEK_COLUMN) return { unit: 'week', colWidth: w };
  return { unit: 'month', colWidth: availWidth / columns('month') };
}

/** Start of a task as printed: planned, else actual. */
function printStart(t: Task): string | null {
  return t.planned_start || t.actual_start || null;
}

export function filterToPrintRange(
  tasks: readonly Task[],
  sections: readonly Section[],
  startISO: string | null | undefined,
  endISO: string | null | undefined,
): { tasks: Task[]; sections: Section[] } {
  const pinned = new Set(sections.filter((s) => !!s.pin_print).map((s) => s.id));
  const kept = tasks.filter((t) => {
    const start = printStart(t);
    if (!start) return pinned.has(t.section_id);
    const end = t.planned_end || t.actual_end || start;
    if (startISO && end < startISO) return false;
    if (endISO && start > endISO) return false;
    return true;
  });
  const withTasks = new Set(kept.map((t) => t.section_id));
  return { tasks: kept, sections: sections.filter((s) => withTasks.has(s.id) || pinned.has(s.id)) };
}

export interface PrintRowGroup {
  section: Section;
  groups: { name: string; tasks: Task[] }[];
}

const bySortOrder = <T extends { sort_order: number }>(a: T, b: T) => a.sort_order - b.sort_order;

export function groupPrintRows(sections: readonly Section[], tasks: readonly Task[]): PrintRowGroup[] {
  const bySection = new Map<string, Task[]>();
  for (const t of tasks) {
    const list = bySection.get(t.section_id);
    if (list) list.push(t);
    else bySection.set(t.section_id, [t]);
  }
  return [...sections].sort(bySortOrder).map((section) => {
    const groups = new Map<string, Task[]>();
    for (const t of [...(bySection.get(section.id) ?? [])].sort(bySortOrder)) {
      const list = groups.get(t.name);
      if (list) list.push(t);
      else groups.set(t.name, [t]);
    }
    return {
      section,
      groups: [...groups].map(([name, list]) => ({
        name,
        tasks: list.sort((a, b) => {
          const x = a.planned_start ?? '';
          const y = b.planned_start ?? '';
          return x < y ? -1 : x > y ? 1 : 0;
        }),
      })),
    };
  });
}

export function countPrintRows(sections: readonly Section[], tasks: readonly Task[]): { sectionRows: number; taskRows: number } {
  const groups = groupPrintRows(sections, tasks);
  return { sectionRows: groups.length, taskRows: groups.reduce((n, g) => n + g.groups.length, 0) };
}

export const PRINT_LEFT_PANEL_W = 200;
export const PRINT_BODY_MARGIN = 0;
export const PRINT_TITLE_H = 30;
export const PRINT_HEADER_H_WEEKDAYS = 54;
export const MIN_WEEKDAY_ROW_COLUMN = 14;
export const PRINT_ROW_FIT = Object.freeze({ comfortable: 28, min: 13, sectionRatio: 0.75 });
const MIN_SECTION_ROW = 12;

export interface PrintFrame {
  leftPanelW: number;
  bodyMargin: number;
  titleH: number;
  headerH: number;
  weekdayRow: boolean;
  availBodyH: number;
}

export function printFrame(input: { paper: Paper; projectStart: Date; dayCount: number; hasTitle: boolean }): PrintFrame {
  const choice = chooseColumnUnit(input.projectStart, input.dayCount, input.paper.width - PRINT_LEFT_PANEL_W - PRINT_BODY_MARGIN);
  const weekdayRow = choice.unit === 'day' && choice.colWidth >= MIN_WEEKDAY_ROW_COLUMN;
  const headerH = weekdayRow ? PRINT_HEADER_H_WEEKDAYS : chartLayout.headerHeight;
  const titleH = input.hasTitle ? PRINT_TITLE_H : 0;
  return {
    leftPanelW: PRINT_LEFT_PANEL_W,
    bodyMargin: PRINT_BODY_MARGIN,
    titleH,
    headerH,
    weekdayRow,
    availBodyH: Math.max(paperHeight(input.paper) - titleH - headerH, 0),
  };
}

export interface RowFit {
  rowH: number;
  sectionH: number;
  plannedH: number;
  actualH: number;
  blankRows: number;
  contentH: number;
  bodyH: number;
  overflow: boolean;
}

/** Rounds halves upward (Math.round does, for the positive values used here). */
const roundHalfUp = (v: number) => Math.floor(v + 0.5);

export function fitRowsToSheet(input: { availBodyH: number; taskRows: number; sectionRows: number }): RowFit {
  const { comfortable, min, sectionRatio } = PRINT_ROW_FIT;
  const s = Math.max(input.availBodyH, 0);
  const i = Math.max(input.taskRows, 0);
  const r = Math.max(input.sectionRows, 0);
  const d = i + sectionRatio * r;
  let p = d > 0 ? Math.min(Math.max(s / d, min), comfortable) : comfortable;
  let u = 0;
  if (s > 0 && d * p < s) {
    u = Math.floor((s - d * p) / p + 1e-9);
    if (d + u > 0) p = s / (d + u);
  }
  let sectionH = Math.max(sectionRatio * p, MIN_SECTION_ROW);
  // Section rows do not shrink below 12 px, so the rows can be taller than the sheet although
  // their count fits: give up blank rows first, then shrink task rows toward the minimum.
  const height = () => i * p + r * sectionH + u * p;
  if (height() > s + 1e-9) {
    u = Math.max(Math.floor((s - i * p - r * sectionH) / p + 1e-9), 0);
    if (height() > s + 1e-9 && i > 0) {
      p = Math.max((s - r * sectionH) / i, min);
      sectionH = Math.max(sectionRatio * p, MIN_SECTION_ROW);
    }
  }
  const barH = Math.min(Math.max(roundHalfUp(p * 0.24), 4), 14);
  const contentH = i * p + r * sectionH;
  return {
    rowH: p,
    sectionH,
    plannedH: barH,
    actualH: barH,
    blankRows: u,
    contentH,
    bodyH: contentH + u * p,
    overflow: contentH > s + 1e-9,
  };
}

/** Time body width that keeps an image taller than the sheet in the sheet's proportions. */
export function widenedBodyWidth(paper: Pick<Paper, 'width' | 'aspect'>, imageHeight: number, leftPanelW: number, rightMargin: number): number {
  return Math.max(paper.width, Math.round(imageHeight / paper.aspect)) - leftPanelW - rightMargin;
}

/**
 * Columns of a fit-to-paper printout: the unit and width chosen for the time body widened to
 * the image's height. The print range dialog's estimate and the renderer both use this, so the
 * estimate always names the columns that are printed.
 */
export function fitColumns(input: { paper: Paper; frame: PrintFrame; start: Date; dayCount: number; bodyH: number }): {
  bodyWidth: number;
  columns: ColumnChoice;
} {
  const { paper, frame } = input;
  const bodyWidth = widenedBodyWidth(paper, frame.titleH + frame.headerH + input.bodyH, frame.leftPanelW, frame.bodyMargin);
  return { bodyWidth, columns: chooseColumnUnit(input.start, input.dayCount, bodyWidth) };
}

export type PrintKind = 'monthly' | 'weekly' | 'custom' | 'full';

export function printTitle(kind: string, count: number): string {
  if (kind === 'weekly') return count <= 1 ? '週間工程表' : count + '週間工程表';
  if (kind === 'monthly') return count <= 1 ? '月間工程表' : count + 'ヶ月工程表';
  if (kind === 'full') return '全体工程表';
  return '工程表';
}

export const WEEKDAY_LABELS: readonly string[] = Object.freeze(['日', '月', '火', '水', '木', '金', '土']);

function monthDayText(d: Date): string {
  return d.getMonth() + 1 + '月' + d.getDate() + '日（' + WEEKDAY_LABELS[d.getDay()] + '）';
}

export function periodText(startISO: string, endISO: string): string {
  const a = validDay(startISO);
  const b = validDay(endISO);
  if (!a || !b) return startISO + '〜' + endISO;
  const endYear = b.getFullYear() !== a.getFullYear() ? b.getFullYear() + '年' : '';
  return (
    a.getFullYear() + '年' + monthDayText(a) + '〜' + endYear + monthDayText(b) + '・' + inclusiveDayCount(startISO, endISO) + '日間'
  );
}

export type DayKind = 'holiday' | 'sun' | 'sat' | 'weekday';

export function dayKindOf(date: Date, holidays?: ReadonlySet<string> | null): DayKind {
  if (holidays?.has(toIsoDate(date))) return 'holiday';
  const w = date.getDay();
  return w === 0 ? 'sun' : w === 6 ? 'sat' : 'weekday';
}

export interface LineStyle {
  color: string;
  width: number;
}

export type GridLevel = 'day' | 'week' | 'month';
export type GridStyles = Record<GridLevel, LineStyle | null>;

const black = (alpha: number, width: number): LineStyle => ({ color: 'rgba(0, 0, 0, ' + alpha + ')', width });

export const FIT_ROW_LINE: Readonly<LineStyle> = Object.freeze(black(0.22, 1));

export function printGridStyles(dayWidth: number): GridStyles {
  const w = Number.isFinite(dayWidth) ? dayWidth : 0;
  if (w >= 20) return { day: black(0.2, 1), week: black(0.5, 1), month: black(0.8, 1.5) };
  if (w >= 10) return { day: black(0.1, 1), week: black(0.42, 1), month: black(0.8, 1.5) };
  if (w >= 5) return { day: null, week: black(0.3, 1), month: black(0.7, 1.2) };
  return { day: null, week: black(0.16, 1), month: black(0.6, 1.2) };
}

export function gridLevelOf(date: Date): GridLevel {
  if (date.getDate() === 1) return 'month';
  return date.getDay() === 1 ? 'week' : 'day';
}

export interface GridLine {
  dayIndex: number;
  level: GridLevel;
  style: LineStyle;
}

export function gridLinesFor(start: Date, dayCount: number, styles: GridStyles): GridLine[] {
  const lines: GridLine[] = [];
  for (let d = 1; d <= dayCount; d++) {
    const level = gridLevelOf(addDays(start, d));
    const style = styles[level];
    if (style) lines.push({ dayIndex: d, level, style });
  }
  return lines;
}
