// Small shapes shared by the chart painters and the print painters. Each wraps its state
// changes in save/restore so callers keep their own line width, dash and clip.

/** The part of a 2D canvas context that the chart painters use. */
export type PaintContext = Pick<
  CanvasRenderingContext2D,
  | 'save'
  | 'restore'
  | 'beginPath'
  | 'closePath'
  | 'moveTo'
  | 'lineTo'
  | 'quadraticCurveTo'
  | 'bezierCurveTo'
  | 'arc'
  | 'rect'
  | 'fill'
  | 'stroke'
  | 'clip'
  | 'fillRect'
  | 'strokeRect'
  | 'fillText'
  | 'strokeText'
  | 'measureText'
  | 'setLineDash'
  | 'fillStyle'
  | 'strokeStyle'
  | 'lineWidth'
  | 'lineCap'
  | 'lineJoin'
  | 'globalAlpha'
  | 'font'
  | 'textAlign'
  | 'textBaseline'
>;

function roundedPath(ctx: PaintContext, x: number, y: number, w: number, h: number, r: number): void {
  const k = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + k, y);
  ctx.lineTo(x + w - k, y);
  ctx.quadraticCurveTo(x + w, y, x + w, y + k);
  ctx.lineTo(x + w, y + h - k);
  ctx.quadraticCurveTo(x + w, y + h, x + w - k, y + h);
  ctx.lineTo(x + k, y + h);
  ctx.quadraticCurveTo(x, y + h, x, y + h - k);
  ctx.lineTo(x, y + k);
  ctx.quadraticCurveTo(x, y, x + k, y);
  ctx.closePath();
}

export function fillRoundedBar(
  ctx: PaintContext,
  x: number,
  y: number,
  w: number,
  h: number,
  r: number,
  fill: string,
  outline?: string | null,
): void {
  if (!(w >= 1)) return;
  ctx.save();
  roundedPath(ctx, x, y, w, h, r);
  ctx.fillStyle = fill;
  ctx.fill();
  if (outline) {
    ctx.strokeStyle = outline;
    ctx.lineWidth = 1;
    ctx.stroke();
  }
  ctx.restore();
}

export function strokeDashedBar(ctx: PaintContext, x: number, y: number, w: number, h: number, r: number, color: string): void {
  if (!(w >= 1)) return;
  ctx.save();
  roundedPath(ctx, x, y, w, h, r);
  ctx.setLineDash([3, 2]);
  ctx.lineWidth = 1.2;
  ctx.strokeStyle = color;
  ctx.stroke();
  ctx.restore();
}

/** A filled rectangle with diagonal lines and a dashed frame (waiting bands, curing bars). */
export function fillHatchedBar(
  ctx: PaintContext,
  x: number,
  y: number,
  w: number,
  h: number,
  fill: string,
  line: string,
): void {
  if (!(w >= 1)) return;
  ctx.save();
  ctx.fillStyle = fill;
  ctx.fillRect(x, y, w, h);
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
  ctx.strokeStyle = line;
  ctx.lineWidth = 0.8;
  ctx.beginPath();
  for (let k = -h; k <= w + h; k += 6) {
    ctx.moveTo(x + k, y);
    ctx.lineTo(x + k + h, y + h);
  }
  ctx.stroke();
  ctx.restore();
  ctx.setLineDash([3, 2]);
  ctx.lineWidth = 1;
  ctx.strokeStyle = line;
  ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
  ctx.restore();
}

/** Rising diagonal lines over a closed run of a curing bar. */
export function hatchClosedSpan(ctx: PaintContext, x: number, y: number, w: number, h: number, color: string): void {
  if (!(w > 0.5)) return;
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
  ctx.strokeStyle = color;
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let k = -h; k <= w; k += 3) {
    ctx.moveTo(x + k, y + h);
    ctx.lineTo(x + k + h, y);
  }
  ctx.stroke();
  ctx.restore();
}

/** Downward triangles at the ends of an inspection bar (one when the bar is narrow). */
export function drawInspectionMarks(ctx: PaintContext, x: number, y: number, w: number, h: number, color: string): void {
  const u = Math.min(5, h / 3);
  const centres = [x + u + 1];
  if (w > 4 * u) centres.push(x + w - u - 1);
  ctx.save();
  ctx.fillStyle = color;
  for (const c of centres) {
    ctx.beginPath();
    ctx.moveTo(c - u, y + 2);
    ctx.lineTo(c + u, y + 2);
    ctx.lineTo(c, y + 2 + u);
    ctx.closePath();
    ctx.fill();
  }
  ctx.restore();
}

/** A straight segment in the current stroke style. */
export function strokeSegment(ctx: PaintContext, x1: number, y1: number, x2: number, y2: number): void {
  ctx.beginPath();
  ctx.moveTo(x1, y1);
  ctx.lineTo(x2, y2);
  ctx.stroke();
}

/** Text with a halo of the background colour under it, so it stays readable over bars. */
export function haloText(
  ctx: PaintContext,
  text: string,
  x: number,
  y: number,
  fill: string,
  halo: string,
  haloWidth: number,
): void {
  ctx.save();
  ctx.lineJoin = 'round';
  ctx.lineWidth = haloWidth;
  ctx.strokeStyle = halo;
  ctx.strokeText(text, x, y);
  ctx.fillStyle = fill;
  ctx.fillText(text, x, y);
  ctx.restore();
}
