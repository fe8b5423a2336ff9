// Pure geometry of attachment pictures: target sizes of stored pictures and PDF pages, and
// the content box that trimming keeps. `STORED_PICTURE` hands these rules to the host's
// picture codec, which does the canvas work.
import type { Box, PictureShape, Size } from '../host/pictureCodec';
import { JPEG_QUALITY, MAX_PICTURE_SIDE } from './attachmentPaths';

/** Scaled down so that the longer side is at most `max`; never enlarged; each side ≥ 1. */
export function fitWithin(width: number, height: number, max = MAX_PICTURE_SIDE): Size {
  const longer = Math.max(width, height);
  const scale = longer > max ? max / longer : 1;
  return {
    width: Math.min(max, Math.max(1, Math.round(width * scale))),
    height: Math.min(max, Math.max(1, Math.round(height * scale))),
  };
}

/**
 * Scale and canvas size of a PDF page of the given size at scale 1: up to three times its size,
 * 1.5 when it reports none, and never more than 1600 px on a side (rounding up must not make
 * a side 1601).
 */
export function pdfPageCanvas(width: number, height: number): Size & { scale: number } {
  const longer = Math.max(width, height);
  const scale = longer > 0 ? Math.min(MAX_PICTURE_SIDE / longer, 3) : 1.5;
  const side = (n: number) => Math.min(MAX_PICTURE_SIDE, Math.max(1, Math.ceil(n * scale)));
  return { scale, width: side(width), height: side(height) };
}

const WHITE_THRESHOLD = 245;
const ALPHA_THRESHOLD = 8;
const MARGIN_RATIO = 0.005;

/**
 * The box to keep when white margins are trimmed from RGBA pixels of a W×H picture, widened
 * by 0.5 % of the longer side; null when the picture is blank or the box is the whole picture.
 */
export function trimBox(pixels: Uint8ClampedArray | Uint8Array, width: number, height: number): Box | null {
  let minX = width;
  let minY = height;
  let maxX = -1;
  let maxY = -1;
  for (let y = 0; y < height; y++) {
    let row = y * width * 4;
    for (let x = 0; x < width; x++, row += 4) {
      const blank =
        pixels[row + 3] < ALPHA_THRESHOLD ||
        (pixels[row] >= WHITE_THRESHOLD && pixels[row + 1] >= WHITE_THRESHOLD && pixels[row + 2] >= WHITE_THRESHOLD);
      if (blank) continue;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  if (maxX < 0) return null;
  const margin = Math.round(MARGIN_RATIO * Math.max(width, height));
  const left = Math.max(0, minX - margin);
  const top = Math.max(0, minY - margin);
  const right = Math.min(width - 1, maxX + margin);
  const bottom = Math.min(height - 1, maxY + margin);
  const w = right - left + 1;
  const h = bottom - top + 1;
  if (w >= width && h >= height) return null;
  return { left, top, width: w, height: h };
}

/** The shape of every stored picture: these sizes, this trim, at the stored JPEG quality. */
export const STORED_PICTURE: PictureShape = {
  quality: JPEG_QUALITY,
  fit: (width, height) => fitWithin(width, height),
  pdfPage: pdfPageCanvas,
  trim: trimBox,
};
