// The chart canvas covers only the visible part of the chart plus a margin. These functions
// say which region to paint, whether a scroll has left the painted region, where the scroller
// is and at what scale a canvas of a given size may be drawn.

import type { ChartView } from './layersGrid';

export { visibleColumns } from './layersGrid';

/** Painted beyond each side of the visible part, so small scrolls need no repaint. */
export const RENDER_MARGIN = 320;
const MAX_CANVAS_AREA = 16384 * 16384 * 0.9;
const MAX_CANVAS_SIDE = 32767 * 0.9;

/** The wanted scale, lowered so that the canvas stays within what browsers can allocate. */
export function maxCanvasScale(w: number, h: number, scale: number): number {
  if (!(scale > 0)) return 1;
  if (!(w > 0) || !(h > 0)) return scale;
  const limit = Math.min(Math.sqrt(MAX_CANVAS_AREA / (w * h)), MAX_CANVAS_SIDE / Math.max(w, h));
  return scale <= limit ? scale : limit;
}

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(Math.max(v, lo), hi);
}

/** Which way the view last moved along each axis: −1, 0 or 1. */
export interface Heading {
  x: number;
  y: number;
}

/** Of the two margins of an axis, the share left behind a view moving along it. */
const BEHIND = 0.25;

/**
 * The view grown by twice the margin along each axis, moved inside the chart rather than cut at
 * its edges: while the view keeps its size, so does the region, and scrolling keeps the canvas.
 * Along an axis the view is moving, most of the growth lies ahead of it, where the next scrolls go.
 */
export function renderRegion(view: ChartView, width: number, height: number, margin = RENDER_MARGIN, heading: Heading = { x: 0, y: 0 }): ChartView {
  const W = Math.max(width, 1);
  const H = Math.max(height, 1);
  const w = clamp(Math.ceil(Math.max(view.w, 0) + 2 * margin), 1, W);
  const h = clamp(Math.ceil(Math.max(view.h, 0) + 2 * margin), 1, H);
  const before = (way: number) => (way > 0 ? BEHIND * 2 * margin : way < 0 ? (1 - BEHIND) * 2 * margin : margin);
  return {
    x: clamp(Math.floor(view.x - before(heading.x)), 0, W - w),
    y: clamp(Math.floor(view.y - before(heading.y)), 0, H - h),
    w,
    h,
  };
}

/** The heading from one view to the next; an axis without movement keeps the earlier heading. */
export function headingOf(from: ChartView | null, to: ChartView, earlier: Heading): Heading {
  if (!from) return earlier;
  const way = (a: number, b: number, kept: number) => (b > a ? 1 : b < a ? -1 : kept);
  return { x: way(from.x, to.x, earlier.x), y: way(from.y, to.y, earlier.y) };
}

/** True when the painted region holds all of the view that lies on the chart. */
export function regionCovers(region: ChartView | null, view: ChartView, width: number, height: number): boolean {
  const left = Math.max(view.x, 0);
  const top = Math.max(view.y, 0);
  const right = Math.min(view.x + view.w, width);
  const bottom = Math.min(view.y + view.h, height);
  if (right <= left || bottom <= top) return true;
  if (!region) return false;
  return region.x <= left && region.y <= top && region.x + region.w >= right && region.y + region.h >= bottom;
}

/** Nearest ancestor that scrolls (computed overflow auto or scroll in x or y). */
export function scrollParentOf(element: Element): HTMLElement | null {
  const view = element.ownerDocument.defaultView;
  for (let node = element.parentElement; node; node = node.parentElement) {
    const style = view?.getComputedStyle(node);
    if (style && /(auto|scroll)/.test(style.overflow + ' ' + style.overflowX + ' ' + style.overflowY)) return node;
  }
  return null;
}

/**
 * The scroller's visible client area in the coordinates of the canvas's parent. A caller that
 * already knows the scroller passes it: finding it reads the style of every ancestor.
 */
export function visibleRectOf(canvas: HTMLElement, scroller: HTMLElement | null = scrollParentOf(canvas)): ChartView | null {
  const parent = canvas.parentElement;
  if (!scroller || !parent) return null;
  const s = scroller.getBoundingClientRect();
  const p = parent.getBoundingClientRect();
  return {
    x: s.left + scroller.clientLeft - p.left,
    y: s.top + scroller.clientTop - p.top,
    w: scroller.clientWidth,
    h: scroller.clientHeight,
  };
}

/**
 * Where the canvas's parent lies in the scroller's content, and the scroller's client size:
 * with them a scroll position gives the view without reading layout.
 */
export interface ScrollFrame {
  offsetX: number;
  offsetY: number;
  w: number;
  h: number;
}

/** The frame of a view measured by `visibleRectOf` at the given scroll position. */
export function scrollFrameOf(view: ChartView, scrollLeft: number, scrollTop: number): ScrollFrame {
  return { offsetX: scrollLeft - view.x, offsetY: scrollTop - view.y, w: view.w, h: view.h };
}

/** The view at a scroll position. */
export function viewAtScroll(frame: ScrollFrame, scrollLeft: number, scrollTop: number): ChartView {
  return { x: scrollLeft - frame.offsetX, y: scrollTop - frame.offsetY, w: frame.w, h: frame.h };
}

/**
 * The parts of region `to` that region `from` does not hold (at most one band across and one
 * down the side); all of `to` when they do not meet.
 */
export function exposedParts(from: ChartView, to: ChartView): ChartView[] {
  const x0 = Math.max(from.x, to.x);
  const y0 = Math.max(from.y, to.y);
  const x1 = Math.min(from.x + from.w, to.x + to.w);
  const y1 = Math.min(from.y + from.h, to.y + to.h);
  if (x1 <= x0 || y1 <= y0) return [to];
  const parts: ChartView[] = [];
  if (y0 > to.y) parts.push({ x: to.x, y: to.y, w: to.w, h: y0 - to.y });
  if (y1 < to.y + to.h) parts.push({ x: to.x, y: y1, w: to.w, h: to.y + to.h - y1 });
  if (x0 > to.x) parts.push({ x: to.x, y: y0, w: x0 - to.x, h: y1 - y0 });
  if (x1 < to.x + to.w) parts.push({ x: x1, y: y0, w: to.x + to.w - x1, h: y1 - y0 });
  return parts;
}

export interface CanvasSize {
  scale: number;
  /** Backing store in device pixels. */
  pixelWidth: number;
  pixelHeight: number;
}

/** Pixel size of a canvas drawn over a region at the device pixel ratio (within the limits). */
export function canvasSizeFor(region: Pick<ChartView, 'w' | 'h'>, devicePixelRatio: number): CanvasSize {
  const scale = maxCanvasScale(region.w, region.h, devicePixelRatio || 1);
  return {
    scale,
    pixelWidth: Math.max(Math.ceil(region.w * scale), 1),
    pixelHeight: Math.max(Math.ceil(region.h * scale), 1),
  };
}
