// The manpower loading chart: people per day stacked by work section. Scale, bar geometry and
// stacking order are pure; the painter draws them on any 2D context scaled to CSS pixels.

import { prepareHiDpiCanvas } from '../frame/hiDpiCanvas';
import { chartFont } from '../chart/chartLayout';
import { chartColors, type ChartPalette } from '../chart/palettes';
import { strokeSegment, type PaintContext } from '../chart/paintShapes';
import type { Section } from '../data/types';
import type { ManpowerLoading } from '../schedule/analysisTypes';
import { isoDiff, shiftIso } from '../rules';
import { todayIso } from '../schedule/isoDays';
import { formatOneDecimal } from '../schedule/rateArithmetic';

export const MANPOWER_CHART_HEIGHT = 240;
export const UNKNOWN_SECTION_COLOR = '#94A3B8';
const PEAK_COLOR = '#DC2626';
const MARGIN = { left: 36, right: 10, top: 14, bottom: 28 };

/** A round grid step of about t: 1, 2 or 5 times a power of ten, never below 0.5 (or 1 from t ≥ 1). */
export function niceStep(t: number): number {
  if (t <= 0) return 1;
  const p = 10 ** Math.floor(Math.log10(t));
  const f = t / p;
  const step = ([1, 2, 5, 10].find((m) => m >= f) ?? 10) * p;
  return Math.max(step, t < 1 ? 0.5 : 1);
}

/** The vertical scale for a peak: grid step and top value. */
export function manpowerScale(peak: number): { step: number; top: number } {
  const c = Math.max(peak, 1);
  const step = niceStep(c / 5);
  return { step, top: Math.ceil(c / step) * step };
}

/** Width of one day's bar: a 1 px gap only when days are wider than 3 px. */
export function barWidth(dayWidth: number): number {
  return Math.max(dayWidth > 3 ? dayWidth - 1 : dayWidth, 0.5);
}

/** Shown sections first in their order, then every other section id of the series. */
export function stackOrder(shown: readonly Section[], bySection: ReadonlyMap<string, readonly number[]>): string[] {
  const ids = shown.map((s) => s.id);
  const known = new Set(ids);
  return [...ids, ...[...bySection.keys()].filter((id) => !known.has(id))];
}

/** The sections with a series, mapped to their rows, by sort order. */
export function shownSections(sections: readonly Section[], loading: Pick<ManpowerLoading, 'bySection'>): Section[] {
  return sections.filter((s) => loading.bySection.has(s.id)).sort((a, b) => a.sort_order - b.sort_order);
}

type Ctx = PaintContext & Pick<CanvasRenderingContext2D, 'translate' | 'rotate'>;

export function paintManpowerChart(
  ctx: Ctx,
  w: number,
  h: number,
  loading: ManpowerLoading,
  shown: readonly Section[],
  colors: ChartPalette,
  today: string,
): void {
  ctx.fillStyle = colors.bodyBg;
  ctx.fillRect(0, 0, w, h);
  if (!loading.startISO || loading.dayCount <= 0) return;
  const start = loading.startISO;
  const left = MARGIN.left;
  const top = MARGIN.top;
  const plotW = w - MARGIN.left - MARGIN.right;
  const plotH = h - MARGIN.top - MARGIN.bottom;
  const bottom = top + plotH;
  const dayW = plotW / loading.dayCount;
  const scale = manpowerScale(loading.peak.value);
  const yOf = (v: number) => bottom - (v / scale.top) * plotH;

  // Grid and axis labels.
  ctx.font = chartFont(10);
  ctx.lineWidth = 1;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (let v = 0; v <= scale.top + 1e-9; v += scale.step) {
    const y = yOf(v);
    ctx.strokeStyle = colors.gridMinor;
    ctx.beginPath();
    ctx.moveTo(left, y);
    ctx.lineTo(left + plotW, y);
    ctx.stroke();
    ctx.fillStyle = colors.rowText;
    ctx.fillText(formatOneDecimal(v), left - 4, y);
  }
  ctx.save();
  ctx.translate(10, top + plotH / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textAlign = 'center';
  ctx.fillText('人', 0, 0);
  ctx.restore();

  // Month marks.
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  for (let i = 0; i < loading.dayCount; i++) {
    const iso = shiftIso(start, i);
    if (i !== 0 && !iso.endsWith('-01')) continue;
    const x = left + i * dayW;
    ctx.strokeStyle = colors.gridMajor;
    strokeSegment(ctx, x, top, x, bottom);
    ctx.fillStyle = colors.rowText;
    ctx.fillText(`${iso.slice(0, 4)}/${Number(iso.slice(5, 7))}`, x + 2, bottom + 6);
  }

  // Stacked bars.
  const colorOf = new Map(shown.map((s) => [s.id, s.color_header]));
  const order = stackOrder(shown, loading.bySection);
  const bw = barWidth(dayW);
  for (let i = 0; i < loading.dayCount; i++) {
    let sum = 0;
    for (const id of order) {
      const v = loading.bySection.get(id)?.[i] ?? 0;
      if (v <= 0) continue;
      ctx.fillStyle = colorOf.get(id) ?? UNKNOWN_SECTION_COLOR;
      ctx.fillRect(left + i * dayW, yOf(sum + v), bw, yOf(sum) - yOf(sum + v));
      sum += v;
    }
  }

  // Peak label.
  if (loading.peak.iso) {
    const index = Math.round(isoDiff(start, loading.peak.iso));
    const x = left + (index + 0.5) * dayW;
    const text = `最大 ${formatOneDecimal(loading.peak.value)}人`;
    ctx.font = chartFont(11, true);
    ctx.textAlign = x > left + plotW - 80 ? 'right' : 'left';
    ctx.textBaseline = 'bottom';
    const y = yOf(loading.peak.value) - 3;
    ctx.lineWidth = 3;
    ctx.lineJoin = 'round';
    ctx.strokeStyle = colors.bodyBg;
    ctx.strokeText(text, x, y);
    ctx.fillStyle = PEAK_COLOR;
    ctx.fillText(text, x, y);
  }

  // Today.
  const todayIndex = isoDiff(start, today);
  if (todayIndex >= 0 && todayIndex < loading.dayCount) {
    const x = left + (todayIndex + 0.5) * dayW;
    ctx.save();
    ctx.setLineDash([4, 3]);
    ctx.lineWidth = 1.5;
    ctx.strokeStyle = colors.todayLine;
    strokeSegment(ctx, x, top, x, bottom);
    ctx.restore();
  }
}

export function drawManpowerChart(
  canvas: HTMLCanvasElement,
  w: number,
  h: number,
  loading: ManpowerLoading,
  shown: readonly Section[],
  dark: boolean,
  today: string = todayIso(),
): void {
  const ctx = prepareHiDpiCanvas(canvas, w, h);
  if (!ctx) return;
  paintManpowerChart(ctx, w, h, loading, shown, chartColors(dark), today);
}
