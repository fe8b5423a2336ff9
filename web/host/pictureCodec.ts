// The browser's picture codec, the page's one place that draws pictures on canvases: decoding
// picked images, storing them as JPEGs and trimming white margins. Canvases are always filled
// white first, so transparent areas never turn black in the JPEG. How large a stored picture is
// and which box a trim keeps are the data layer's rules, handed in as a `PictureShape`.

export interface Size {
  width: number;
  height: number;
}

export interface Box extends Size {
  left: number;
  top: number;
}

export interface EncodedPicture extends Size {
  blob: Blob;
}

/** The rules a stored picture follows. */
export interface PictureShape {
  /** JPEG quality from 0 to 1. */
  quality: number;
  /** Stored size of a picked picture of the given size. */
  fit(width: number, height: number): Size;
  /** Scale and canvas size of a PDF page of the given size at scale 1. */
  pdfPage(width: number, height: number): Size & { scale: number };
  /** The box to keep of a picture's RGBA pixels; null when there is nothing to cut. */
  trim(pixels: Uint8ClampedArray, width: number, height: number): Box | null;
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

export function encodeJpeg(canvas: HTMLCanvasElement, quality: number): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error('JPEG エンコードに失敗しました'))),
      'image/jpeg',
      quality,
    );
  });
}

export function decodePicture(bytes: Uint8Array, mime: string): Promise<ImageBitmap> {
  return createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }));
}

/** A picked image as a JPEG of the shape's size. */
export async function pictureToJpeg(bytes: Uint8Array, mime: string, shape: PictureShape): Promise<EncodedPicture> {
  const bitmap = await decodePicture(bytes, mime);
  try {
    const size = shape.fit(bitmap.width, bitmap.height);
    const { canvas, context } = whiteCanvas(size.width, size.height);
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return { blob: await encodeJpeg(canvas, shape.quality), ...size };
  } finally {
    bitmap.close();
  }
}

/** The stored JPEG cut to the shape's trim box, or null when there is nothing to cut. */
export async function trimJpeg(bytes: Uint8Array, shape: PictureShape): Promise<EncodedPicture | null> {
  const bitmap = await decodePicture(bytes, 'image/jpeg');
  const width = bitmap.width;
  const height = bitmap.height;
  const { canvas: full, context } = whiteCanvas(width, height);
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const box = shape.trim(context.getImageData(0, 0, width, height).data, width, height);
  if (!box) return null;
  const { canvas, context: target } = whiteCanvas(box.width, box.height);
  target.drawImage(full, box.left, box.top, box.width, box.height, 0, 0, box.width, box.height);
  return { blob: await encodeJpeg(canvas, shape.quality), width: box.width, height: box.height };
}
