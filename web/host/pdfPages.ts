// PDF pages as JPEG pictures, the one module that uses the PDF renderer. Load this module on
// demand (`import()`), so the renderer stays out of the start-up bundle; the renderer itself is
// loaded on first use. Its worker runs as a module from the page's own assets, and its character
// maps and standard fonts are served from the page's assets too, so Japanese PDFs render their
// text without any network.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { encodeJpeg, whiteCanvas, type EncodedPicture, type PictureShape } from './pictureCodec';

/** Folders under the page's origin where the build puts the renderer's data files. */
export const PDF_CMAP_PATH = '/pdfjs/cmaps/';
export const PDF_STANDARD_FONT_PATH = '/pdfjs/standard_fonts/';

type PdfModule = typeof import('pdfjs-dist');
let renderer: Promise<PdfModule> | null = null;

function loadRenderer(): Promise<PdfModule> {
  renderer ??= import('pdfjs-dist').then((pdfjs) => {
    pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
    return pdfjs;
  });
  return renderer;
}

/** One JPEG per page of the shape's page size, in page order; a page without a 2D context is skipped. */
export async function renderPdfPages(bytes: Uint8Array, shape: PictureShape): Promise<EncodedPicture[]> {
  const pdfjs = await loadRenderer();
  const origin = window.location.href;
  const task = pdfjs.getDocument({
    // The renderer takes ownership of the buffer it is given; keep the caller's bytes intact.
    data: bytes.slice(),
    isEvalSupported: false,
    useWasm: false,
    cMapUrl: new URL(PDF_CMAP_PATH, origin).href,
    cMapPacked: true,
    standardFontDataUrl: new URL(PDF_STANDARD_FONT_PATH, origin).href,
    // The page fetches these files itself: a worker's fetch of the window's custom scheme is
    // not something every web view allows.
    useWorkerFetch: false,
  });
  const pages: EncodedPicture[] = [];
  try {
    const doc = await task.promise;
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      try {
        const base = page.getViewport({ scale: 1 });
        const size = shape.pdfPage(base.width, base.height);
        let target;
        try {
          target = whiteCanvas(size.width, size.height);
        } catch {
          continue;
        }
        const viewport = page.getViewport({ scale: size.scale });
        await page.render({ canvas: target.canvas, canvasContext: target.context, viewport }).promise;
        try {
          pages.push({ blob: await encodeJpeg(target.canvas, shape.quality), width: size.width, height: size.height });
        } catch {
          // the encoder gave nothing: this page is left out
        }
      } finally {
        page.cleanup();
      }
    }
  } finally {
    await task.destroy();
  }
  return pages;
}
