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
const START_DELAY_MS = 200;
const FALLBACK_CLEANUP_MS = 5000;

/** Only the two known papers reach CSS text or the host; anything else prints on A3. */
export function checkedPaper(paper: unknown): PaperSize {
  return paper === 'A4' ? 'A4' : 'A3';
}

export function printPageStyle(paper: PaperSize): string {
  return '@media print { @page { size: ' + paperSizes[paper].cssSize + '; margin: 5mm 8mm; } }';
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
