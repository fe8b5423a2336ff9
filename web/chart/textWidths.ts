// Widths of chart texts in a canvas font, measured once each: the chart's fonts are the system's,
// and every paint of a scroll lays out the same labels again.

const byFont = new Map<string, Map<string, number>>();
/** Texts remembered per font before the memory starts over. */
const LIMIT = 20000;

/** The width of `text` drawn in `font` (which `ctx.font` already is). */
export function textWidth(ctx: { measureText(text: string): { width: number } }, font: string, text: string): number {
  let widths = byFont.get(font);
  if (!widths) byFont.set(font, (widths = new Map()));
  let w = widths.get(text);
  if (w === undefined) {
    if (widths.size >= LIMIT) widths.clear();
    w = ctx.measureText(text).width;
    widths.set(text, w);
  }
  return w;
}
