// Small browser hooks of the views: an element's size and the colour-scheme preference.

import { useEffect, useState } from 'react';

export interface Size {
  w: number;
  h: number;
}

/**
 * The content size of the element handed to the returned ref, in whole CSS pixels (rounded
 * down), followed while it is mounted.
 */
export function useElementSize(): [(el: HTMLElement | null) => void, Size] {
  const [el, setEl] = useState<HTMLElement | null>(null);
  const [size, setSize] = useState<Size>({ w: 0, h: 0 });
  useEffect(() => {
    if (!el || typeof ResizeObserver === 'undefined') return;
    const update = (w: number, h: number) =>
      setSize((old) => {
        const next = { w: Math.floor(w), h: Math.floor(h) };
        return old.w === next.w && old.h === next.h ? old : next;
      });
    const observer = new ResizeObserver((entries) => {
      const rect = entries[entries.length - 1].contentRect;
      update(rect.width, rect.height);
    });
    observer.observe(el);
    const rect = el.getBoundingClientRect();
    update(rect.width, rect.height);
    return () => observer.disconnect();
  }, [el]);
  return [setEl, size];
}

const DARK_QUERY = '(prefers-color-scheme: dark)';

/** True while the system asks for a dark colour scheme. */
export function usePrefersDark(): boolean {
  const [dark, setDark] = useState(() => typeof matchMedia === 'function' && matchMedia(DARK_QUERY).matches);
  useEffect(() => {
    if (typeof matchMedia !== 'function') return;
    const query = matchMedia(DARK_QUERY);
    const onChange = () => setDark(query.matches);
    onChange();
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, []);
  return dark;
}
