// A canvas of w × h CSS pixels backed by device pixels, so lines stay sharp on high-DPI screens.

/** Sizes the canvas and returns its 2D context scaled to CSS pixels, or null without one. */
export function prepareHiDpiCanvas(canvas: HTMLCanvasElement, w: number, h: number): CanvasRenderingContext2D | null {
  const ratio = globalThis.devicePixelRatio || 1;
  canvas.width = Math.ceil(w * ratio);
  canvas.height = Math.ceil(h * ratio);
  canvas.style.width = w + 'px';
  canvas.style.height = h + 'px';
  const ctx = canvas.getContext('2d');
  ctx?.setTransform(ratio, 0, 0, ratio, 0, 0);
  return ctx;
}
