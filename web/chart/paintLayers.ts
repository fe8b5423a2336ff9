// Painters of the chart body: background grid, date header, rows with their bars and labels,
// and the captions of range emphases. Each takes a 2D context and its inputs, asks the
// layout functions where things go and draws just that.

import { chartFont, chartLayout } from './chartLayout';
import type { ChartPalette } from './palettes';
import type { GridInput, HeaderInput } from './layersGrid';
import { gridLayout, headerLayout } from './layersGrid';
import { emphasisCaptions } from './layersOverlays';
import type { BarLayout, RowsInput } from './layersRows';
import { rowsLayout } from './layersRows';
import { clipOutClosedDays, drawGapConnector } from './paintClosedDays';
import type { PaintContext } from './paintShapes';
import {
  drawInspectionMarks,
  fillHatchedBar,
  fillRoundedBar,
  haloText,
  hatchClosedSpan,
  strokeDashedBar,
} from './paintShapes';
import { withAlpha } from './colorMath';
import type { Emphasis } from './decorations';
import { drawBaselineBar } from './decorations';
import type { DayInput } from './chartDays';
import { textWidth } from './textWidths';

const BLOCK = 18;
const BAR_H = chartLayout.plannedBarHeight;
const RADIUS = chartLayout.barRadius;
const CRITICAL_FRAME = '#DC2626';
const SELECTED_FILL = 'rgba(239, 159, 39, 0.22)';
const SELECTED_FRAME = '#EF9F27';
const PARALLEL_FILL = 'rgba(20, 184, 166, 0.16)';
const PARALLEL_FRAME_PRINT = '#0F766E';
const PARALLEL_FRAME_SCREEN = '#2DD4BF';

function hLine(ctx: PaintContext, x1: number, x2: number, y: number, color: string, width = 1): void {
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  ctx.beginPath();
  ctx.moveTo(x1, y);
  ctx.lineTo(x2, y);
  ctx.stroke();
}

function vLine(ctx: PaintContext, x: number, y1: number, y2: number, color: string, width = 1): void {
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  ctx.beginPath();
  ctx.moveTo(x, y1);
  ctx.lineTo(x, y2);
  ctx.stroke();
}

export function drawChartGrid(ctx: PaintContext, input: GridInput): void {
  const layout = gridLayout(input);
  const h = layout.bottom - layout.top;
  ctx.save();
  for (const shape of layout.shapes) {
    if (shape.type === 'fill') {
      ctx.fillStyle = shape.color;
      ctx.fillRect(shape.x, layout.top, shape.w, h);
    } else {
      vLine(ctx, shape.x, layout.top, layout.bottom, shape.color, shape.width);
    }
  }
  ctx.restore();
}

export function drawChartHeader(ctx: PaintContext, input: HeaderInput): void {
  const { colors } = input;
  ctx.save();
  const font = chartFont(11, true);
  ctx.font = font;
  const layout = headerLayout(input, (text) => textWidth(ctx, font, text));
  ctx.fillStyle = colors.headerBg;
  ctx.fillRect(0, 0, input.width, layout.height);
  hLine(ctx, 0, input.width, layout.height - 0.5, colors.headerBorder);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  for (const label of layout.monthLabels) {
    ctx.fillStyle = label.color;
    ctx.fillText(label.text, label.x, label.y);
  }
  for (const x of layout.monthSeparators) vLine(ctx, x, 0, 22, colors.headerBorder);
  ctx.font = chartFont(11);
  ctx.textAlign = 'center';
  for (const label of layout.dayLabels) {
    ctx.fillStyle = label.color;
    ctx.fillText(label.text, label.x, label.y);
  }
  hLine(ctx, 0, input.width, 21.5, colors.headerBorder);
  ctx.restore();
}

function drawPlannedBar(ctx: PaintContext, bar: BarLayout, colors: ChartPalette): void {
  const { x, w } = bar.planned;
  const y = bar.by;
  const c = bar.color;
  switch (bar.kind) {
    case 'application':
      fillRoundedBar(ctx, x, y, w, BAR_H, RADIUS, c);
      strokeDashedBar(ctx, x, y, w, BAR_H, RADIUS, colors.barText);
      break;
    case 'inspection':
      fillRoundedBar(ctx, x, y, w, BAR_H, RADIUS, c, colors.barOutline);
      drawInspectionMarks(ctx, x, y, w, BAR_H, colors.barText);
      break;
    case 'curing':
      fillHatchedBar(ctx, x, y, w, BAR_H, withAlpha(c, 0.25), c);
      break;
    case 'note':
      fillRoundedBar(ctx, x, y, w, BAR_H, RADIUS, withAlpha(c, 0.35), c);
      break;
    default:
      fillRoundedBar(ctx, x, y, w, BAR_H, RADIUS, c, colors.barOutline);
  }
}

function dashedRect(ctx: PaintContext, x: number, y: number, w: number, h: number, color: string, dash: number[]): void {
  ctx.save();
  ctx.setLineDash(dash);
  ctx.lineWidth = 1;
  ctx.strokeStyle = color;
  ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
  ctx.restore();
}

function drawActualBar(ctx: PaintContext, bar: BarLayout, colors: ChartPalette): void {
  const y = bar.by + BAR_H + chartLayout.barGap;
  const actual = bar.actual;
  if (actual) {
    if (actual.estimated) {
      fillRoundedBar(ctx, actual.x, y, actual.w, BAR_H, RADIUS, withAlpha(actual.color, 0.3));
      dashedRect(ctx, actual.x, y, actual.w, BAR_H, actual.color, [3, 2]);
    } else {
      fillRoundedBar(ctx, actual.x, y, actual.w, BAR_H, RADIUS, actual.color, colors.barOutline);
    }
  } else if (bar.actualPlaceholder) {
    dashedRect(ctx, bar.planned.x, y, bar.planned.w, BAR_H, colors.gridMajor, [2, 2]);
  }
}

function drawMarkFrame(ctx: PaintContext, bar: Pick<BarLayout, 'x0' | 'x1' | 'by'>, fill: string, frame: string, dash: number[]): void {
  const span = bar.x1 - bar.x0;
  ctx.save();
  ctx.fillStyle = fill;
  ctx.fillRect(bar.x0 - 1, bar.by - 3, Math.max(span + 2, 5), BLOCK + 6);
  ctx.setLineDash(dash);
  ctx.lineWidth = 2;
  ctx.strokeStyle = frame;
  ctx.strokeRect(bar.x0 - 0.5, bar.by - 2.5, Math.max(span + 1, 4), BLOCK + 5);
  ctx.restore();
}

function drawBar(ctx: PaintContext, bar: BarLayout, colors: ChartPalette, isPrint: boolean): void {
  if (bar.wait) fillHatchedBar(ctx, bar.wait.x, bar.by, bar.wait.w, BLOCK, colors.barApplicationWait, colors.barApplication);
  if (bar.clip) {
    ctx.save();
    clipOutClosedDays(ctx, bar.clip, bar.holes);
  }
  drawPlannedBar(ctx, bar, colors);
  drawActualBar(ctx, bar, colors);
  if (bar.clip) {
    ctx.restore();
    for (const c of bar.connectors) drawGapConnector(ctx, c.hole, c.y, c.color, c.width);
  }
  for (const run of bar.hatches) hatchClosedSpan(ctx, run.x, bar.by, run.w, BLOCK, bar.hatchColor);
  if (bar.baseline) drawBaselineBar(ctx, bar.baseline.x0, bar.baseline.x1, bar.baseline.y, bar.baseline.color, 2);
  if (bar.critical) {
    ctx.save();
    ctx.lineWidth = 2;
    ctx.strokeStyle = CRITICAL_FRAME;
    ctx.strokeRect(bar.x0 + 0.5, bar.by - 1.5, Math.max(bar.x1 - bar.x0 - 1, 3), BLOCK + 3);
    ctx.restore();
  }
  if (bar.selected) drawSelectedMark(ctx, bar);
  if (bar.parallel) drawParallelMark(ctx, bar, isPrint);
}

/** The mark of a selected bar. */
export function drawSelectedMark(ctx: PaintContext, bar: Pick<BarLayout, 'x0' | 'x1' | 'by'>): void {
  drawMarkFrame(ctx, bar, SELECTED_FILL, SELECTED_FRAME, []);
}

/** The dashed mark of a bar offered in parallel-pick mode. */
export function drawParallelMark(ctx: PaintContext, bar: Pick<BarLayout, 'x0' | 'x1' | 'by'>, isPrint: boolean): void {
  drawMarkFrame(ctx, bar, PARALLEL_FILL, isPrint ? PARALLEL_FRAME_PRINT : PARALLEL_FRAME_SCREEN, [5, 3]);
}

export function drawChartRows(ctx: PaintContext, input: RowsInput): void {
  const { colors, width } = input;
  const labelFont = chartFont(11, true);
  ctx.save();
  ctx.font = labelFont;
  const rows = rowsLayout(input, (text) => textWidth(ctx, labelFont, text));
  for (const row of rows) {
    const bottom = row.top + row.height - 0.5;
    if (row.kind === 'section') {
      ctx.fillStyle = row.fill;
      ctx.fillRect(0, row.top, width, row.height);
      hLine(ctx, 0, width, bottom, row.borderColor);
      continue;
    }
    if (row.tint) {
      ctx.fillStyle = row.tint;
      ctx.fillRect(0, row.top, width, row.height);
    }
    for (const e of row.emphases) {
      ctx.fillStyle = e.fill;
      ctx.fillRect(0, row.top, width, row.height);
      hLine(ctx, 0, width, row.top + 0.5, e.stroke);
      hLine(ctx, 0, width, bottom, e.stroke);
    }
    for (const bar of row.bars) drawBar(ctx, bar, colors, !!input.isPrint);
    ctx.font = labelFont;
    ctx.textBaseline = 'middle';
    for (const label of row.labels) {
      ctx.textAlign = label.align;
      haloText(ctx, label.text, label.x, label.y, colors.rowText, colors.bodyBg, 3);
    }
    hLine(ctx, 0, row.lineRight, bottom, row.lineColor);
  }
  ctx.restore();
}

export interface EmphasisLabelsInput {
  dayWidth: number;
  dayCount: number;
  projectStart: DayInput;
  colors: ChartPalette;
  emphasis: readonly Emphasis[] | null;
}

export function drawChartEmphasisLabels(ctx: PaintContext, input: EmphasisLabelsInput): void {
  const captions = emphasisCaptions(input.emphasis, input.projectStart, input.dayCount, input.dayWidth);
  if (captions.length === 0) return;
  ctx.save();
  ctx.font = chartFont(11, true);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  for (const c of captions) {
    const tw = ctx.measureText(c.text).width;
    ctx.save();
    ctx.globalAlpha = 0.9;
    ctx.fillStyle = input.colors.bodyBg;
    ctx.fillRect(c.x + 2, 46, tw + 8, 16);
    ctx.restore();
    ctx.lineWidth = 1;
    ctx.strokeStyle = c.color;
    ctx.strokeRect(c.x + 2.5, 46.5, tw + 7, 15);
    ctx.fillStyle = c.color;
    ctx.fillText(c.text, c.x + 6, 48);
  }
  ctx.restore();
}
