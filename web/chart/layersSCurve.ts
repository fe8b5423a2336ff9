// Geometry of the progress curves laid over the chart: plot area, side scale, curve points,
// today's dots and texts, the legend figures and the half-month marks.

import { dayNumberIso } from '../rules';
import type { Task } from '../data/types';
import type { ProgressCurves } from '../schedule/analysisTypes';
import { progressAtToday, progressCurves } from '../schedule/progressCurves';
import { type DayInput, datePartsOfDayNumber, dayNumberOfInput } from './chartDays';
import { chartLayout } from './chartLayout';
import type { ChartPalette } from './palettes';

export const PLANNED_CURVE_COLOR = '#3B82F6';
export const ACTUAL_CURVE_COLOR = '#EF4444';

export interface SCurveInput {
  totalHeight: number;
  /** Width of the day area (day count × day width). */
  width: number;
  displayDayCount: number;
  /** Days from the full start to the first shown day. */
  displayOffset: number;
  fullTasks: readonly Task[];
  fullProjectStart: DayInput;
  fullDayCount: number;
  colors: ChartPalette;
  curves?: ProgressCurves | null;
  /** The chart's today (defaults to the clock). */
  today?: Date;
}

export interface CurvePointXY {
  x: number;
  y: number;
}

export interface CurveMark {
  text: string;
  x: number;
  y: number;
  color: string;
  /** 'bottom': the text sits above y; 'top': below it. */
  baseline: 'bottom' | 'top';
}

export interface SCurveLayout {
  top: number;
  height: number;
  width: number;
  /** Percent lines of the side scale: y and caption. */
  scale: { y: number; text: string }[];
  planned: CurvePointXY[];
  actual: CurvePointXY[];
  /** Whole percent at today, and the actual lead (negative when behind). */
  plannedPct: number;
  actualPct: number;
  diffPct: number;
  today: {
    x: number;
    plannedY: number;
    actualY: number;
    plannedText: string;
    actualText: string;
    /** Texts 9 px right of the dots, or right-aligned 9 px left of them near the right edge. */
    align: 'left' | 'right';
    textX: number;
  } | null;
  marks: CurveMark[];
}

function clamp01(v: number): number {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

/** "+3%" / "−2%" as the legend and today's text write the lead. */
export function signedPct(d: number): string {
  return (d >= 0 ? '+' : '−') + Math.abs(d) + '%';
}

export function sCurveLayout(input: SCurveInput): SCurveLayout | null {
  const top = chartLayout.headerHeight;
  const H = input.totalHeight - top;
  if (H < 50 || input.fullTasks.length === 0) return null;
  const startNumber = dayNumberOfInput(input.fullProjectStart);
  const startIso = dayNumberIso(startNumber);
  const todayIso = dayNumberIso(dayNumberOfInput(input.today ?? new Date()));
  const curves = input.curves ?? progressCurves(input.fullTasks, startIso, input.fullDayCount, todayIso);
  const at = progressAtToday(curves, input.fullTasks, startIso, todayIso);

  const n = input.displayDayCount;
  const W = input.width;
  const xAt = (i: number) => (i / Math.max(n - 1, 1)) * W;
  const yOf = (v: number) => top + H - clamp01(v) * H;
  const valueAt = (curve: readonly number[], i: number) => {
    const day = input.displayOffset + i;
    if (day < 0 || curve.length === 0) return 0;
    return curve[Math.min(day, curve.length - 1)] ?? 0;
  };

  const todayIndex = at.todayIndex - input.displayOffset;
  const planned: CurvePointXY[] = [];
  const actual: CurvePointXY[] = [];
  if (n >= 2) {
    for (let i = 0; i < n; i++) planned.push({ x: xAt(i), y: yOf(valueAt(curves.planned, i)) });
    const last = Math.min(todayIndex, n - 1);
    for (let i = 0; i <= last; i++) actual.push({ x: xAt(i), y: yOf(valueAt(curves.actual, i)) });
  }

  const plannedPct = Math.round(at.planned * 100);
  const actualPct = Math.round(at.actual * 100);
  const diffPct = actualPct - plannedPct;

  let today: SCurveLayout['today'] = null;
  if (todayIndex >= 0 && todayIndex < n) {
    const x = xAt(todayIndex);
    const right = x > W - 120;
    today = {
      x,
      plannedY: yOf(valueAt(curves.planned, todayIndex)),
      actualY: yOf(valueAt(curves.actual, todayIndex)),
      plannedText: '計画 ' + plannedPct + '%',
      actualText: '実施 ' + actualPct + '%（' + signedPct(diffPct) + '）',
      align: right ? 'right' : 'left',
      textX: right ? x - 9 : x + 9,
    };
  }

  const marks: CurveMark[] = [];
  for (let i = 0; i < n; i++) {
    const day = datePartsOfDayNumber(startNumber + input.displayOffset + i).day;
    if (day !== 1 && day !== 16) continue;
    const x = xAt(i);
    const p = valueAt(curves.planned, i);
    marks.push({ text: Math.round(p * 100) + '%', x, y: yOf(p) - 3, color: PLANNED_CURVE_COLOR, baseline: 'bottom' });
    const a = valueAt(curves.actual, i);
    if (i <= todayIndex && a > 0) {
      marks.push({ text: Math.round(a * 100) + '%', x, y: yOf(a) + 3, color: ACTUAL_CURVE_COLOR, baseline: 'top' });
    }
  }

  const scale = [0, 20, 40, 60, 80, 100].map((p) => ({ y: yOf(p / 100), text: p + '%' }));
  return { top, height: H, width: W, scale, planned, actual, plannedPct, actualPct, diffPct, today, marks };
}
