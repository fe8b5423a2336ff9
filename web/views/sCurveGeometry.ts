// Where things go on the S-curve canvas: plot box, axis ticks, month marks, the today index,
// half-month labels and the placement of the band's labels. Pure numbers for the painter.

import { isoDiff, shiftIso } from '../rules';

export const PLOT_MARGIN = Object.freeze({ left: 44, right: 18, top: 16, bottom: 44 });

export interface PlotBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function plotBox(w: number, h: number): PlotBox {
  return { left: PLOT_MARGIN.left, top: PLOT_MARGIN.top, width: w - 62, height: h - 60 };
}

/** x of a day index; a single-day range sits at the left edge. */
export function xOfIndex(box: PlotBox, index: number, dayCount: number): number {
  return box.left + (dayCount > 1 ? (index / (dayCount - 1)) * box.width : 0);
}

export function yOfValue(box: PlotBox, value: number): number {
  return box.top + (1 - value) * box.height;
}

export interface PercentTick {
  value: number;
  label: string;
}

/** Grid lines every 10 % with their labels. */
export function percentTicks(): PercentTick[] {
  return Array.from({ length: 11 }, (_, i) => ({ value: i / 10, label: i * 10 + '%' }));
}

export interface MonthMark {
  index: number;
  label: string;
}

/** Day 0 and every 1st of a month, labelled year/month without leading zero. */
export function monthMarks(startDate: string, dayCount: number): MonthMark[] {
  const marks: MonthMark[] = [];
  for (let i = 0; i < dayCount; i++) {
    const iso = shiftIso(startDate, i);
    if (i === 0 || iso.endsWith('-01')) marks.push({ index: i, label: Number(iso.slice(0, 4)) + '/' + Number(iso.slice(5, 7)) });
  }
  return marks;
}

/** Day indices that fall on the 1st or the 16th of a month. */
export function halfMonthIndices(startDate: string, dayCount: number): number[] {
  const list: number[] = [];
  for (let i = 0; i < dayCount; i++) {
    const day = shiftIso(startDate, i).slice(8);
    if (day === '01' || day === '16') list.push(i);
  }
  return list;
}

export function todayIndexOf(startDate: string, dayCount: number, today: string): number {
  return Math.min(Math.max(isoDiff(startDate, today), 0), Math.max(dayCount - 1, 0));
}

/** Whole percent text of a share. */
export function percentText(value: number): string {
  return Math.round(value * 100) + '%';
}

/**
 * The index of a curve point for a band label: searched outward from a fraction of the curve,
 * alternately before and after, for the first point more than 30 px away from the today line
 * and from every half-month position; the starting point when there is none.
 */
export function labelIndex(
  length: number,
  fraction: number,
  xOf: (index: number) => number,
  todayX: number,
  halfMonthXs: readonly number[],
): number {
  if (length <= 0) return 0;
  const start = Math.min(Math.floor(length * fraction), length - 1);
  const clear = (i: number) => {
    const x = xOf(i);
    return Math.abs(x - todayX) > 30 && halfMonthXs.every((m) => Math.abs(x - m) > 30);
  };
  for (let step = 0; step < length; step++) {
    const before = start - step;
    const after = start + step;
    if (before < 0 && after >= length) break;
    if (before >= 0 && clear(before)) return before;
    if (step > 0 && after < length && clear(after)) return after;
  }
  return start;
}
