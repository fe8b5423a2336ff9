// Painters of the printed image's body: day shading, grid lines, task bars with their labels,
// the summary's section bars, range-emphasis labels and the baseline marks.
import type { Task } from '../data/types';
import type { PaintContext } from '../chart/paintShapes';
import { drawInspectionMarks, haloText, hatchClosedSpan } from '../chart/paintShapes';
import type { ChartPalette } from '../chart/palettes';
import type { GanttRow } from '../chart/rowModel';
import type { Timeline } from '../chart/timeline';
import { barTextOf } from '../chart/barLabel';
import { taskBarLayout, type BarAxis } from '../chart/layersRows';
import type { DayInput } from '../chart/chartDays';
import { clipOutClosedDays, drawGapConnector } from '../chart/paintClosedDays';
import {
  BASELINE_PRINT_COLOR,
  baselineLineY,
  dayColumnColor,
  drawBaselineBar,
  emphasisFill,
  emphasisStroke,
  noteBandColor,
  rangeEmphases,
  rowEmphases,
  sectionBandColor,
  defaultSectionBand,
  type BaselineOverlay,
  type BaselineSpan,
  type DayHighlight,
  type Emphasis,
  type SectionBandSetting,
} from '../chart/decorations';
import { addDays, parseIsoDate, toIsoDate } from '../rules';
import { gridLinesFor, printGridStyles, type LineStyle } from './printLayout';
import { dayWidthOf, printRowHeight, type RowMetrics, type SectionSummary } from './chartImageLayout';
import { lineX } from './paintPrintHeader';
import { ZEBRA_FILL, SUMMARY_ZEBRA_FILL, meetsSpan, type VisibleSpan } from './paintPrintPanels';
import { ellipsize, hatchRect, printFont, strokeLine } from './printText';

export const CRITICAL_OUTLINE = '#DC2626';
const BAR_GAP = 2;

interface CalendarInput {
  timeline: Timeline;
  projectStart: Date;
  dayCount: number;
  saturdayWork: boolean;
  sundayWork: boolean;
  holidays: ReadonlySet<string>;
  today: Date;
  colors: ChartPalette;
  dayHighlight?: DayHighlight | null;
  noteDays?: ReadonlySet<string> | null;
  emphasis?: readonly Emphasis[] | null;
}


/** Index of a day among the shown days, or −1 outside them. */
function shownIndex(day: Date, o: CalendarInput): number {
  const i = Math.round((parseIsoDate(toIsoDate(day)).getTime() - o.projectStart.getTime()) / 86_400_000);
  return i >= 0 && i < o.dayCount ? i : -1;
}

function multiply(ctx: PaintContext): void {
  (ctx as { globalCompositeOperation?: string }).globalCompositeOperation = 'multiply';
}

export function drawDayShading(ctx: PaintContext, o: CalendarInput, height: number, todayAsStrip: boolean): void {
  const { timeline, colors } = o;
  const cw = timeline.colWidth;
  ctx.save();
  multiply(ctx);
  if (timeline.unit === 'day') {
    timeline.columns.forEach((c, i) => {
      const color = dayColumnColor(c.startDate, {
        holidaySet: o.holidays,
        saturdayWork: o.saturdayWork,
        sundayWork: o.sundayWork,
        dayHighlight: o.dayHighlight,
        palette: colors,
      });
      if (color) {
        ctx.fillStyle = color;
        ctx.fillRect(i * cw, 0, cw, height);
      }
    });
  } else {
    timeline.columns.forEach((c, i) => {
      let holidays = 0;
      let weekends = 0;
      const first = parseIsoDate(c.startDate);
      for (let k = 0; k < c.days; k++) {
        const d = addDays(first, k);
        const w = d.getDay();
        if (o.holidays.has(toIsoDate(d))) holidays++;
        else if ((w === 6 && !o.saturdayWork) || (w === 0 && !o.sundayWork)) weekends++;
      }
      if (holidays + weekends === 0) return;
      ctx.fillStyle = holidays >= weekends ? colors.holiday : colors.weekend;
      ctx.fillRect(i * cw, 0, (cw * (holidays + weekends)) / c.days, height);
    });
  }
  const noteColor = noteBandColor(o.dayHighlight);
  if (noteColor && o.noteDays && o.noteDays.size > 0) {
    ctx.fillStyle = noteColor;
    for (let i = 0; i < o.dayCount; i++) {
      const d = addDays(o.projectStart, i);
      if (!o.noteDays.has(toIsoDate(d))) continue;
      const x = timeline.xForDate(d);
      ctx.fillRect(x, 0, Math.max(timeline.xForDate(addDays(d, 1)) - x, 1), height);
    }
  }
  const t = shownIndex(o.today, o);
  if (t >= 0) {
    const today = addDays(o.projectStart, t);
    if (todayAsStrip) {
      ctx.save();
      ctx.globalAlpha = 0.5;
      ctx.fillStyle = colors.today;
      ctx.fillRect(Math.round(timeline.xForDate(today)), 0, Math.min(cw, 6), height);
      ctx.restore();
    } else {
      const col = timeline.unit === 'day' ? t : columnIndexOf(timeline, today);
      ctx.fillStyle = colors.today;
      ctx.fillRect(col * cw, 0, cw, height);
    }
  }
  ctx.restore();
  drawRangeEmphases(ctx, o, height);
}

function columnIndexOf(timeline: Timeline, day: Date): number {
  const text = toIsoDate(day);
  const i = timeline.columns.findIndex((c) => c.startDate <= text && text <= c.endDate);
  return Math.max(i, 0);
}

/** Range emphases cut to the shown days, with their x extent. */
function shownRanges(o: CalendarInput): { e: Emphasis; x1: number; x2: number; startX: number }[] {
  const first = toIsoDate(o.projectStart);
  const last = toIsoDate(addDays(o.projectStart, o.dayCount - 1));
  const out: { e: Emphasis; x1: number; x2: number; startX: number }[] = [];
  for (const e of rangeEmphases(o.emphasis)) {
    if (e.end < first || e.start > last) continue;
    const s = e.start < first ? first : e.start;
    const end = e.end > last ? last : e.end;
    const x1 = o.timeline.xForDate(s);
    out.push({ e, x1, x2: o.timeline.xForDate(addDays(parseIsoDate(end), 1)), startX: x1 });
  }
  return out;
}

export function drawRangeEmphases(ctx: PaintContext, o: CalendarInput, height: number): void {
  for (const { e, x1, x2 } of shownRanges(o)) {
    ctx.save();
    ctx.fillStyle = emphasisFill(e);
    ctx.fillRect(x1, 0, Math.max(x2 - x1, 1), height);
    ctx.restore();
    const stroke = emphasisStroke(e);
    strokeLine(ctx, Math.round(x1) + 0.6, 0, Math.round(x1) + 0.6, height, stroke, 1.2);
    strokeLine(ctx, Math.round(x2) - 0.6, 0, Math.round(x2) - 0.6, height, stroke, 1.2);
  }
}

export function drawEmphasisLabels(ctx: PaintContext, o: CalendarInput): void {
  for (const { e, startX } of shownRanges(o)) {
    if (!e.label) continue;
    const stroke = emphasisStroke(e);
    ctx.save();
    ctx.font = printFont(9, true);
    const w = ctx.measureText(e.label).width + 10;
    ctx.globalAlpha = 0.95;
    ctx.fillStyle = '#FFFFFF';
    ctx.fillRect(startX, 2, w, 13);
    ctx.globalAlpha = 1;
    ctx.strokeStyle = stroke;
    ctx.lineWidth = 0.8;
    ctx.strokeRect(startX, 2, w, 13);
    ctx.fillStyle = stroke;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'top';
    ctx.fillText(e.label, startX + 5, 4);
    ctx.restore();
  }
}

export function drawGridLines(ctx: PaintContext, timeline: Timeline, projectStart: Date, dayCount: number, height: number): void {
  const cw = timeline.colWidth;
  const styles = printGridStyles(dayWidthOf(timeline.unit, cw));
  const line = (x: number, s: LineStyle | null) => {
    if (!s) return;
    const lx = lineX(x, s.width);
    strokeLine(ctx, lx, 0, lx, height, s.color, s.width);
  };
  if (timeline.unit === 'day') {
    for (const g of gridLinesFor(projectStart, timeline.columns.length, styles)) line(g.dayIndex * cw, g.style);
    return;
  }
  for (let i = 1; i < timeline.columns.length; i++) line(i * cw, timeline.unit === 'week' ? styles.week : styles.month);
  if (timeline.unit === 'week') {
    for (let i = 1; i < dayCount; i++) {
      const d = addDays(projectStart, i);
      if (d.getDate() === 1) line(timeline.xForDate(d), styles.month);
    }
  }
}

/** A baseline span cut to the shown days. */
export function drawBaselineSpan(ctx: PaintContext, span: BaselineSpan, y: number, o: Pick<CalendarInput, 'timeline' | 'projectStart' | 'dayCount'>): void {
  const first = toIsoDate(o.projectStart);
  const last = toIsoDate(addDays(o.projectStart, o.dayCount - 1));
  if (span.end < first || span.start > last) return;
  const s = span.start < first ? first : span.start;
  const e = span.end > last ? last : span.end;
  const x1 = o.timeline.xForDate(s);
  const x2 = o.timeline.xForDate(addDays(parseIsoDate(e), 1));
  ctx.save();
  drawBaselineBar(ctx, x1, x2, y, BASELINE_PRINT_COLOR, 1.6);
  ctx.restore();
}

export function drawBaselineLegend(ctx: PaintContext, o: { bodyHeight: number; text: string }): void {
  ctx.save();
  ctx.font = printFont(9, true);
  const w = 26 + ctx.measureText(o.text).width + 8;
  const top = Math.max(o.bodyHeight - 34, 4);
  ctx.globalAlpha = 0.92;
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(4, top, w, 16);
  ctx.globalAlpha = 1;
  ctx.strokeStyle = '#000';
  ctx.lineWidth = 0.6;
  ctx.strokeRect(4, top, w, 16);
  drawBaselineBar(ctx, 8, 26, top + 8, BASELINE_PRINT_COLOR, 1.6);
  ctx.fillStyle = '#000';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.fillText(o.text, 30, top + 8);
  ctx.restore();
}

export interface TaskBodyInput extends CalendarInput {
  width: number;
  height: number;
  rows: readonly GanttRow[];
  metrics: RowMetrics;
  criticalIds?: ReadonlySet<string> | null;
  sectionBand?: SectionBandSetting | null;
  blankRows: number;
  ruleStyle?: LineStyle | null;
  labelFallback?: boolean;
  baseline?: BaselineOverlay | null;
  /** The moment of printing; a bar's colour follows the chart's rule (overdue from its end day). */
  now?: Date;
  /** Only bars of rows meeting this span (body coordinates) are drawn: one band of a tall image. */
  visible?: VisibleSpan | null;
}

function rectPath(ctx: PaintContext, x: number, y: number, w: number, h: number): void {
  ctx.beginPath();
  ctx.rect(x, y, w, h);
}

/** Where a bar label goes, or null when 16 px or less are free. */
export function barLabelPlace(
  textW: number,
  x1: number,
  x2: number,
  leadW: number,
  width: number,
  fallback: boolean,
): { x: number; max: number; align: 'left' | 'right' } | null {
  const right = x2 + leadW + 3;
  const need = Math.min(textW, 48);
  let place: { x: number; max: number; align: 'left' | 'right' } = { x: right, max: width - right, align: 'left' };
  if (fallback && width - right < need) {
    const leftSpace = x1 - 3;
    if (leftSpace >= need) place = { x: x1 - 3, max: leftSpace, align: 'right' };
    else {
      const from = Math.max(x1, 0) + 4;
      place = { x: from, max: width - 4 - from, align: 'left' };
    }
  }
  return place.max > 16 ? place : null;
}

/** The printout's timeline as the axis the chart lays bars out on. */
export function timelineAxis(timeline: Timeline): BarAxis {
  const xOf = (day: DayInput) => timeline.xForDate(day);
  return {
    xOf,
    xAfter: (day) => xOf(addDays(typeof day === 'string' ? parseIsoDate(day) : day, 1)),
    // Closed days show on bars only in day columns wide enough for them.
    dayWidth: timeline.unit === 'day' ? timeline.colWidth : 0,
  };
}

/**
 * A task's bars as the chart lays them out (the same geometry on screen and paper), drawn in
 * the print style: black outlines, hatches instead of tints.
 */
function drawTaskBar(ctx: PaintContext, o: TaskBodyInput, axis: BarAxis, task: Task, top: number, h: number): void {
  const { colors, metrics } = o;
  const block = { plannedH: metrics.plannedH, gap: BAR_GAP, actualH: metrics.actualH };
  const stackH = block.plannedH + block.gap + block.actualH;
  const stackTop = top + (h - stackH) / 2;
  const bar = taskBarLayout(
    {
      projectStart: o.projectStart, colors, today: o.now ?? o.today, saturdayWork: o.saturdayWork, sundayWork: o.sundayWork,
      holidaySet: o.holidays, isPrint: true, critical: o.criticalIds, baseline: o.baseline,
    },
    task, axis, top, stackTop, block,
  );
  if (!bar) return;
  const actualTop = stackTop + block.plannedH + block.gap;
  const { x: px, w: pw } = bar.planned;
  if (bar.wait) hatchRect(ctx, bar.wait.x, stackTop, bar.wait.w, stackH, '#000');
  ctx.save();
  if (bar.clip) clipOutClosedDays(ctx, bar.clip, bar.holes);
  // Planned bar
  ctx.save();
  rectPath(ctx, px, stackTop, pw, block.plannedH);
  ctx.fillStyle = bar.color;
  ctx.fill();
  ctx.strokeStyle = '#000';
  if (bar.kind === 'application') {
    ctx.lineWidth = 1.5;
    ctx.setLineDash([3, 2]);
  } else {
    ctx.lineWidth = 0.8;
    ctx.setLineDash([]);
  }
  ctx.stroke();
  ctx.restore();
  // The chart's marks (they hang 2 px below the top they are given).
  if (bar.kind === 'inspection') drawInspectionMarks(ctx, px, stackTop - 2, pw, block.plannedH, '#000');
  if (bar.kind === 'curing') hatchRect(ctx, px, stackTop, pw, block.plannedH, '#666');
  // Actual bar
  const actual = bar.actual;
  if (actual) {
    ctx.save();
    if (actual.estimated) {
      hatchRect(ctx, actual.x, actualTop, actual.w, block.actualH, actual.color);
      ctx.strokeStyle = actual.color;
      ctx.setLineDash([3, 2]);
    } else {
      ctx.fillStyle = actual.color;
      ctx.fillRect(actual.x, actualTop, actual.w, block.actualH);
      ctx.strokeStyle = '#000';
      ctx.setLineDash([]);
    }
    ctx.lineWidth = 0.6;
    ctx.strokeRect(actual.x, actualTop, actual.w, block.actualH);
    ctx.restore();
  } else if (bar.actualPlaceholder) {
    ctx.save();
    ctx.strokeStyle = '#999';
    ctx.lineWidth = 0.6;
    ctx.setLineDash([2, 2]);
    ctx.strokeRect(px, actualTop, pw, block.actualH);
    ctx.restore();
  }
  ctx.restore();
  for (const c of bar.connectors) drawGapConnector(ctx, c.hole, c.y, c.color, c.width);
  for (const run of bar.hatches) hatchClosedSpan(ctx, run.x, stackTop, run.w, stackH, bar.hatchColor);
  const base = o.baseline?.spans.get(task.id);
  if (base && bar.baseline) drawBaselineSpan(ctx, base, bar.baseline.y, o);
  if (bar.critical) {
    ctx.save();
    ctx.strokeStyle = CRITICAL_OUTLINE;
    ctx.lineWidth = 1.5;
    ctx.setLineDash([]);
    ctx.strokeRect(px - 1.5, stackTop - 1.5, Math.max(pw + 3, 3), stackH + 3);
    ctx.restore();
  }
  const text = barTextOf(task);
  ctx.save();
  ctx.font = printFont(9);
  const leadW = bar.wait ? bar.wait.w : 0;
  const place = barLabelPlace(ctx.measureText(text).width, bar.x0, bar.x1, leadW, o.width, !!o.labelFallback);
  if (place) {
    ctx.textAlign = place.align;
    ctx.textBaseline = 'middle';
    haloText(ctx, ellipsize(ctx, text, place.max), place.x, stackTop + stackH / 2, colors.rowText, colors.bodyBg, 2.5);
  }
  ctx.restore();
}

function rowRule(ctx: PaintContext, width: number, y: number, style: LineStyle | null | undefined, colors: ChartPalette): void {
  const s = style ?? { color: colors.gridMinor, width: 1 };
  strokeLine(ctx, 0, y - 0.5, width, y - 0.5, s.color, s.width);
}

function bodyFrame(ctx: PaintContext, width: number, height: number, colors: ChartPalette): void {
  ctx.save();
  ctx.strokeStyle = colors.headerBorder;
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  ctx.strokeRect(0.5, 0.5, width - 1, height - 1);
  ctx.restore();
}

export function drawTaskBody(ctx: PaintContext, o: TaskBodyInput): void {
  const { colors, width } = o;
  const axis = timelineAxis(o.timeline);
  const tops: number[] = [];
  let y = 0;
  ctx.save();
  for (const row of o.rows) {
    tops.push(y);
    const h = printRowHeight(row, o.metrics);
    if (row.kind === 'section') {
      ctx.fillStyle = sectionBandColor(o.sectionBand ?? defaultSectionBand, row.section.color_header);
      ctx.fillRect(0, y, width, h);
    } else {
      if (row.indexInSection % 2 === 1) {
        ctx.fillStyle = ZEBRA_FILL;
        ctx.fillRect(0, y, width, h);
      }
      for (const e of rowEmphases(o.emphasis, row.section.id, row.groupName, row.tasks)) {
        ctx.fillStyle = emphasisFill(e);
        ctx.fillRect(0, y, width, h);
      }
    }
    y += h;
  }
  ctx.restore();
  drawDayShading(ctx, o, o.height, false);
  drawGridLines(ctx, o.timeline, o.projectStart, o.dayCount, o.height);
  o.rows.forEach((row, i) => {
    if (row.kind !== 'taskgroup') return;
    const h = printRowHeight(row, o.metrics);
    if (!meetsSpan(tops[i], h, o.visible)) return;
    for (const task of row.tasks) drawTaskBar(ctx, o, axis, task, tops[i], h);
    rowRule(ctx, width, tops[i] + h, o.ruleStyle, colors);
  });
  for (let i = 0; i < o.blankRows; i++) {
    y += o.metrics.rowH;
    rowRule(ctx, width, y, o.ruleStyle, colors);
  }
  drawEmphasisLabels(ctx, o);
  bodyFrame(ctx, width, o.height, colors);
}

export interface SummaryBodyInput extends CalendarInput {
  width: number;
  height: number;
  rows: readonly SectionSummary[];
  rowH: number;
  plannedH: number;
  actualH: number;
  criticalIds?: ReadonlySet<string> | null;
  baseline?: BaselineOverlay | null;
}

export function drawSummaryBody(ctx: PaintContext, o: SummaryBodyInput): void {
  const { timeline, colors, rowH, width } = o;
  const dayX = (iso: string, after = 0) => timeline.xForDate(addDays(parseIsoDate(iso), after));
  o.rows.forEach((row, i) => {
    const top = i * rowH;
    ctx.save();
    if (i % 2 === 1) {
      ctx.fillStyle = SUMMARY_ZEBRA_FILL;
      ctx.fillRect(0, top, width, rowH);
    }
    for (const x of row.emphasis) {
      ctx.fillStyle = emphasisFill(x.emphasis);
      if (x.startISO !== null || x.endISO !== null) {
        const s = x.startISO ?? x.endISO!;
        const e = x.endISO ?? x.startISO!;
        const x1 = dayX(s);
        ctx.fillRect(x1, top + 1, Math.max(dayX(e, 1) - x1, 2), rowH - 2);
      } else {
        ctx.fillRect(0, top, width, rowH);
      }
    }
    ctx.restore();
  });
  drawDayShading(ctx, o, o.height, true);
  drawGridLines(ctx, timeline, o.projectStart, o.dayCount, o.height);
  o.rows.forEach((row, i) => {
    const top = i * rowH;
    const g = Math.max(1, Math.round(rowH * 0.06));
    const stackH = o.plannedH + g + o.actualH;
    const stackTop = Math.round(top + (rowH - stackH) / 2);
    const actualTop = stackTop + o.plannedH + g;
    let nameX: number | null = null;
    let px1 = 0;
    let pw = 0;
    if (row.plannedStart && row.plannedEnd) {
      const a = Math.round(dayX(row.plannedStart));
      const b = Math.round(dayX(row.plannedEnd, 1));
      px1 = a + 1;
      pw = Math.max(b - a - 1, 2);
      ctx.save();
      ctx.fillStyle = colors.barWork;
      ctx.fillRect(px1, stackTop, pw, o.plannedH);
      ctx.strokeStyle = '#000';
      ctx.lineWidth = 0.6;
      ctx.strokeRect(px1, stackTop, pw, o.plannedH);
      ctx.restore();
      nameX = a;
    }
    if (row.actualStart && row.actualEnd) {
      const a = Math.round(dayX(row.actualStart));
      const b = Math.round(dayX(row.actualEnd, 1));
      ctx.save();
      ctx.fillStyle = colors.barActual;
      ctx.fillRect(a + 1, actualTop, Math.max(b - a - 1, 2), o.actualH);
      ctx.restore();
      nameX ??= a;
    } else if (pw > 0) {
      ctx.save();
      ctx.strokeStyle = '#999';
      ctx.lineWidth = 0.6;
      ctx.setLineDash([2, 2]);
      ctx.strokeRect(px1, actualTop, pw, o.actualH);
      ctx.restore();
    }
    for (const span of o.baseline?.sectionSpans.get(row.section.id) ?? []) {
      drawBaselineSpan(ctx, span, baselineLineY(top, stackTop, 1.6), o);
    }
    if (row.criticalStart && row.criticalEnd) {
      const a = dayX(row.criticalStart);
      const b = dayX(row.criticalEnd, 1);
      ctx.save();
      ctx.strokeStyle = CRITICAL_OUTLINE;
      ctx.lineWidth = 1.2;
      ctx.strokeRect(a, stackTop - 1, Math.max(b - a, 3), stackH + 2);
      ctx.restore();
    }
    const from = (nameX ?? 0) + 4;
    if (width - 4 - from > 16) {
      ctx.save();
      ctx.font = printFont(9);
      ctx.textAlign = 'left';
      ctx.textBaseline = 'middle';
      haloText(ctx, ellipsize(ctx, row.name, width - 4 - from), from, top + rowH / 2, colors.rowText, colors.bodyBg, 2.5);
      ctx.restore();
    }
    strokeLine(ctx, 0, top + rowH - 0.5, width, top + rowH - 0.5, colors.gridMinor, 1);
  });
  drawEmphasisLabels(ctx, o);
  bodyFrame(ctx, width, o.height, colors);
}

