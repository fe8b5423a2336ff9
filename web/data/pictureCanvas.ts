// Canvas work on attachment pictures (browser only): scaling a picked image to a stored
// JPEG and trimming white margins. Canvases are always filled white first, so transparent
// areas never turn black in the JPEG.
import { JPEG_QUALITY } from './attachmentPaths';
import { fitWithin, trimBox, type Size } from './pictureGeometry';

export interface EncodedPicture extends Size {
  blob: Blob;
}

export function whiteCanvas(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('2D コンテキストの取得に失敗しました');
  context.fillStyle = '#FFFFFF';
  context.fillRect(0, 0, width, height);
  return { canvas, context };
}

export function encodeJpeg(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error('JPEG エンコードに失敗しました'))),
      'image/jpeg',
      JPEG_QUALITY,
    );
  });
}

export function decodePicture(bytes: Uint8Array, mime: string): Promise<ImageBitmap> {
  return createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }));
}

/** A picked image as a JPEG of at most 1600 px on its longer side (never enlarged). */
export async function pictureToJpeg(bytes: Uint8Array, mime: string): Promise<EncodedPicture> {
  const bitmap = await decodePicture(bytes, mime);
  try {
    const size = fitWithin(bitmap.width, bitmap.height);
    const { canvas, context } = whiteCanvas(size.width, size.height);
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return { blob: await encodeJpeg(canvas), ...size };
  } finally {
    bitmap.close();
  }
}

/** The stored JPEG with its white margins cut, or null when there is nothing to cut. */
export async function trimJpeg(bytes: Uint8Array): Promise<EncodedPicture | null> {
  const bitmap = await decodePicture(bytes, 'image/jpeg');
  const width = bitmap.width;
  const height = bitmap.height;
  const { canvas: full, context } = whiteCanvas(width, height);
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const box = trimBox(context.getImageData(0, 0, width, height).data, width, height);
  if (!box) return null;
  const { canvas, context: target } = whiteCanvas(box.width, box.height);
  target.drawImage(full, box.left, box.top, box.width, box.height, 0, 0, box.width, box.height);
  return { blob: await encodeJpeg(canvas), width: box.width, height: box.height };
}
