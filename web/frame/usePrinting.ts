// Whether the page is being printed: long views then render in full, not just what is on screen.
import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';

/** On the body while a chart image prints in place of the page (the print styles hide the page). */
export const PRINTING_BODY_CLASS = 'a3-printing';

/**
 * True from `beforeprint` to `afterprint`. With `pageOnly`, not while a chart image prints in
 * place of the page: a long list need not render in full for a print that does not show it.
 */
export function usePrinting({ pageOnly = false }: { pageOnly?: boolean } = {}): boolean {
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    // The flag must be rendered before the print goes on, so the whole view is laid out.
    const before = () => {
      if (pageOnly && document.body.classList.contains(PRINTING_BODY_CLASS)) return;
      flushSync(() => setPrinting(true));
    };
    const after = () => setPrinting(false);
    window.addEventListener('beforeprint', before);
    window.addEventListener('afterprint', after);
    return () => {
      window.removeEventListener('beforeprint', before);
      window.removeEventListener('afterprint', after);
    };
  }, [pageOnly]);
  return printing;
}
