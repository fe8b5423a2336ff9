// Prints a chart image alone on one landscape sheet of the chosen paper. The image goes into a
// layer under the body that the print style rules show in place of the page; a style element
// carries the sheet's CSS page size. Inside the window the host's print operation runs with the
// paper set up natively (WebKitGTK ignores a CSS page size); in a browser, window.print().
import { printPage } from '../host/window';
import { PRINTING_BODY_CLASS } from '../frame/usePrinting';
import { paperSizes, type PaperSize } from './printLayout';

export { PRINTING_BODY_CLASS };
export const PRINT_LAYER_CLASS = 'a3-print-layer';
export const PRINT_IMAGE_ALT = '全期間工程表（A3集約）';
/** The layer's height as a share of its width, read by the print style rules (styles.css). */
export const PRINT_HEIGHT_PROPERTY = '--print-height';
const START_DELAY_MS = 200;
const FALLBACK_CLEANUP_MS = 5000;

/** Only the two known papers reach CSS text or the host; anything else prints on A3. */
export function checkedPaper(paper: unknown): PaperSize {
  return paper === 'A4' ? 'A4' : 'A3';
}

export function printPageStyle(paper: PaperSize): string {
  return '@media print { @page { size: ' + paperSizes[paper].cssSize + '; margin: 5mm 8mm; } }';
}

// Landscape sheets in millimetres, and the widest margin of either printer: the window's print
// operation keeps 8 mm all round (src/gui/page_print.cpp), a browser 5 mm 8 mm (the page rule).
const SHEET_MM: Record<PaperSize, { width: number; height: number }> = { A3: { width: 420, height: 297 }, A4: { width: 297, height: 210 } };
const MARGIN_MM = 8;
// A hair shorter than the printable area, so rounding never starts a second page.
const HEIGHT_SPARE_MM = 1;

/**
 * The print layer's height as a share of its width: the printable area of the sheet. The layer
 * is as wide as the laid-out page and takes its height from this (a padding of the width), not
 * from the window: WebKit's print keeps the window's viewport height (100vh) and scales the
 * laid-out page to the sheet, so only proportions of the laid-out width hold on paper.
 */
export function printableHeightShare(paper: PaperSize): string {
  const sheet = SHEET_MM[paper];
  return `${(((sheet.height - 2 * MARGIN_MM - HEIGHT_SPARE_MM) / (sheet.width - 2 * MARGIN_MM)) * 100).toFixed(3)}%`;
}

/** The page runs inside the application window (its own scheme), not in a browser. */
export function runsInWindow(): boolean {
  return typeof location !== 'undefined' && location.protocol === 'plinvoro:';
}

export interface PrintEnvironment {
  /** Opens the print dialog; the window's host command or the browser's print. */
  print(paper: PaperSize): void | Promise<void>;
}

const defaultEnvironment: PrintEnvironment = {
  print: (paper) => (runsInWindow() ? printPage(paper) : window.print()),
};

/**
 * Resolves once the print has been started (the dialog may still be open); the layer, style
 * and body class are removed after printing, or 5 seconds after the print call at the latest.
 */
export function printChartImage(png: Uint8Array, paper: 'A3' | 'A4' = 'A3', env: PrintEnvironment = defaultEnvironment): Promise<void> {
  const size = checkedPaper(paper);
  const url = URL.createObjectURL(new Blob([png as Uint8Array<ArrayBuffer>], { type: 'image/png' }));
  const layer = document.createElement('div');
  layer.className = PRINT_LAYER_CLASS;
  layer.style.setProperty(PRINT_HEIGHT_PROPERTY, printableHeightShare(size));
  const img = document.createElement('img');
  img.src = url;
  img.alt = PRINT_IMAGE_ALT;
  layer.appendChild(img);
  document.body.appendChild(layer);

  const style = document.createElement('style');
  style.setAttribute('data-print-paper', size);
  style.textContent = printPageStyle(size);
  document.head.appendChild(style);
  document.body.classList.add(PRINTING_BODY_CLASS);

  let cleaned = false;
  const cleanup = () => {
    if (cleaned) return;
    cleaned = true;
    document.body.classList.remove(PRINTING_BODY_CLASS);
    URL.revokeObjectURL(url);
    layer.remove();
    style.remove();
    window.removeEventListener('afterprint', cleanup);
  };

  return new Promise<void>((resolve, reject) => {
    setTimeout(async () => {
      window.addEventListener('afterprint', cleanup);
      try {
        await env.print(size);
        resolve();
      } catch (error) {
        cleanup();
        reject(error);
        return;
      } finally {
        setTimeout(cleanup, FALLBACK_CLEANUP_MS);
      }
    }, START_DELAY_MS);
  });
}
