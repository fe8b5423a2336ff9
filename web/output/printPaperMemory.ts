// The paper last chosen for each print kind, kept in the web view's local storage. Storage
// that cannot be read or written only loses the memory: the kind's default paper applies.
import { readLocalSetting, writeLocalSetting } from '../chart/localSettings';
import type { PaperSize, PrintKind } from './printLayout';

export const PRINT_PAPER_KEY = 'plinvoro.printPaper';

/** The whole period needs the wide sheet; a month or a week fits A4. */
export function defaultPrintPaper(kind: PrintKind): PaperSize {
  return kind === 'full' ? 'A3' : 'A4';
}

function storedPapers(): Record<string, unknown> {
  const text = readLocalSetting(PRINT_PAPER_KEY);
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function loadPrintPaper(kind: PrintKind): PaperSize {
  const papers = storedPapers();
  const value = Object.hasOwn(papers, kind) ? papers[kind] : undefined;
  return value === 'A4' || value === 'A3' ? value : defaultPrintPaper(kind);
}

export function savePrintPaper(kind: PrintKind, paper: PaperSize): void {
  writeLocalSetting(PRINT_PAPER_KEY, JSON.stringify({ ...storedPapers(), [kind]: paper }));
}
