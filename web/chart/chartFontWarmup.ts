// Resolves the chart's fonts, and the page's font of the task list beside it, once while the page
// is idle, so that the first chart screen of a session does not wait for the font look-up behind
// its header's first text or its list's first layout.
import { chartFont } from './chartLayout';

const FONTS = [chartFont(11, true), chartFont(11), chartFont(10, true), chartFont(10), chartFont(9, true), chartFont(9)];
/** Digits, the month label's kanji and a task name's, as the header and the bars draw them. */
const SAMPLE = '2025年12月 31 作業';
/** The task list's buttons and marks: their emoji come from a font of their own, the slowest to load. */
const LIST_SAMPLE = SAMPLE + ' 📌🔕📝✏️💬▲▼＋×';

let requested = false;

/** Measures the sample in each chart font on a detached canvas when the page is next idle; once. */
export function warmChartFontsWhenIdle(): void {
  if (requested || typeof requestIdleCallback !== 'function' || typeof document === 'undefined') return;
  requested = true;
  requestIdleCallback(() => {
    const ctx = document.createElement('canvas').getContext('2d');
    if (!ctx) return;
    // The task list's text is in the page's family, at its small and regular sizes.
    const page = getComputedStyle(document.documentElement).fontFamily;
    const pageFonts = page ? ['12px ' + page, '14px ' + page, 'bold 14px ' + page] : [];
    for (const font of FONTS) {
      ctx.font = font;
      ctx.measureText(SAMPLE);
    }
    for (const font of pageFonts) {
      ctx.font = font;
      ctx.measureText(LIST_SAMPLE);
    }
  });
}
