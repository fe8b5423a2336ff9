// A PNG written band by band: the image is drawn in horizontal bands on one canvas of bounded
// size, and each band's pixels go straight into the compressed stream, so a tall printout never
// needs one canvas (or one pixel buffer) of its full size.

const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(parts: readonly Uint8Array[]): number {
  let c = 0xffffffff;
  for (const bytes of parts) for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  const typeBytes = new TextEncoder().encode(type);
  out.set(typeBytes, 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32([typeBytes, data]));
  return out;
}

function header(width: number, height: number): Uint8Array {
  const data = new Uint8Array(13);
  const view = new DataView(data.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  data[8] = 8; // bits per channel
  data[9] = 6; // RGBA
  return data; // deflate, adaptive filtering, no interlace: all 0
}

/** Pixels of rows [top, top + rows) of the image as RGBA, `width` × rows × 4 bytes. */
export type BandSource = (top: number, rows: number) => Uint8ClampedArray | Promise<Uint8ClampedArray>;

/**
 * Encodes a width × height RGBA image whose rows come in bands of at most `bandRows` rows.
 * Each row is stored with the "up" filter, which suits the flat colours of a chart.
 */
export async function encodePngInBands(width: number, height: number, bandRows: number, source: BandSource): Promise<Uint8Array> {
  const stride = width * 4;
  const zlib = new CompressionStream('deflate');
  const writer = zlib.writable.getWriter();
  const compressed = new Response(zlib.readable).arrayBuffer();
  let previous: Uint8Array = new Uint8Array(stride);
  for (let top = 0; top < height; top += bandRows) {
    const rows = Math.min(bandRows, height - top);
    const pixels = await source(top, rows);
    const out = new Uint8Array(rows * (stride + 1));
    for (let r = 0; r < rows; r++) {
      const row = new Uint8Array(pixels.buffer, pixels.byteOffset + r * stride, stride);
      const at = r * (stride + 1);
      out[at] = 2; // up
      for (let i = 0; i < stride; i++) out[at + 1 + i] = (row[i] - previous[i]) & 0xff;
      previous = row;
    }
    // The last row is kept as a copy: the band's pixels may be reused for the next band.
    previous = previous.slice();
    await writer.write(out);
  }
  await writer.close();
  const idat = new Uint8Array(await compressed);
  const parts = [Uint8Array.from(SIGNATURE), chunk('IHDR', header(width, height)), chunk('IDAT', idat), chunk('IEND', new Uint8Array(0))];
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    png.set(p, at);
    at += p.length;
  }
  return png;
}
