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

/** The view grown by the margin on every side, within the chart. */
export function renderRegion(view: ChartView, width: number, height: number, margin = RENDER_MARGIN): ChartView {
  const W = Math.max(width, 1);
  const H = Math.max(height, 1);
  const x0 = clamp(Math.floor(view.x - margin), 0, W - 1);
  const y0 = clamp(Math.floor(view.y - margin), 0, H - 1);
  const x1 = clamp(Math.ceil(view.x + Math.max(view.w, 0) + margin), x0 + 1, W);
  const y1 = clamp(Math.ceil(view.y + Math.max(view.h, 0) + margin), y0 + 1, H);
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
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
