// Paints the S-curve on a canvas: grid, month marks, today line, the optional band, the curves,
// today's points and the half-month values. Positions come from sCurveGeometry.

import { prepareHiDpiCanvas } from '../frame/hiDpiCanvas';
import { chartFont } from '../chart/chartLayout';
import { chartColors, type ChartPalette } from '../chart/palettes';
import { haloText, strokeSegment, type PaintContext } from '../chart/paintShapes';
import { drawSmoothCurve } from '../schedule/smoothCurve';
import type { Curve, CurvePoint } from '../schedule/analysisTypes';
import { todayIso } from '../schedule/isoDays';
import type { SCurveSeries } from './sCurveSeries';
import {
  halfMonthIndices,
  labelIndex,
  monthMarks,
  percentText,
  percentTicks,
  plotBox,
  todayIndexOf,
  xOfIndex,
  yOfValue,
  type PlotBox,
} from './sCurveGeometry';

export const BAND_EDGE_COLOR = '#D97706';
export const BAND_FILL_COLOR = 'rgba(245, 158, 11, 0.16)';
export const PLANNED_COLOR = '#3B82F6';
export const ACTUAL_COLOR = '#EF4444';
const PLANNED_AREA = 'rgba(59, 130, 246, 0.08)';
const ACTUAL_AREA = 'rgba(239, 68, 68, 0.08)';

type Ctx = PaintContext;

function points(box: PlotBox, curve: Curve, dayCount: number, upTo = curve.length - 1): CurvePoint[] {
  const list: CurvePoint[] = [];
  for (let i = 0; i <= Math.min(upTo, curve.length - 1); i++) {
    list.push({ x: xOfIndex(box, i, dayCount), y: yOfValue(box, curve[i]) });
  }
  return list;
}

export function drawSCurve(
  canvas: HTMLCanvasElement,
  w: number,
  h: number,
  series: SCurveSeries,
  dark: boolean,
  today: string = todayIso(),
): void {
  const ctx = prepareHiDpiCanvas(canvas, w, h);
  if (!ctx) return;
  paintSCurve(ctx, w, h, series, chartColors(dark), today);
}

/** The painting itself, on any 2D context already scaled to CSS pixels. */
export function paintSCurve(ctx: Ctx, w: number, h: number, series: SCurveSeries, colors: ChartPalette, today: string): void {
  const box = plotBox(w, h);
  const { dayCount } = series;
  const xOf = (i: number) => xOfIndex(box, i, dayCount);
  const bottom = box.top + box.height;
  const right = box.left + box.width;

  ctx.fillStyle = colors.bodyBg;
  ctx.fillRect(0, 0, w, h);
  ctx.font = chartFont(10);

  // Percent grid and axes.
  ctx.lineWidth = 1;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (const tick of percentTicks()) {
    const y = yOfValue(box, tick.value);
    ctx.strokeStyle = colors.gridMinor;
    strokeSegment(ctx, box.left, y, right, y);
    ctx.fillStyle = colors.rowText;
    ctx.fillText(tick.label, box.left - 6, y);
  }
  ctx.strokeStyle = colors.headerBorder;
  strokeSegment(ctx, box.left, box.top, box.left, bottom);
  strokeSegment(ctx, box.left, bottom, right, bottom);

  // Month marks.
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (const mark of monthMarks(series.startDate, dayCount)) {
    const x = xOf(mark.index);
    ctx.strokeStyle = colors.gridMajor;
    strokeSegment(ctx, x, box.top, x, bottom);
    ctx.fillStyle = colors.rowText;
    ctx.fillText(mark.label, x, bottom + 6);
  }

  // Today line and tag.
  const todayIndex = todayIndexOf(series.startDate, dayCount, today);
  const todayX = xOf(todayIndex);
  ctx.save();
  ctx.strokeStyle = colors.todayLine;
  ctx.lineWidth = 1.5;
  ctx.setLineDash([4, 3]);
  strokeSegment(ctx, todayX, box.top, todayX, bottom);
  ctx.restore();
  ctx.fillStyle = colors.todayLine;
  ctx.fillRect(todayX - 15, box.top, 30, 14);
  ctx.font = chartFont(9, true);
  ctx.fillStyle = '#0F172A';
  ctx.textBaseline = 'middle';
  ctx.fillText('今日', todayX, box.top + 7);

  const halfMonths = halfMonthIndices(series.startDate, dayCount);
  const withBand = series.early !== null && series.late !== null;
  if (series.early && series.late) paintBand(ctx, box, series, colors, todayX, halfMonths.map(xOf));

  // Curves.
  const plannedPoints = points(box, series.planned, dayCount);
  const actualPoints = points(box, series.actual, dayCount, todayIndex);
  for (const [pts, color, area] of [
    [plannedPoints, PLANNED_COLOR, PLANNED_AREA],
    [actualPoints, ACTUAL_COLOR, ACTUAL_AREA],
  ] as const) {
    if (pts.length === 0) continue;
    if (!withBand) {
      ctx.beginPath();
      drawSmoothCurve(ctx, pts);
      ctx.lineTo(pts[pts.length - 1].x, bottom);
      ctx.lineTo(pts[0].x, bottom);
      ctx.closePath();
      ctx.fillStyle = area;
      ctx.fill();
    }
    ctx.beginPath();
    drawSmoothCurve(ctx, pts);
    ctx.strokeStyle = color;
    ctx.lineWidth = 2;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    ctx.stroke();
  }

  // Today's points and label.
  const plannedY = yOfValue(box, series.planned[todayIndex] ?? 0);
  const actualValue = series.actual[todayIndex] ?? 0;
  const actualY = yOfValue(box, actualValue);
  for (const [y, color] of [
    [plannedY, PLANNED_COLOR],
    [actualY, ACTUAL_COLOR],
  ] as const) {
    ctx.beginPath();
    ctx.arc(todayX, y, 4.5, 0, Math.PI * 2);
    ctx.fillStyle = color;
    ctx.fill();
    ctx.lineWidth = 2;
    ctx.strokeStyle = colors.bodyBg;
    ctx.stroke();
  }
  const nearRight = todayX > right - 70;
  ctx.font = chartFont(11, true);
  ctx.textBaseline = 'middle';
  ctx.textAlign = nearRight ? 'right' : 'left';
  haloText(ctx, '本日 ' + percentText(actualValue), todayX + (nearRight ? -9 : 9), actualY, ACTUAL_COLOR, colors.bodyBg, 3.5);

  // Half-month values.
  ctx.font = chartFont(10, true);
  ctx.textAlign = 'center';
  for (const i of halfMonths) {
    const x = xOf(i);
    ctx.textBaseline = 'bottom';
    haloText(ctx, percentText(series.planned[i] ?? 0), x, yOfValue(box, series.planned[i] ?? 0) - 4, PLANNED_COLOR, colors.bodyBg, 3);
    const actual = series.actual[i] ?? 0;
    if (i <= todayIndex && actual > 0) {
      ctx.textBaseline = 'top';
      haloText(ctx, percentText(actual), x, yOfValue(box, actual) + 4, ACTUAL_COLOR, colors.bodyBg, 3);
    }
  }
}

function paintBand(ctx: Ctx, box: PlotBox, series: SCurveSeries, colors: ChartPalette, todayX: number, halfMonthXs: number[]): void {
  const early = points(box, series.early as Curve, series.dayCount);
  const late = points(box, series.late as Curve, series.dayCount);
  if (early.length === 0 || late.length === 0) return;
  ctx.beginPath();
  drawSmoothCurve(ctx, early);
  const back = [...late].reverse();
  ctx.lineTo(back[0].x, back[0].y);
  drawSmoothCurve({ moveTo: () => undefined, lineTo: (x, y) => ctx.lineTo(x, y), bezierCurveTo: (...a) => ctx.bezierCurveTo(...a) }, back);
  ctx.closePath();
  ctx.fillStyle = BAND_FILL_COLOR;
  ctx.fill();

  ctx.save();
  ctx.strokeStyle = BAND_EDGE_COLOR;
  ctx.lineWidth = 1.5;
  ctx.setLineDash([6, 4]);
  for (const pts of [early, late]) {
    ctx.beginPath();
    drawSmoothCurve(ctx, pts);
    ctx.stroke();
  }
  ctx.restore();

  ctx.font = chartFont(10, true);
  ctx.textAlign = 'center';
  const xOf = (i: number) => xOfIndex(box, i, series.dayCount);
  const e = early[labelIndex(early.length, 0.25, xOf, todayX, halfMonthXs)];
  ctx.textBaseline = 'bottom';
  haloText(ctx, '最早', e.x, e.y - 3, BAND_EDGE_COLOR, colors.bodyBg, 3);
  const l = late[labelIndex(late.length, 0.75, xOf, todayX, halfMonthXs)];
  ctx.textBaseline = 'top';
  haloText(ctx, '最遅', l.x, l.y + 3, BAND_EDGE_COLOR, colors.bodyBg, 3);
}
