// Reading printed PDFs: page count and size (pdfinfo), and the box of the ink on a page drawn at
// 72 dpi by pdftoppm, so one pixel is one point (ImageMagick's bounding box of what is not white).
import { execFileSync } from 'node:child_process';

export const POINTS_PER_MM = 72 / 25.4;

export function pdfInfo(path: string): { pages: number; width: number; height: number } {
  const text = execFileSync('pdfinfo', [path], { encoding: 'utf8' });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(text)!;
  return { pages: Number(/Pages:\s+(\d+)/.exec(text)![1]), width: Number(size[1]), height: Number(size[2]) };
}

export interface InkBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Draws the first page to `<base>.png` (kept as an artefact) and measures its ink in points. */
export function firstPageInk(pdf: string, base: string): InkBox {
  execFileSync('pdftoppm', ['-png', '-r', '72', '-singlefile', pdf, base]);
  const geometry = execFileSync('convert', [`${base}.png`, '-fuzz', '4%', '-format', '%@', 'info:'], { encoding: 'utf8' });
  const [, w, h, x, y] = /(\d+)x(\d+)\+(\d+)\+(\d+)/.exec(geometry)!.map(Number);
  return { left: x, top: y, right: x + w, bottom: y + h };
}

/**
 * Checks that the ink lies inside the margins (one point of slack for the raster) and returns the
 * larger share of the printable width or height that it uses.
 */
export function inkInsideMargins(ink: InkBox, sheet: { width: number; height: number }, margin: { x: number; y: number }): { inside: boolean; used: number } {
  const inside =
    ink.left >= margin.x - 1 && ink.top >= margin.y - 1 && ink.right <= sheet.width - margin.x + 1 && ink.bottom <= sheet.height - margin.y + 1;
  const used = Math.max((ink.right - ink.left) / (sheet.width - 2 * margin.x), (ink.bottom - ink.top) / (sheet.height - 2 * margin.y));
  return { inside, used };
}

/** The blank space between the ink and the sheet's left and right edges, in points. */
export function sideGaps(ink: InkBox, sheet: { width: number }): { left: number; right: number } {
  return { left: ink.left, right: sheet.width - ink.right };
}
