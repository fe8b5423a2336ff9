// Painters of what lies over the rows: link arrows, the progress curves, the today line and
// the ghosts of bar and copy drags.

import type { Dependency } from '../data/types';
import { drawSmoothCurve } from '../schedule/smoothCurve';
import type { DayInput } from './chartDays';
import type { ChartView } from './layersGrid';
import { chartFont } from './chartLayout';
import type { ChartPalette } from './palettes';
import type { ArrowLayout, CopyDrag, DragGroup, DragState, GhostLayout } from './layersOverlays';
import { arrowLayout, copyGhostLayout, dragGhostLayout, todayLineX } from './layersOverlays';
import type { CurvePointXY, SCurveInput } from './layersSCurve';
import { ACTUAL_CURVE_COLOR, PLANNED_CURVE_COLOR, sCurveLayout, signedPct } from './layersSCurve';
import type { PaintContext } from './paintShapes';
import { withAlpha } from './colorMath';
import { haloText } from './paintShapes';
import type { GanttRow, HitRect } from './rowModel';

export interface ArrowsInput {
  rows: readonly GanttRow[];
  dependencies: readonly Pick<Dependency, 'predecessor_id' | 'successor_id'>[];
  dayWidth: number;
  projectStart: DayInput;
  colors: ChartPalette;
}

export function drawDependencyArrows(ctx: PaintContext, input: ArrowsInput): void {
  drawArrows(ctx, arrowLayout(input.rows, input.dependencies, input.dayWidth, input.projectStart), input.colors);
}

/** Arrows laid out beforehand: 1 px lines at 50 % and filled heads at 60 % in the header text colour. */
export function drawArrows(ctx: PaintContext, arrows: readonly ArrowLayout[], colors: ChartPalette): void {
  if (arrows.length === 0) return;
  const color = colors.headerText;
  ctx.save();
  for (const arrow of arrows) {
    ctx.globalAlpha = 0.5;
    ctx.strokeStyle = color;
    ctx.lineWidth = 1;
    ctx.beginPath();
    arrow.points.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
    ctx.stroke();
    const { x, y } = arrow.head;
    ctx.globalAlpha = 0.6;
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.lineTo(x - 5, y - 3);
    ctx.lineTo(x - 5, y + 3);
    ctx.closePath();
    ctx.fill();
  }
  ctx.restore();
}

function strokeCurve(ctx: PaintContext, points: readonly CurvePointXY[], color: string): void {
  if (points.length < 2) return;
  ctx.strokeStyle = color;
  ctx.lineWidth = 2.5;
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  ctx.beginPath();
  drawSmoothCurve(ctx, points);
  ctx.stroke();
}

function dot(ctx: PaintContext, x: number, y: number, color: string, ring: string): void {
  ctx.beginPath();
  ctx.arc(x, y, 4, 0, Math.PI * 2);
  ctx.fillStyle = color;
  ctx.fill();
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = ring;
  ctx.stroke();
}

/**
 * The stretch of a dashed line from 0 to `length` that a part reaching from `from` over `size`
 * needs, the whole line without a part. Canvas cuts a dashed line into dashes over its whole
 * length before clipping it, thousands for a line the chart's full height or width; the stretch
 * begins on a whole dash period, so its dashes fall where those of the whole line do.
 */
function dashedStretch(length: number, period: number, from?: number, size = 0): [number, number] {
  if (from === undefined) return [0, length];
  return [Math.max(0, Math.floor((from - 2) / period) * period), Math.min(length, from + size + 2)];
}

const SCALE_DASH = [2, 3];
const SCALE_DASH_PERIOD = 5;

/** The curve over the chart; `view`, the part being painted, limits its dashed scale lines to it. */
export function drawChartSCurve(ctx: PaintContext, input: SCurveInput, view?: ChartView): void {
  const layout = sCurveLayout(input);
  if (!layout) return;
  const { colors } = input;
  const { top, height: H, width: W } = layout;
  ctx.save();

  ctx.fillStyle = withAlpha(colors.headerBg, 0.7);
  ctx.fillRect(W, top, 48, H);
  ctx.strokeStyle = colors.headerBorder;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(W + 0.5, top);
  ctx.lineTo(W + 0.5, top + H);
  ctx.stroke();
  ctx.font = chartFont(9);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  const [left, right] = dashedStretch(W, SCALE_DASH_PERIOD, view?.x, view?.w);
  for (const line of layout.scale) {
    if (view && (line.y < view.y - 8 || line.y > view.y + view.h + 8)) continue;
    ctx.save();
    ctx.setLineDash(SCALE_DASH);
    ctx.strokeStyle = withAlpha(colors.gridMajor, 0.8);
    if (right > left) {
      ctx.beginPath();
      ctx.moveTo(left, line.y);
      ctx.lineTo(right, line.y);
      ctx.stroke();
    }
    ctx.restore();
    ctx.fillStyle = colors.rowText;
    ctx.fillText(line.text, W + 4, line.y);
  }

  strokeCurve(ctx, layout.planned, PLANNED_CURVE_COLOR);
  strokeCurve(ctx, layout.actual, ACTUAL_CURVE_COLOR);

  const today = layout.today;
  if (today) {
    dot(ctx, today.x, today.plannedY, PLANNED_CURVE_COLOR, colors.bodyBg);
    dot(ctx, today.x, today.actualY, ACTUAL_CURVE_COLOR, colors.bodyBg);
    ctx.font = chartFont(11, true);
    ctx.textAlign = today.align;
    ctx.textBaseline = 'middle';
    haloText(ctx, today.plannedText, today.textX, today.plannedY, PLANNED_CURVE_COLOR, colors.bodyBg, 3.5);
    haloText(ctx, today.actualText, today.textX, today.actualY, ACTUAL_CURVE_COLOR, colors.bodyBg, 3.5);
  }

  // Legend
  ctx.fillStyle = withAlpha(colors.bodyBg, 0.9);
  ctx.fillRect(10, 50, 186, 46);
  ctx.strokeStyle = colors.headerBorder;
  ctx.lineWidth = 1;
  ctx.strokeRect(10.5, 50.5, 185, 45);
  ctx.fillStyle = PLANNED_CURVE_COLOR;
  ctx.fillRect(18, 59, 14, 2);
  ctx.fillStyle = ACTUAL_CURVE_COLOR;
  ctx.fillRect(18, 70, 14, 2);
  ctx.font = chartFont(10);
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  ctx.fillStyle = colors.rowText;
  ctx.fillText('計画累計', 38, 60);
  ctx.fillText('実施累計', 38, 71);
  ctx.textAlign = 'right';
  ctx.fillStyle = PLANNED_CURVE_COLOR;
  ctx.fillText(layout.plannedPct + '%', 188, 60);
  ctx.fillStyle = ACTUAL_CURVE_COLOR;
  ctx.fillText(layout.actualPct + '%', 188, 71);
  ctx.strokeStyle = withAlpha(colors.headerBorder, 0.8);
  ctx.beginPath();
  ctx.moveTo(16, 80.5);
  ctx.lineTo(190, 80.5);
  ctx.stroke();
  ctx.font = chartFont(10, true);
  ctx.textAlign = 'left';
  ctx.fillStyle = colors.rowText;
  ctx.fillText('本日時点の出来高', 18, 88);
  ctx.textAlign = 'right';
  ctx.fillStyle = layout.diffPct < 0 ? '#EF4444' : '#22C55E';
  ctx.fillText(layout.actualPct + '%（' + signedPct(layout.diffPct) + '）', 188, 88);

  ctx.font = chartFont(9, true);
  ctx.textAlign = 'center';
  for (const mark of layout.marks) {
    ctx.textBaseline = mark.baseline;
    haloText(ctx, mark.text, mark.x, mark.y, mark.color, colors.bodyBg, 3);
  }
  ctx.restore();
}

export interface TodayLineInput {
  totalHeight: number;
  dayWidth: number;
  projectStart: DayInput;
  today: Date;
  colors: ChartPalette;
  /** The part being painted; without it the line runs the whole height. */
  view?: ChartView;
}

const TODAY_DASH = [4, 3];
const TODAY_DASH_PERIOD = 7;

export function drawChartTodayLine(ctx: PaintContext, input: TodayLineInput): void {
  const x = todayLineX(input.today, input.projectStart, input.dayWidth);
  if (x === null) return;
  const { view } = input;
  if (view && (x + 16 < view.x || x - 16 > view.x + view.w)) return;
  const [top, bottom] = dashedStretch(input.totalHeight, TODAY_DASH_PERIOD, view?.y, view?.h);
  const color = input.colors.todayLine;
  ctx.save();
  ctx.setLineDash(TODAY_DASH);
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = color;
  if (bottom > top) {
    ctx.beginPath();
    ctx.moveTo(x, top);
    ctx.lineTo(x, bottom);
    ctx.stroke();
  }
  ctx.setLineDash([]);
  // The tag sits in the top rows.
  if (!view || view.y <= 17) {
    ctx.fillStyle = input.colors.bodyBg;
    ctx.fillRect(x - 15, 2, 30, 14);
    ctx.lineWidth = 1;
    ctx.strokeRect(x - 15, 2, 30, 14);
    ctx.font = chartFont(9, true);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillStyle = color;
    ctx.fillText('今日', x, 9);
  }
  ctx.restore();
}

function drawGhost(ctx: PaintContext, ghost: GhostLayout, alpha: number): void {
  const { x, y, w, h } = ghost.rect;
  ctx.save();
  ctx.globalAlpha = alpha;
  ctx.fillStyle = ghost.fill;
  ctx.fillRect(x, y, w, h);
  ctx.setLineDash([4, 3]);
  ctx.lineWidth = 2;
  ctx.strokeStyle = ghost.color;
  ctx.strokeRect(x, y, w, h);
  ctx.restore();
  ctx.save();
  ctx.font = chartFont(10, true);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'bottom';
  ctx.fillStyle = ghost.textColor;
  ctx.fillText(ghost.text, ghost.textX, ghost.textY);
  ctx.restore();
}

export interface DragGhostInput {
  dragState: DragState | null;
  hitRects: readonly HitRect[];
  dayWidth: number;
  projectStart: DayInput;
  colors: ChartPalette;
  group?: DragGroup | null;
}

export function drawDragGhost(ctx: PaintContext, input: DragGhostInput): void {
  if (!input.dragState) return;
  const ghost = dragGhostLayout(input.dragState, input.hitRects, input.dayWidth, input.projectStart, input.colors, input.group);
  if (ghost) drawGhost(ctx, ghost, 0.75);
}

export interface CopyGhostInput {
  copyDrag: CopyDrag | null;
  rows: readonly GanttRow[];
  dayWidth: number;
}

export function drawCopyGhost(ctx: PaintContext, input: CopyGhostInput): void {
  if (!input.copyDrag) return;
  const ghost = copyGhostLayout(input.copyDrag, input.rows, input.dayWidth);
  if (ghost) drawGhost(ctx, ghost, 0.85);
}
