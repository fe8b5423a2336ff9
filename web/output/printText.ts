// Text fitting and hatching helpers of the print painters.
import type { PaintContext } from '../chart/paintShapes';
import { CHART_FONT_FAMILY } from '../chart/chartLayout';

export function printFont(size: number, bold = false): string {
  return (bold ? 'bold ' : '') + size + 'px ' + CHART_FONT_FAMILY;
}

type Measure = Pick<PaintContext, 'measureText'>;

/** The text, else its longest prefix plus "…" that fits, else "…" alone. */
export function ellipsize(ctx: Measure, text: string, maxWidth: number): string {
  if (ctx.measureText(text).width <= maxWidth) return text;
  const chars = Array.from(text);
  for (let n = chars.length - 1; n > 0; n--) {
    const candidate = chars.slice(0, n).join('') + '…';
    if (ctx.measureText(candidate).width <= maxWidth) return candidate;
  }
  return '…';
}

/** Lowers the font in 0.5 px steps until the text fits, then ellipsizes; leaves ctx.font set. */
export function shrinkToFit(
  ctx: Measure & Pick<PaintContext, 'font'>,
  text: string,
  maxWidth: number,
  largest: number,
  smallest: number,
  bold: boolean,
): { text: string; size: number } {
  let size = largest;
  ctx.font = printFont(size, bold);
  while (size > smallest && ctx.measureText(text).width > maxWidth) {
    size -= 0.5;
    ctx.font = printFont(size, bold);
  }
  return { text: ellipsize(ctx, text, maxWidth), size };
}

/** Breaks between code points into at most n lines; a cut last line ends in "…". */
export function wrapToLines(ctx: Measure, text: string, width: number, n: number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const ch of Array.from(text)) {
    if (line !== '' && ctx.measureText(line + ch).width > width) {
      if (lines.length + 1 >= n) {
        lines.push(ellipsize(ctx, line + '…', width));
        return lines;
      }
      lines.push(line);
      line = ch;
    } else {
      line += ch;
    }
  }
  if (line !== '') lines.push(line);
  return lines;
}

/** Falling hatch lines clipped to the rectangle. */
export function hatchRect(ctx: PaintContext, x: number, y: number, w: number, h: number, color: string): void {
  if (w < 1) return;
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
  ctx.strokeStyle = color;
  ctx.lineWidth = 0.6;
  ctx.setLineDash([]);
  ctx.beginPath();
  for (let u = -h; u < w + h; u += 5) {
    ctx.moveTo(x + u, y);
    ctx.lineTo(x + u + h, y + h);
  }
  ctx.stroke();
  ctx.restore();
}

/** A straight line in a line style. */
export function strokeLine(
  ctx: PaintContext,
  x1: number,
  y1: number,
  x2: number,
  y2: number,
  color: string,
  width: number,
  dash: number[] = [],
): void {
  ctx.save();
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  ctx.setLineDash(dash);
  ctx.beginPath();
  ctx.moveTo(x1, y1);
  ctx.lineTo(x2, y2);
  ctx.stroke();
  ctx.restore();
}

/** Text drawn with the given font, fill, alignment and baseline. */
export function drawText(
  ctx: PaintContext,
  text: string,
  x: number,
  y: number,
  font: string,
  color: string,
  align: CanvasTextAlign = 'left',
  baseline: CanvasTextBaseline = 'middle',
): void {
  ctx.save();
  ctx.font = font;
  ctx.fillStyle = color;
  ctx.textAlign = align;
  ctx.textBaseline = baseline;
  ctx.fillText(text, x, y);
  ctx.restore();
}
