// The off-screen canvas behind the chart image and its PNG encoding.

export interface ImageCanvas {
  ctx: CanvasRenderingContext2D;
  /** The canvas as PNG bytes. */
  encode(): Promise<Uint8Array>;
}

/** A canvas of the given device-pixel size; an OffscreenCanvas where there is one. */
export function createImageCanvas(pixelWidth: number, pixelHeight: number): ImageCanvas {
  if (typeof OffscreenCanvas !== 'undefined') {
    const canvas = new OffscreenCanvas(pixelWidth, pixelHeight);
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('2D context not available');
    return {
      ctx: ctx as unknown as CanvasRenderingContext2D,
      async encode() {
        let blob: Blob;
        try {
          blob = await canvas.convertToBlob({ type: 'image/png' });
        } catch {
          throw new Error('toBlob failed');
        }
        return new Uint8Array(await blob.arrayBuffer());
      },
    };
  }
  const canvas = document.createElement('canvas');
  canvas.width = pixelWidth;
  canvas.height = pixelHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('2D context not available');
  return {
    ctx,
    encode: () =>
      new Promise<Uint8Array>((resolve, reject) => {
        canvas.toBlob((blob) => {
          if (!blob) {
            reject(new Error('toBlob failed'));
            return;
          }
          blob.arrayBuffer().then((b) => resolve(new Uint8Array(b)), () => reject(new Error('toBlob failed')));
        }, 'image/png');
      }),
  };
}
