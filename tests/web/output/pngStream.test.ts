import { describe, expect, it } from 'vitest';
import { crc32, inflateSync } from 'node:zlib';
import { encodePngInBands } from '../../../web/output/pngStream';
import { bandRowsOf, BAND_PIXELS } from '../../../web/output/renderChartImage';
import { imagePixelRatio } from '../../../web/output/chartImageLayout';
import { paperSizes } from '../../../web/output/printLayout';

/** Chunks of a PNG with their CRCs checked. */
function chunks(png: Uint8Array): Map<string, Buffer> {
  const buf = Buffer.from(png);
  expect([...buf.subarray(0, 8)]).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
  const found = new Map<string, Buffer>();
  for (let at = 8; at < buf.length; ) {
    const length = buf.readUInt32BE(at);
    const type = buf.subarray(at + 4, at + 8).toString('latin1');
    const data = buf.subarray(at + 8, at + 8 + length);
    expect(buf.readUInt32BE(at + 8 + length)).toBe(crc32(buf.subarray(at + 4, at + 8 + length)));
    found.set(type, data);
    at += 12 + length;
  }
  return found;
}

describe('PNG written in bands', () => {
  it('holds exactly the pixels of every band, whatever the band height', async () => {
    const width = 3;
    const height = 5;
    const pixel = (x: number, y: number) => [x * 40, y * 50, (x + y) * 20, 255 - y];
    for (const bandRows of [1, 2, 5]) {
      const asked: number[][] = [];
      const png = await encodePngInBands(width, height, bandRows, (top, rows) => {
        asked.push([top, rows]);
        const data = new Uint8ClampedArray(width * rows * 4);
        for (let r = 0; r < rows; r++) for (let x = 0; x < width; x++) data.set(pixel(x, top + r), (r * width + x) * 4);
        return data;
      });
      expect(asked.at(-1)).toEqual([Math.floor((height - 1) / bandRows) * bandRows, height - Math.floor((height - 1) / bandRows) * bandRows]);
      const parts = chunks(png);
      expect([parts.get('IHDR')!.readUInt32BE(0), parts.get('IHDR')!.readUInt32BE(4), parts.get('IHDR')![9]]).toEqual([3, 5, 6]);
      const raw = inflateSync(parts.get('IDAT')!);
      const stride = width * 4;
      let previous = new Uint8Array(stride);
      for (let y = 0; y < height; y++) {
        const line = raw.subarray(y * (stride + 1), (y + 1) * (stride + 1));
        expect(line[0]).toBe(2);
        const row = new Uint8Array(stride);
        for (let i = 0; i < stride; i++) row[i] = (line[1 + i] + previous[i]) & 0xff;
        for (let x = 0; x < width; x++) expect([...row.subarray(x * 4, x * 4 + 4)]).toEqual(pixel(x, y));
        previous = row;
      }
      expect(parts.has('IEND')).toBe(true);
    }
  });

  it('bounds the canvas of a tall printout', () => {
    // 2,000 rows on A3 print about 37,000 x 26,000 CSS px; the sheet shows at most 4 device pixels
    // per CSS pixel of its width, and the drawing canvas holds one band of at most BAND_PIXELS.
    const ratio = imagePixelRatio(37000, 26000, paperSizes.A3);
    const w = Math.ceil(37000 * ratio);
    expect(w).toBeLessThanOrEqual(4 * 1180 + 1);
    expect(w * bandRowsOf(w, Math.ceil(26000 * ratio))).toBeLessThanOrEqual(BAND_PIXELS);
    expect(imagePixelRatio(1180, 834, paperSizes.A3)).toBe(2);
    expect(bandRowsOf(100, 50)).toBe(50);
  });
});
