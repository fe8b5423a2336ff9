// Sizing a canvas over a region of the chart and mapping its context to chart coordinates.

import { canvasSizeFor } from './canvasRegion';
import type { ChartView } from './layersGrid';

/**
 * Sizes a canvas for a region (keeping its backing store when the size is unchanged) and hands
 * back its context mapped to chart coordinates and cleared; null without a 2D context.
 */
export function prepareCanvas(canvas: HTMLCanvasElement, region: ChartView, virtual: boolean): CanvasRenderingContext2D | null {
  const size = canvasSizeFor(region, window.devicePixelRatio || 1);
  if (canvas.width !== size.pixelWidth) canvas.width = size.pixelWidth;
  if (canvas.height !== size.pixelHeight) canvas.height = size.pixelHeight;
  canvas.style.width = region.w + 'px';
  canvas.style.height = region.h + 'px';
  canvas.style.position = virtual ? 'absolute' : '';
  canvas.style.left = virtual ? region.x + 'px' : '';
  canvas.style.top = virtual ? region.y + 'px' : '';
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.setTransform(size.scale, 0, 0, size.scale, -region.x * size.scale, -region.y * size.scale);
  ctx.clearRect(region.x, region.y, region.w, region.h);
  return ctx;
}
