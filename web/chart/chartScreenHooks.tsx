// Pieces of the chart screen that stand on their own: the platform's colour scheme and the
// opening scroll.

import { useEffect, useLayoutEffect, useRef, useState } from 'react';

export function useDarkScheme(): boolean {
  const query = typeof window !== 'undefined' && window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
  const [dark, setDark] = useState(() => !!query?.matches);
  useEffect(() => {
    if (!query) return;
    const onChange = () => setDark(query.matches);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [query]);
  return dark;
}

/**
 * Opening a project puts today at a third of the visible width when it lies in the chart. It
 * sits before the canvas in the tree, so the scroll is set before the canvas first paints and
 * the chart is not painted twice at opening.
 */
export function InitialScroll(props: { projectId: string; startISO: string; endISO: string; dayWidth: number }) {
  const marker = useRef<HTMLSpanElement>(null);
  const latest = useRef(props);
  latest.current = props;
  useLayoutEffect(() => {
    const scroller = marker.current?.closest<HTMLElement>('[data-chart-scroller]');
    if (!scroller) return;
    const { startISO, endISO, dayWidth } = latest.current;
    const now = Date.now();
    const start = new Date(startISO + 'T00:00:00').getTime();
    const end = new Date(endISO + 'T00:00:00').getTime();
    if (now >= start && now <= end) {
      const days = Math.floor((now - start) / 86400000);
      scroller.scrollLeft = Math.max(0, days * dayWidth - scroller.clientWidth / 3);
    }
    // Only when another project is shown, not on every edit of its range.
  }, [props.projectId]);
  return <span ref={marker} style={{ position: 'absolute', width: 0, height: 0 }} />;
}
