// Painter of the printed image's time header: month, day and weekday rows for day columns, a
// year and month (and week) header for coarser columns.
import type { PaintContext } from '../chart/paintShapes';
import type { ChartPalette } from '../chart/palettes';
import type { Timeline } from '../chart/timeline';
import { addDays, parseIsoDate } from '../rules';
import { WEEKDAY_LABELS, dayKindOf, gridLinesFor, printGridStyles, type DayKind } from './printLayout';
import { drawText, printFont, strokeLine } from './printText';

export interface TimeHeaderInput {
  width: number;
  timeline: Timeline;
  projectStart: Date;
  dayCount: number;
  colors: ChartPalette;
  headerH: number;
  weekdayRow: boolean;
  holidays: ReadonlySet<string>;
}

export function weekdayTextColor(kind: DayKind, colors: ChartPalette): string {
  if (kind === 'sat') return '#1D4ED8';
  if (kind === 'sun' || kind === 'holiday') return '#B91C1C';
  return colors.headerText;
}

/** Whether a day column gets its number, by the column's width. */
export function showsDayNumber(colWidth: number, date: Date): boolean {
  if (colWidth >= 14) return true;
  if (colWidth >= 6) return date.getDay() === 1;
  return date.getDate() === 1;
}

/** x of a 1 px line on whole pixels; wider lines at the rounded x. */
export function lineX(x: number, width: number): number {
  return width === 1 ? Math.round(x) + 0.5 : Math.round(x);
}

interface Run {
  label: string;
  x: number;
  w: number;
}

function runsOf(items: { label: string; x: number; w: number }[]): Run[] {
  const runs: Run[] = [];
  for (const it of items) {
    const last = runs[runs.length - 1];
    if (last && last.label === it.label) last.w += it.w;
    else runs.push({ ...it });
  }
  return runs;
}

export function drawTimeHeader(ctx: PaintContext, o: TimeHeaderInput): void {
  const { colors, headerH, timeline } = o;
  ctx.save();
  ctx.fillStyle = colors.headerBg;
  ctx.fillRect(0, 0, o.width, headerH);
  ctx.strokeStyle = colors.headerBorder;
  ctx.lineWidth = 1;
  ctx.strokeRect(0.5, 0.5, o.width - 1, headerH - 1);
  ctx.restore();
  if (timeline.unit !== 'day') {
    drawCoarseHeader(ctx, o);
    return;
  }
  const cw = timeline.colWidth;
  const monthH = o.weekdayRow ? 20 : 22;
  const weekdayH = o.weekdayRow ? 16 : 0;
  const dayRowH = headerH - monthH - weekdayH;
  const runs = runsOf(timeline.columns.map((c, i) => ({ label: c.groupLabel, x: i * cw, w: cw })));
  ctx.font = printFont(11, true);
  runs.forEach((run, i) => {
    const full = ctx.measureText(run.label).width;
    if (run.w > full + 12) drawText(ctx, run.label, run.x + 6, monthH / 2, printFont(11, true), colors.headerText);
    else if (run.w > 24) drawText(ctx, run.label.replace(/^\d+年/, ''), run.x + 4, monthH / 2, printFont(11, true), colors.headerText);
    if (i > 0) strokeLine(ctx, lineX(run.x, 1), 0, lineX(run.x, 1), monthH, colors.headerBorder, 1);
  });
  const numberFont = printFont(o.weekdayRow ? 10 : 9);
  timeline.columns.forEach((c, i) => {
    const date = parseIsoDate(c.startDate);
    const color = o.weekdayRow ? weekdayTextColor(dayKindOf(date, o.holidays), colors) : colors.headerText;
    const cx = i * cw + cw / 2;
    if (showsDayNumber(cw, date)) drawText(ctx, String(date.getDate()), cx, monthH + dayRowH / 2, numberFont, color, 'center');
    if (o.weekdayRow) drawText(ctx, WEEKDAY_LABELS[date.getDay()], cx, monthH + dayRowH + weekdayH / 2, printFont(9), color, 'center');
  });
  if (o.weekdayRow) strokeLine(ctx, 0, monthH + dayRowH + 0.5, o.width, monthH + dayRowH + 0.5, colors.gridMinor, 1);
  for (const line of gridLinesFor(o.projectStart, timeline.columns.length, printGridStyles(cw))) {
    const x = lineX(line.dayIndex * cw, line.style.width);
    strokeLine(ctx, x, monthH, x, headerH, line.style.color, line.style.width);
  }
  strokeLine(ctx, 0, monthH + 0.5, o.width, monthH + 0.5, colors.headerBorder, 1);
}

interface MonthSpan {
  year: number;
  month: number;
  x1: number;
  x2: number;
}

/** Months covered by the columns, each cut to the timeline. */
export function monthSpans(timeline: Timeline): MonthSpan[] {
  const cols = timeline.columns;
  if (cols.length === 0) return [];
  const first = parseIsoDate(cols[0].startDate);
  const afterLast = addDays(parseIsoDate(cols[cols.length - 1].endDate), 1);
  const spans: MonthSpan[] = [];
  let m = new Date(first.getFullYear(), first.getMonth(), 1);
  while (m < afterLast) {
    const next = new Date(m.getFullYear(), m.getMonth() + 1, 1);
    const from = m < first ? first : m;
    const to = next > afterLast ? afterLast : next;
    const x1 = timeline.xForDate(from);
    const x2 = to >= afterLast ? timeline.totalWidth : timeline.xForDate(to);
    if (x2 - x1 >= 0.5) spans.push({ year: m.getFullYear(), month: m.getMonth() + 1, x1, x2 });
    m = next;
  }
  return spans;
}

export function drawCoarseHeader(ctx: PaintContext, o: TimeHeaderInput): void {
  const { colors, timeline } = o;
  const upperH = 22;
  const lowerH = 22;
  const cw = timeline.colWidth;
  const spans = monthSpans(timeline);
  let labelH = lowerH;
  if (timeline.unit === 'week' && cw >= 16) {
    labelH = Math.round(lowerH * 0.56);
    strokeLine(ctx, 0, upperH + labelH + 0.5, o.width, upperH + labelH + 0.5, colors.gridMinor, 1);
    timeline.columns.forEach((c, i) => {
      const date = parseIsoDate(c.startDate);
      const text = cw >= 30 ? date.getMonth() + 1 + '/' + date.getDate() : String(date.getDate());
      drawText(ctx, text, i * cw + cw / 2, upperH + labelH + (lowerH - labelH) / 2, printFont(8), colors.headerText, 'center');
    });
  }
  if (timeline.unit === 'week') {
    for (let i = 1; i < timeline.columns.length; i++) {
      strokeLine(ctx, lineX(i * cw, 1), upperH, lineX(i * cw, 1), upperH + lowerH, colors.gridMinor, 1);
    }
  }
  ctx.font = printFont(9);
  spans.forEach((s, i) => {
    const w = s.x2 - s.x1;
    const full = s.month + '月';
    const cx = (s.x1 + s.x2) / 2;
    if (w > ctx.measureText(full).width + 2) drawText(ctx, full, cx, upperH + labelH / 2, printFont(9), colors.headerText, 'center');
    else if (w > 8) drawText(ctx, String(s.month), cx, upperH + labelH / 2, printFont(9), colors.headerText, 'center');
    if (i > 0) strokeLine(ctx, lineX(s.x1, 1), upperH, lineX(s.x1, 1), upperH + lowerH, colors.gridMajor, 1);
  });
  const years: { year: number; x1: number; x2: number }[] = [];
  for (const s of spans) {
    const last = years[years.length - 1];
    if (last && last.year === s.year) last.x2 = s.x2;
    else years.push({ year: s.year, x1: s.x1, x2: s.x2 });
  }
  ctx.font = printFont(11, true);
  years.forEach((y, i) => {
    const w = y.x2 - y.x1;
    const cx = (y.x1 + y.x2) / 2;
    const full = y.year + '年';
    if (w > ctx.measureText(full).width + 4) drawText(ctx, full, cx, upperH / 2, printFont(11, true), colors.headerText, 'center');
    else if (w > 22) drawText(ctx, String(y.year), cx, upperH / 2, printFont(11, true), colors.headerText, 'center');
    if (i > 0) strokeLine(ctx, lineX(y.x1, 1), 0, lineX(y.x1, 1), upperH, colors.gridMajor, 1);
  });
  strokeLine(ctx, 0, upperH + 0.5, o.width, upperH + 0.5, colors.headerBorder, 1);
}
