// Where the pointer is on the chart: the bar and bar part under it, whether a press has
// turned into a drag, what a marquee touches and how fast to scroll near an edge. Pure.

import type { DragMode } from './layersOverlays';
import type { HitRect } from './rowModel';

/** A press becomes a drag once the pointer has moved this far in x or y. */
export const MOVE_THRESHOLD = 5;
/** Bars are found this far beyond their ends; the outer part of a wide bar resizes it. */
export const HIT_TOLERANCE = 6;
/** Narrower bars can only be moved. */
export const MIN_RESIZE_WIDTH = 20;
export const AUTO_SCROLL_ZONE = 36;
const AUTO_SCROLL_SPEED = 14;
const AUTO_SCROLL_MAX = 28;

export interface BarHit {
  rect: HitRect;
  mode: DragMode;
}

function modeAt(rect: HitRect, x: number): DragMode {
  if (rect.x2 - rect.x1 < MIN_RESIZE_WIDTH) return 'move';
  if (x <= rect.x1 + HIT_TOLERANCE) return 'resize_start';
  if (x >= rect.x2 - HIT_TOLERANCE) return 'resize_end';
  return 'move';
}

/**
 * The bar under (x, y) and which of its parts was hit. A bar that contains the point always
 * wins; only when none does is the tolerance beyond the ends used, nearest end first, so the
 * slack of one bar in a merged row never captures a press inside its neighbour.
 */
export function barHitAt(rects: readonly HitRect[], x: number, y: number): BarHit | null {
  let near: HitRect | null = null;
  let nearest = Infinity;
  for (const rect of rects) {
    if (y < rect.y || y > rect.y + rect.h) continue;
    if (x >= rect.x1 && x < rect.x2) return { rect, mode: modeAt(rect, x) };
    const distance = x < rect.x1 ? rect.x1 - x : x - rect.x2;
    if (distance <= HIT_TOLERANCE && distance < nearest) {
      near = rect;
      nearest = distance;
    }
  }
  return near ? { rect: near, mode: modeAt(near, x) } : null;
}

export interface Marquee {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  /** The bar under the press (toggled by a Shift click). */
  hitTaskId: string | null;
  additive: boolean;
  /** Day index of a press on empty space; null for an additive marquee. */
  emptyDayIdx: number | null;
}

/** True when the pointer moved far enough from (x0, y0) to count as a drag. */
export function movedFrom(x0: number, y0: number, x1: number, y1: number): boolean {
  return Math.abs(x1 - x0) >= MOVE_THRESHOLD || Math.abs(y1 - y0) >= MOVE_THRESHOLD;
}

export function hasMoved(m: Pick<Marquee, 'x0' | 'y0' | 'x1' | 'y1'>): boolean {
  return movedFrom(m.x0, m.y0, m.x1, m.y1);
}

/** Ids of the tasks whose planned or actual rectangle touches the marquee. */
export function marqueeHits(m: Pick<Marquee, 'x0' | 'y0' | 'x1' | 'y1'>, rects: readonly HitRect[]): Set<string> {
  const left = Math.min(m.x0, m.x1);
  const right = Math.max(m.x0, m.x1);
  const top = Math.min(m.y0, m.y1);
  const bottom = Math.max(m.y0, m.y1);
  const ids = new Set<string>();
  for (const r of rects) {
    if (r.x2 >= left && r.x1 <= right && r.y + r.h >= top && r.y <= bottom) ids.add(r.taskId);
  }
  return ids;
}

/**
 * Scroll step for a pointer at p between the scroller's edges lo and hi: faster the deeper
 * the pointer is in the 36 px zone at either edge; negative towards lo. A scroller too small
 * for two zones never scrolls.
 */
export function autoScrollStep(p: number, lo: number, hi: number): number {
  if (hi - lo < 2 * AUTO_SCROLL_ZONE) return 0;
  const step = (depth: number) => Math.min(Math.ceil((depth / AUTO_SCROLL_ZONE) * AUTO_SCROLL_SPEED), AUTO_SCROLL_MAX);
  if (p < lo + AUTO_SCROLL_ZONE) return -step(lo + AUTO_SCROLL_ZONE - p);
  if (p > hi - AUTO_SCROLL_ZONE) return step(p - (hi - AUTO_SCROLL_ZONE));
  return 0;
}
