// One paint of the chart body's canvas over a region, keeping the pixels it shares with the
// region painted before. In Chromium the canvas shows finished bitmaps: the paint draws on an
// offscreen canvas and hands the result over without a copy, because Chromium copies a 2D
// canvas's pixels to its compositor again for every scrolled frame and a bitmap's only when it
// changes. WebKit (the desktop window) does not, and there the hand-over costs more than it saves.

import { canvasSizeFor, exposedParts, RENDER_MARGIN } from './canvasRegion';
import type { ChartView } from './layersGrid';
import { growCanvas, placeCanvas, prepareCanvas, shiftCanvas } from './prepareCanvas';

// Of the two engines only Chromium has user-agent client hints.
const BITMAPS =
  typeof OffscreenCanvas === 'function' && typeof ImageBitmapRenderingContext === 'function' && typeof navigator !== 'undefined' && 'userAgentData' in navigator;

/**
 * Painted beyond each side of the view. A bitmap costs nothing while it is scrolled, only when
 * painted again, so with bitmaps a wider region that is painted less often is the cheaper.
 */
export const BODY_MARGIN = BITMAPS ? 480 : RENDER_MARGIN;

export interface CanvasPaint {
  /** Mapped to chart coordinates. */
  ctx: CanvasRenderingContext2D;
  /** The parts of the region still to paint, cleared; the rest holds the kept pixels. */
  parts: ChartView[];
  /** Shows what was painted. */
  finish(): void;
}

const surfaces = new WeakMap<HTMLCanvasElement, OffscreenCanvas>();

/**
 * Starts a paint of `to` on a canvas that shows `from` painted from the same data (null when
 * nothing may be kept); `virtual` places the canvas over its region, else in the flow.
 */
export function beginCanvasPaint(canvas: HTMLCanvasElement, from: ChartView | null, to: ChartView, virtual: boolean): CanvasPaint | null {
  if (!BITMAPS) return beginDirectPaint(canvas, from, to, virtual);
  const ratio = window.devicePixelRatio || 1;
  const size = canvasSizeFor(to, ratio);
  const { scale } = size;
  let surface = surfaces.get(canvas);
  if (!surface) surfaces.set(canvas, (surface = new OffscreenCanvas(size.pixelWidth, size.pixelHeight)));
  if (surface.width !== size.pixelWidth) surface.width = size.pixelWidth;
  if (surface.height !== size.pixelHeight) surface.height = size.pixelHeight;
  const ctx = surface.getContext('2d') as CanvasRenderingContext2D | null;
  if (!ctx) return null;
  const old = from && canvasSizeFor(from, ratio);
  // Pixels are kept only where they land on whole pixels at the same scale.
  const keep = !!from && !!old && Number.isInteger(scale) && old.scale === scale && canvas.width === old.pixelWidth && canvas.height === old.pixelHeight;
  const parts = keep ? exposedParts(from, to) : [to];
  // The same region from the same data: the bitmap shown is already right.
  if (keep && parts.length === 0) return { ctx, parts, finish: () => undefined };
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  if (keep && !(parts.length === 1 && parts[0] === to)) {
    // Copying replaces every pixel: what the old region did not hold is left clear.
    ctx.globalCompositeOperation = 'copy';
    ctx.drawImage(canvas, (from.x - to.x) * scale, (from.y - to.y) * scale);
    ctx.globalCompositeOperation = 'source-over';
  } else {
    ctx.clearRect(0, 0, surface.width, surface.height);
  }
  ctx.setTransform(scale, 0, 0, scale, -to.x * scale, -to.y * scale);
  for (const part of parts) ctx.clearRect(part.x, part.y, part.w, part.h);
  const finish = () => {
    placeCanvas(canvas, to, virtual);
    if (canvas.width !== size.pixelWidth) canvas.width = size.pixelWidth;
    if (canvas.height !== size.pixelHeight) canvas.height = size.pixelHeight;
    canvas.getContext('bitmaprenderer')?.transferFromImageBitmap(surface.transferToImageBitmap());
  };
  return { ctx, parts, finish };
}

/** The same on the canvas itself, for browsers without offscreen bitmaps. */
function beginDirectPaint(canvas: HTMLCanvasElement, from: ChartView | null, to: ChartView, virtual: boolean): CanvasPaint | null {
  const kept = from ? (shiftCanvas(canvas, from, to) ?? growCanvas(canvas, from, to)) : null;
  if (kept) return { ...kept, finish: () => undefined };
  const ctx = prepareCanvas(canvas, to, virtual);
  return ctx ? { ctx, parts: [to], finish: () => undefined } : null;
}
