// The off-screen canvas behind the chart image and its PNG encoding.

export interface ImageCanvas {
  ctx: CanvasRenderingContext2D;
  /** The canvas as PNG bytes. */
  encode(): Promise<Uint8Array>;
}

async function bytesOf(blob: Blob | null): Promise<Uint8Array> {
  if (!blob) throw new Error('toBlob failed');
  return new Uint8Array(await blob.arrayBuffer());
}

function offscreenCanvas(width: number, height: number): ImageCanvas | null {
  if (typeof OffscreenCanvas === 'undefined') return null;
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  return {
    ctx: ctx as unknown as CanvasRenderingContext2D,
    encode: () =>
      canvas.convertToBlob({ type: 'image/png' }).then(bytesOf, () => {
        throw new Error('toBlob failed');
      }),
  };
}

/**
 * A canvas of the given device-pixel size: an OffscreenCanvas where one with a 2D context can
 * be made, else a detached DOM canvas.
 */
export function createImageCanvas(pixelWidth: number, pixelHeight: number): ImageCanvas {
  const offscreen = offscreenCanvas(pixelWidth, pixelHeight);
  if (offscreen) return offscreen;
  if (typeof document === 'undefined') throw new Error('2D context not available');
  const canvas = document.createElement('canvas');
  canvas.width = pixelWidth;
  canvas.height = pixelHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('2D context not available');
  return {
    ctx,
    encode: () =>
      new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png')).then(bytesOf, () => {
        throw new Error('toBlob failed');
      }),
  };
}
