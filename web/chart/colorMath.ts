// Colour arithmetic shared by every painter and the workbook, so that screen, paper and
// workbook show the same colours.

const HEX6 = /^#?([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/;
const RGB_FUNCTION =
  /^rgba?\(\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*(?:,\s*(\d*\.?\d+(?:e-?\d+)?)\s*)?\)$/i;

function hexChannels(colour: string): [number, number, number] | null {
  const m = HEX6.exec(colour.trim());
  return m ? [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)] : null;
}

function hex2(n: number): string {
  return n.toString(16).toUpperCase().padStart(2, '0');
}

/**
 * A hex colour as settings and project files write it (trimmed, with or without "#") at alpha a
 * as "rgba(r, g, b, a)"; any other text unchanged.
 */
export function hexTint(colour: string, alpha: number): string {
  const rgb = hexChannels(colour);
  return rgb ? 'rgba(' + rgb.join(', ') + ', ' + alpha + ')' : colour;
}

const STRICT_HEX6 = /^#[0-9a-fA-F]{6}$/;

/** Exactly "#" and six hex digits at alpha a as "rgba(r, g, b, a)"; any other text unchanged. */
export function hexAlpha(colour: string, alpha: number): string {
  if (!STRICT_HEX6.test(colour)) return colour;
  const rgb = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  return 'rgba(' + rgb.join(', ') + ', ' + alpha + ')';
}

/** Like `hexAlpha`, and also turns an rgb() colour into rgba(); rgba colours stay as they are. */
export function withAlpha(colour: string, alpha: number): string {
  if (colour.startsWith('rgba')) return colour;
  if (colour.startsWith('rgb(')) {
    const close = colour.lastIndexOf(')');
    if (close > 0) return 'rgba(' + colour.slice(4, close) + ', ' + alpha + colour.slice(close);
  }
  return hexAlpha(colour, alpha);
}

/**
 * "#RRGGBB" in upper case for a hex colour, or for rgb()/rgba() blended over white (the
 * workbook has no transparency); null for nothing or any other text.
 */
export function toHexColor(colour: string | null | undefined): string | null {
  if (!colour) return null;
  const text = colour.trim();
  const rgb = hexChannels(text);
  if (rgb) return '#' + rgb.map(hex2).join('');
  const m = RGB_FUNCTION.exec(text);
  if (!m) return null;
  const a = m[4] === undefined ? 1 : Math.min(Math.max(Number(m[4]), 0), 1);
  const channels = [m[1], m[2], m[3]].map((c) => Math.round(a * Math.min(Number(c), 255) + (1 - a) * 255));
  return '#' + channels.map(hex2).join('');
}

function linear(c: number): number {
  const s = c / 255;
  return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
}

/**
 * Black or white text on a hex background. The threshold is a luminance of 0.5, which keeps
 * white text on mid-tone bands; anything that is not a hex colour gets white.
 */
export function contrastTextColor(colour: string): string {
  const rgb = hexChannels(colour);
  if (!rgb) return '#FFFFFF';
  const luminance = 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
  return luminance > 0.5 ? '#000000' : '#FFFFFF';
}
