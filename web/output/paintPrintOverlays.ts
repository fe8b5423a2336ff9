// Painters of what lies over the printed body: the S-curve with its legend and the today line.
import type { Task } from '../data/types';
import type { PaintContext } from '../chart/paintShapes';
import type { ChartPalette } from '../chart/palettes';
import type { Timeline } from '../chart/timeline';
import { signedPct } from '../chart/layersSCurve';
import { progressAtToday, progressCurves } from '../schedule/progressCurves';
import { drawSmoothCurve } from '../schedule/smoothCurve';
import type { CurvePoint } from '../schedule/analysisTypes';
import { addDays, toIsoDate } from '../rules';
import { drawText, printFont, strokeLine } from './printText';

export const PRINT_PLANNED_CURVE = '#1E40AF';
export const PRINT_ACTUAL_CURVE = '#B91C1C';
const LEAD_COLOR = '#166534';

export interface SCurveOverlayInput {
  width: number;
  height: number;
  dayCount: number;
  tasks: readonly Task[];
  projectStart: Date;
  timeline: Timeline;
  today: Date;
}

function haloLabel(
  ctx: PaintContext,
  text: string,
  x: number,
  y: number,
  o: { font: string; color: string; halo: number; haloAlpha: number; align: CanvasTextAlign; baseline: CanvasTextBaseline },
): void {
  ctx.save();
  ctx.font = o.font;
  ctx.textAlign = o.align;
  ctx.textBaseline = o.baseline;
  ctx.lineJoin = 'round';
  ctx.globalAlpha = o.haloAlpha;
  ctx.strokeStyle = '#FFFFFF';
  ctx.lineWidth = o.halo;
  ctx.strokeText(text, x, y);
  ctx.globalAlpha = 1;
  ctx.fillStyle = o.color;
  ctx.fillText(text, x, y);
  ctx.restore();
}

export function drawSCurveOverlay(ctx: PaintContext, o: SCurveOverlayInput): void {
  if (o.tasks.length === 0) return;
  const startISO = toIsoDate(o.projectStart);
  const todayISO = toIsoDate(o.today);
  const curves = progressCurves([...o.tasks], startISO, o.dayCount, todayISO);
  const at = progressAtToday(curves, [...o.tasks], startISO, todayISO);
  const xOf = (i: number) =>
    o.timeline.unit === 'day' ? (o.dayCount > 1 ? (i / (o.dayCount - 1)) * o.width : 0) : o.timeline.xForDate(addDays(o.projectStart, i));
  const yOf = (v: number) => o.height - Math.min(Math.max(v, 0), 1) * o.height;
  const points = (values: readonly number[]): CurvePoint[] => values.map((v, i) => ({ x: xOf(i), y: yOf(v) }));

  ctx.save();
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  ctx.lineWidth = 2;
  ctx.strokeStyle = PRINT_PLANNED_CURVE;
  ctx.setLineDash([5, 3]);
  ctx.beginPath();
  drawSmoothCurve(ctx, points(curves.planned));
  ctx.stroke();
  const hasActual = curves.actual.some((v) => v > 0);
  if (hasActual && at.todayIndex >= 0) {
    ctx.strokeStyle = PRINT_ACTUAL_CURVE;
    ctx.setLineDash([]);
    ctx.beginPath();
    drawSmoothCurve(ctx, points(curves.actual.slice(0, Math.min(at.todayIndex, curves.actual.length - 1) + 1)));
    ctx.stroke();
  }
  ctx.restore();

  const P = Math.round(at.planned * 100);
  const A = Math.round(at.actual * 100);
  const diff = A - P;
  const diffText = signedPct(diff);
  const diffColor = diff < 0 ? PRINT_ACTUAL_CURVE : LEAD_COLOR;
  const lines = [
    { label: '計画累計', value: P + '%', color: PRINT_PLANNED_CURVE, dash: [5, 3] },
    { label: '実施累計', value: A + '%', color: PRINT_ACTUAL_CURVE, dash: [] as number[] },
    { label: '本日時点の差', value: diffText, color: diffColor, dash: null },
  ];
  ctx.save();
  ctx.font = printFont(9, true);
  const labelW = Math.max(...lines.map((l) => ctx.measureText(l.label).width));
  const valueW = Math.max(...lines.map((l) => ctx.measureText(l.value).width));
  const boxW = 26 + labelW + 10 + valueW + 8;
  const boxH = 12 * lines.length + 8;
  ctx.globalAlpha = 0.92;
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(4, 6, boxW, boxH);
  ctx.globalAlpha = 1;
  ctx.strokeStyle = '#000';
  ctx.lineWidth = 0.6;
  ctx.strokeRect(4, 6, boxW, boxH);
  ctx.restore();
  lines.forEach((l, i) => {
    const y = 16 + 12 * i;
    if (l.dash) strokeLine(ctx, 9, y, 25, y, l.color, 2, l.dash);
    drawText(ctx, l.label, 30, y, printFont(9, true), '#000');
    drawText(ctx, l.value, 4 + boxW - 8, y, printFont(9, true), l.color, 'right');
  });

  const clampY = (y: number) => Math.min(Math.max(y, 10), o.height - 24);
  if (at.inRange) {
    const tx = xOf(at.todayIndex);
    const dots = [
      { y: yOf(at.planned), color: PRINT_PLANNED_CURVE, text: '計画 ' + P + '%' },
      { y: yOf(at.actual), color: PRINT_ACTUAL_CURVE, text: '実施 ' + A + '%（' + diffText + '）' },
    ];
    ctx.save();
    ctx.font = printFont(9.5, true);
    const wide = Math.max(...dots.map((d) => ctx.measureText(d.text).width));
    ctx.restore();
    const leftSide = tx + wide + 14 > o.width;
    for (const d of dots) {
      ctx.save();
      ctx.beginPath();
      ctx.arc(tx, d.y, 3.5, 0, Math.PI * 2);
      ctx.fillStyle = d.color;
      ctx.fill();
      ctx.strokeStyle = '#FFFFFF';
      ctx.lineWidth = 1.2;
      ctx.stroke();
      ctx.restore();
      haloLabel(ctx, d.text, leftSide ? tx - 8 : tx + 8, clampY(d.y), {
        font: printFont(9.5, true), color: d.color, halo: 3, haloAlpha: 0.95, align: leftSide ? 'right' : 'left', baseline: 'middle',
      });
    }
  }
  for (let i = 0; i < o.dayCount; i++) {
    const day = addDays(o.projectStart, i);
    if (day.getDate() !== 1 && day.getDate() !== 16) continue;
    const x = Math.min(Math.max(xOf(i), 12), o.width - 12);
    const py = Math.max(yOf(curves.planned[i] ?? 0) - 3, 12);
    const label = { font: printFont(8.5, true), halo: 2.5, haloAlpha: 0.92, align: 'center' as const };
    haloLabel(ctx, Math.round((curves.planned[i] ?? 0) * 100) + '%', x, py, { ...label, color: PRINT_PLANNED_CURVE, baseline: 'bottom' });
    const a = curves.actual[i] ?? 0;
    if (i <= at.todayIndex && a > 0) {
      const ay = Math.min(yOf(a) + 3, o.height - 12);
      haloLabel(ctx, Math.round(a * 100) + '%', x, ay, { ...label, color: PRINT_ACTUAL_CURVE, baseline: 'top' });
    }
  }
}

export interface TodayLineInput {
  leftPanelW: number;
  topY: number;
  totalHeight: number;
  timeline: Timeline;
  projectStart: Date;
  dayCount: number;
  today: Date;
  colors: ChartPalette;
}

export function drawTodayLine(ctx: PaintContext, o: TodayLineInput): void {
  const index = Math.round((new Date(o.today.getFullYear(), o.today.getMonth(), o.today.getDate()).getTime() - o.projectStart.getTime()) / 86_400_000);
  if (index < 0 || index >= o.dayCount) return;
  const day = addDays(o.projectStart, index);
  const dayCols = o.timeline.unit === 'day';
  const x = o.leftPanelW + (dayCols ? index * o.timeline.colWidth + o.timeline.colWidth / 2 : o.timeline.xForDate(day));
  strokeLine(ctx, x, o.topY, x, o.totalHeight, o.colors.todayLine, dayCols ? 1.5 : 0.8, dayCols ? [4, 3] : [3, 2]);
  ctx.save();
  ctx.fillStyle = o.colors.todayLine;
  ctx.fillRect(x - 14, o.totalHeight - 2 - 12, 28, 12);
  ctx.restore();
  drawText(ctx, '今日', x, o.totalHeight - 2 - 6, printFont(8, true), '#FFFFFF', 'center');
}
