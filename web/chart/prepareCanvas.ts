// Sizing a canvas over a region of the chart and mapping its context to chart coordinates.

import { canvasSizeFor, exposedParts } from './canvasRegion';
import type { ChartView } from './layersGrid';

/**
 * Sizes a canvas for a region (keeping its backing store when the size is unchanged) and hands
 * back its context mapped to chart coordinates and cleared; null without a 2D context.
 */
export function prepareCanvas(canvas: HTMLCanvasElement, region: ChartView, virtual: boolean): CanvasRenderingContext2D | null {
  const size = canvasSizeFor(region, window.devicePixelRatio || 1);
  if (canvas.width !== size.pixelWidth) canvas.width = size.pixelWidth;
  if (canvas.height !== size.pixelHeight) canvas.height = size.pixelHeight;
  placeCanvas(canvas, region, virtual);
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.setTransform(size.scale, 0, 0, size.scale, -region.x * size.scale, -region.y * size.scale);
  ctx.clearRect(region.x, region.y, region.w, region.h);
  return ctx;
}

/** Sizes a canvas in CSS pixels over a region: placed on it when virtual, else in the flow. */
export function placeCanvas(canvas: HTMLCanvasElement, region: ChartView, virtual: boolean): void {
  canvas.style.width = region.w + 'px';
  canvas.style.height = region.h + 'px';
  canvas.style.position = virtual ? 'absolute' : '';
  canvas.style.left = virtual ? region.x + 'px' : '';
  canvas.style.top = virtual ? region.y + 'px' : '';
}

/**
 * Moves a virtual canvas painted for region `from` to region `to` of the same size, keeping the
 * pixels the two share: hands back its context mapped to chart coordinates and the parts of `to`
 * still to paint; null when the pixels cannot be kept exactly (another size or a fractional scale).
 */
export function shiftCanvas(canvas: HTMLCanvasElement, from: ChartView, to: ChartView): { ctx: CanvasRenderingContext2D; parts: ChartView[] } | null {
  if (from.w !== to.w || from.h !== to.h) return null;
  const size = canvasSizeFor(to, window.devicePixelRatio || 1);
  const { scale } = size;
  if (!Number.isInteger(scale) || canvas.width !== size.pixelWidth || canvas.height !== size.pixelHeight) return null;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  if (from.x === to.x && from.y === to.y) return { ctx, parts: [] };
  const parts = exposedParts(from, to);
  canvas.style.left = to.x + 'px';
  canvas.style.top = to.y + 'px';
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  const kept = parts.length === 1 && parts[0] === to ? null : { dx: (from.x - to.x) * scale, dy: (from.y - to.y) * scale };
  if (kept) {
    ctx.globalCompositeOperation = 'copy';
    ctx.drawImage(canvas, kept.dx, kept.dy);
    ctx.globalCompositeOperation = 'source-over';
  }
  ctx.setTransform(scale, 0, 0, scale, -to.x * scale, -to.y * scale);
  return { ctx, parts };
}

/**
 * Grows a virtual canvas painted for region `from` to region `to` around it, keeping its pixels:
 * hands back its context mapped to chart coordinates and the parts of `to` still to paint; null
 * when `to` does not hold `from` or the pixels cannot be kept exactly.
 */
export function growCanvas(canvas: HTMLCanvasElement, from: ChartView, to: ChartView): { ctx: CanvasRenderingContext2D; parts: ChartView[] } | null {
  if (from.x < to.x || from.y < to.y || from.x + from.w > to.x + to.w || from.y + from.h > to.y + to.h) return null;
  const ratio = window.devicePixelRatio || 1;
  const { scale } = canvasSizeFor(to, ratio);
  const old = canvasSizeFor(from, ratio);
  if (!Number.isInteger(scale) || old.scale !== scale || canvas.width !== old.pixelWidth || canvas.height !== old.pixelHeight) return null;
  const copy = canvas.ownerDocument.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const copyCtx = copy.getContext('2d');
  if (!copyCtx) return null;
  copyCtx.drawImage(canvas, 0, 0);
  const ctx = prepareCanvas(canvas, to, true);
  if (!ctx) return null;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.drawImage(copy, (from.x - to.x) * scale, (from.y - to.y) * scale);
  ctx.restore();
  return { ctx, parts: exposedParts(from, to) };
}
