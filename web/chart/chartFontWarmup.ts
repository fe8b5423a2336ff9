// Resolves the chart's fonts once while the page is idle, so that the first chart painted in a
// session does not wait for the font look-up behind its header's first text.
import { chartFont } from './chartLayout';

const FONTS = [chartFont(11, true), chartFont(11), chartFont(10, true), chartFont(10), chartFont(9, true), chartFont(9)];
/** Digits, the month label's kanji and a task name's, as the header and the bars draw them. */
const SAMPLE = '2025年12月 31 作業';

let requested = false;

/** Measures the sample in each chart font on a detached canvas when the page is next idle; once. */
export function warmChartFontsWhenIdle(): void {
  if (requested || typeof requestIdleCallback !== 'function' || typeof document === 'undefined') return;
  requested = true;
  requestIdleCallback(() => {
    const ctx = document.createElement('canvas').getContext('2d');
    if (!ctx) return;
    for (const font of FONTS) {
      ctx.font = font;
      ctx.measureText(SAMPLE);
    }
  });
}
