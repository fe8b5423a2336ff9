// Geometry of the chart image: the printed period, which layout applies, row heights, the
// widened time body that keeps a tall image in the page's proportions, and the canvas pixel
// ratio. Pure; the renderer draws what this decides.
import type { Attachment, CategoryMap, Section, Task } from '../data/types';
import { actualProgressSpan, parseIsoDate, isValidDay } from '../rules';
import { chartDayCount } from '../chart/dayAxis';
import { timelineColumns, type Timeline } from '../chart/timeline';
import type { GanttRow } from '../chart/rowModel';
import { maxCanvasScale } from '../chart/canvasRegion';
import { sectionEmphases, type Emphasis, type SectionEmphasisExtent } from '../chart/decorations';
import {
  chooseColumnUnit,
  filterToPrintRange,
  fitColumns,
  fitRowsToSheet,
  groupPrintRows,
  inclusiveDayCount,
  paperFor,
  paperHeight,
  printFrame,
  widenedBodyWidth,
  type Paper,
} from './printLayout';


export interface RowMetrics {
  rowH: number;
  sectionH: number;
  plannedH: number;
  actualH: number;
}

export const NORMAL_METRICS: Readonly<RowMetrics> = Object.freeze({ rowH: 34, sectionH: 28, plannedH: 8, actualH: 8 });

export function printRowHeight(row: GanttRow, m: RowMetrics): number {
  return row.kind === 'section' ? m.sectionH : m.rowH;
}

function sectionName(section: Section, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || '';
}

export function buildPrintRows(sections: readonly Section[], tasks: readonly Task[], categoryMap: CategoryMap): GanttRow[] {
  const rows: GanttRow[] = [];
  for (const { section, groups } of groupPrintRows(sections, tasks)) {
    rows.push({ kind: 'section', section, categoryName: sectionName(section, categoryMap) });
    groups.forEach((g, indexInSection) =>
      rows.push({ kind: 'taskgroup', section, tasks: g.tasks, groupName: g.name, indexInSection }),
    );
  }
  return rows;
}

export interface SectionSummary {
  section: Section;
  name: string;
  plannedStart: string | null;
  plannedEnd: string | null;
  actualStart: string | null;
  actualEnd: string | null;
  plannedDays: number;
  criticalStart: string | null;
  criticalEnd: string | null;
  emphasis: SectionEmphasisExtent[];
}

const parses = (text: string | null | undefined): text is string => !!text && isValidDay(parseIsoDate(text));

function plannedExtent(tasks: readonly Task[]): { start: string | null; end: string | null } {
  let start: string | null = null;
  let end: string | null = null;
  for (const t of tasks) {
    if (!parses(t.planned_start)) continue;
    const e = parses(t.planned_end) ? t.planned_end : t.planned_start;
    if (start === null || t.planned_start < start) start = t.planned_start;
    if (end === null || e > end) end = e;
  }
  return { start, end };
}

function isoOf(d: Date): string {
  return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
}

export function buildSectionSummaries(
  sections: readonly Section[],
  tasks: readonly Task[],
  categoryMap: CategoryMap,
  criticalIds: ReadonlySet<string>,
  emphasis: readonly Emphasis[] | null | undefined,
  today: Date,
): SectionSummary[] {
  return [...sections]
    .sort((a, b) => a.sort_order - b.sort_order)
    .map((section) => {
      const own = tasks.filter((t) => t.section_id === section.id);
      const planned = plannedExtent(own);
      const critical = plannedExtent(own.filter((t) => criticalIds.has(t.id)));
      let actualStart: string | null = null;
      let actualEnd: string | null = null;
      for (const t of own) {
        const span = actualProgressSpan(t, today);
        if (!span) continue;
        const s = isoOf(span.start);
        const e = isoOf(span.end);
        if (actualStart === null || s < actualStart) actualStart = s;
        if (actualEnd === null || e > actualEnd) actualEnd = e;
      }
      return {
        section,
        name: section.label || categoryMap.get(section.category_id)?.name || '工種',
        plannedStart: planned.start,
        plannedEnd: planned.end,
        actualStart,
        actualEnd,
        plannedDays: planned.start && planned.end ? inclusiveDayCount(planned.start, planned.end) : 0,
        criticalStart: critical.start,
        criticalEnd: critical.end,
        emphasis: sectionEmphases(emphasis, section, own),
      };
    });
}

export type ImageLayoutKind = 'summary' | 'fit' | 'normal';

export function layoutKindOf(o: { aggregate?: boolean; fitToPage?: boolean }): ImageLayoutKind {
  return o.aggregate ? 'summary' : o.fitToPage ? 'fit' : 'normal';
}

export interface PrintPeriod {
  startISO: string;
  endISO: string | null;
  dayCount: number;
  filtered: boolean;
}

export function printPeriod(o: {
  projectStartISO: string;
  projectEndISO?: string | null;
  rangeStartISO?: string | null;
  rangeEndISO?: string | null;
}): PrintPeriod {
  const startISO = o.rangeStartISO || o.projectStartISO;
  const endISO = o.rangeEndISO || o.projectEndISO || null;
  const dayCount =
    o.rangeStartISO && o.rangeEndISO ? inclusiveDayCount(o.rangeStartISO, o.rangeEndISO) : chartDayCount(startISO, endISO);
  return { startISO, endISO, dayCount, filtered: !!(o.rangeStartISO || o.rangeEndISO) };
}

/** Day width of the normal layout by the number of days shown. */
export function normalDayWidth(dayCount: number): number {
  if (dayCount <= 60) return 18;
  if (dayCount <= 180) return 8;
  if (dayCount <= 365) return 4;
  if (dayCount <= 730) return 2.5;
  return 1.6;
}

export const SUMMARY_HEADER_H = 44;

const roundHalfUp = (v: number) => Math.floor(v + 0.5);

export function summaryMetrics(rowCount: number): { rowH: number; barH: number } {
  const rowH = Math.min(Math.max((paperHeight(paperFor('A3')) - SUMMARY_HEADER_H) / Math.max(rowCount, 1), 16), 52);
  return { rowH, barH: Math.min(Math.max(roundHalfUp(rowH * 0.2), 5), 11) };
}

/** Everything the painters need to place the regions of the image. */
export interface ImageGeometry {
  kind: ImageLayoutKind;
  paper: Paper;
  titleH: number;
  headerH: number;
  weekdayRow: boolean;
  leftPanelW: number;
  rightMargin: number;
  metrics: RowMetrics;
  blankRows: number;
  contentH: number;
  bodyH: number;
  width: number;
  height: number;
  timeline: Timeline;
  /** Day width for dateToX in the normal layout. */
  dayWidth: number;
}


export function imageGeometry(input: {
  kind: ImageLayoutKind;
  paper?: string | null;
  start: Date;
  dayCount: number;
  hasTitle: boolean;
  /** Summary layout: number of sections; else the built rows. */
  rows: readonly GanttRow[];
  summaryRows: number;
}): ImageGeometry {
  const { kind, start, dayCount } = input;
  if (kind === 'normal') {
    const dayWidth = normalDayWidth(dayCount);
    const contentH = input.rows.reduce((h, r) => h + printRowHeight(r, NORMAL_METRICS), 0);
    const timeline = timelineColumns(start, dayCount, dayWidth, 'day');
    const leftPanelW = 240;
    const rightMargin = 80;
    return {
      kind, paper: paperFor('A3'), titleH: 0, headerH: 44, weekdayRow: false, leftPanelW, rightMargin,
      metrics: { ...NORMAL_METRICS }, blankRows: 0, contentH, bodyH: contentH,
      width: leftPanelW + timeline.totalWidth + rightMargin, height: 44 + contentH, timeline, dayWidth,
    };
  }
  if (kind === 'summary') {
    const paper = paperFor('A3');
    const { rowH, barH } = summaryMetrics(input.summaryRows);
    const contentH = input.summaryRows * rowH;
    const height = SUMMARY_HEADER_H + contentH;
    const leftPanelW = 110;
    const rightMargin = 12;
    const bodyW = widenedBodyWidth(paper, height, leftPanelW, rightMargin);
    const choice = chooseColumnUnit(start, dayCount, bodyW);
    const timeline = timelineColumns(start, dayCount, choice.colWidth, choice.unit);
    return {
      kind, paper, titleH: 0, headerH: SUMMARY_HEADER_H, weekdayRow: false, leftPanelW, rightMargin,
      metrics: { rowH, sectionH: rowH, plannedH: barH, actualH: barH }, blankRows: 0, contentH, bodyH: contentH,
      width: leftPanelW + timeline.totalWidth + rightMargin, height, timeline, dayWidth: dayWidthOf(choice.unit, choice.colWidth),
    };
  }
  const paper = paperFor(input.paper);
  const frame = printFrame({ paper, projectStart: start, dayCount, hasTitle: input.hasTitle });
  const sectionRows = input.rows.filter((r) => r.kind === 'section').length;
  const fit = fitRowsToSheet({ availBodyH: frame.availBodyH, sectionRows, taskRows: input.rows.length - sectionRows });
  const height = frame.titleH + frame.headerH + fit.bodyH;
  const { columns: choice } = fitColumns({ paper, frame, start, dayCount, bodyH: fit.bodyH });
  const timeline = timelineColumns(start, dayCount, choice.colWidth, choice.unit);
  return {
    kind, paper, titleH: frame.titleH, headerH: frame.headerH, weekdayRow: frame.weekdayRow,
    leftPanelW: frame.leftPanelW, rightMargin: frame.bodyMargin,
    metrics: { rowH: fit.rowH, sectionH: fit.sectionH, plannedH: fit.plannedH, actualH: fit.actualH },
    blankRows: fit.blankRows, contentH: fit.contentH, bodyH: fit.bodyH,
    width: frame.leftPanelW + timeline.totalWidth + frame.bodyMargin, height, timeline,
    dayWidth: dayWidthOf(choice.unit, choice.colWidth),
  };
}

/** Width of one calendar day in a column of the unit. */
export function dayWidthOf(unit: string, colWidth: number): number {
  return unit === 'day' ? colWidth : unit === 'week' ? colWidth / 7 : colWidth / 30.4;
}

/** Printed sheets hold at most this many device pixels per CSS pixel of the paper's width. */
export const PRINT_MAX_DENSITY = 4;

/**
 * Canvas pixel ratio: 2, lowered so the canvas stays within the web view's size limits. A
 * printout wider than its sheet is scaled down onto the sheet, so pixels beyond four per CSS
 * pixel of the paper cannot show; capping there keeps a print of thousands of rows small.
 */
export function imagePixelRatio(width: number, height: number, paper?: Pick<Paper, 'width'> | null): number {
  const ratio = maxCanvasScale(width, height, 2);
  return paper && width > 0 ? Math.min(ratio, (PRINT_MAX_DENSITY * paper.width) / width) : ratio;
}

/** Scale of stored photo positions in the fit layout: the printed content height over the normal height. */
export function photoScale(contentH: number, allSections: readonly Section[], allTasks: readonly Task[], categoryMap: CategoryMap): number {
  const normalH = buildPrintRows(allSections, allTasks, categoryMap).reduce((h, r) => h + printRowHeight(r, NORMAL_METRICS), 0);
  return normalH === 0 ? 1 : contentH / normalH;
}

export function photoInRange(a: Pick<Attachment, 'anchor_date'>, startISO: string, dayCount: number, start: Date): boolean {
  const d = parseIsoDate(a.anchor_date);
  if (!isValidDay(d)) return false;
  const index = Math.round((d.getTime() - start.getTime()) / 86_400_000);
  return a.anchor_date >= startISO && index < dayCount;
}

export { filterToPrintRange };
