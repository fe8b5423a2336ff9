// The thin line with end ticks that marks a baseline span above a task's planned bar.

type FillContext = Pick<CanvasRenderingContext2D, 'fillStyle' | 'fillRect'>;

/** A bar of thickness t centred on y from x0 + 1, with a short tick at each end. */
export function drawBaselineBar(
  ctx: FillContext,
  x0: number,
  x1: number,
  y: number,
  colour: string,
  thickness = 2,
): void {
  const w = Math.max(x1 - x0 - 2, 2);
  const tickHeight = Math.max(thickness + 2, 4);
  const tickWidth = Math.max(1, Math.min(1.5, 0.75 * thickness));
  ctx.fillStyle = colour;
  ctx.fillRect(x0 + 1, y - thickness / 2, w, thickness);
  ctx.fillRect(x0 + 1, y - tickHeight / 2, tickWidth, tickHeight);
  ctx.fillRect(x0 + 1 + w - tickWidth, y - tickHeight / 2, tickWidth, tickHeight);
}

/**
 * Where the baseline line runs: halfway between the row's top and the planned bar when there
 * is room, else as close to that as the line's thickness allows.
 */
export function baselineLineY(rowTop: number, barTop: number, thickness: number): number {
  const room = barTop - rowTop;
  if (room >= thickness + 2) return rowTop + room / 2;
  return Math.max(rowTop + thickness / 2 + 0.5, barTop - thickness / 2 - 0.5);
}
