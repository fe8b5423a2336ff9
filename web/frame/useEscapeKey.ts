// Escape closes what floats over the page (menus, popovers) wherever the focus is, but never
// while the input method composes: there Escape cancels the conversion.
import { useEffect, useRef } from 'react';
import { isImeComposing } from './ime';

export function useEscapeKey(active: boolean, onEscape: () => void): void {
  const latest = useRef(onEscape);
  latest.current = onEscape;
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || isImeComposing(event)) return;
      latest.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active]);
}
