// Closed days on bars: the holes cut into a bar, the clip that leaves them empty and the
// dotted connector that bridges them. Shared by the screen chart and the print painters.

import type { ClosedSpan, Day } from '../rules';
import { addDays } from '../rules';
import type { PaintContext } from './paintShapes';

/** Closed days are drawn only when a day column is at least this wide. */
export const MIN_CLOSED_DAY_PX = 3;

export interface HoleRect {
  x: number;
  w: number;
}

export interface ClipRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Horizontal extents of closed runs, cut to minX … maxX; slivers of half a pixel or less are dropped. */
export function closedSpanRects(
  runs: readonly ClosedSpan[],
  xOf: (day: Day) => number,
  minX: number,
  maxX: number,
): HoleRect[] {
  const rects: HoleRect[] = [];
  for (const run of runs) {
    const x = Math.max(xOf(run.start), minX);
    const w = Math.min(xOf(addDays(run.end, 1)), maxX) - x;
    if (w > 0.5) rects.push({ x, w });
  }
  return rects;
}

/**
 * Clips later drawing to the rectangle minus the holes (even-odd rule). The caller saves the
 * context before and restores it to end the clip.
 */
export function clipOutClosedDays(ctx: PaintContext, rect: ClipRect, holes: readonly HoleRect[]): void {
  ctx.beginPath();
  ctx.rect(rect.x, rect.y, rect.w, rect.h);
  const right = rect.x + rect.w;
  for (const hole of holes) {
    const x = Math.max(hole.x, rect.x);
    const w = Math.min(hole.x + hole.w, right) - x;
    if (w > 0) ctx.rect(x, rect.y, w, rect.h);
  }
  ctx.clip('evenodd');
}

/** A dotted line across a hole, so the bar still reads as one piece. */
export function drawGapConnector(ctx: PaintContext, hole: HoleRect, y: number, color: string, lineWidth = 1.5): void {
  if (!(hole.w > 2)) return;
  ctx.save();
  ctx.strokeStyle = color;
  ctx.lineWidth = lineWidth;
  ctx.lineCap = 'butt';
  ctx.setLineDash([2, 3]);
  ctx.beginPath();
  ctx.moveTo(hole.x + 1, y);
  ctx.lineTo(hole.x + hole.w - 1, y);
  ctx.stroke();
  ctx.restore();
}
