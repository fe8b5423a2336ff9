// The band of a long list that its scrolling frame shows, in the list's own coordinates, so the
// list renders only the items in it. The band is widened by a margin and moves in steps, so a
// scroll re-renders the list only when it nears the edge of what is already rendered.
import { useLayoutEffect, useState } from 'react';

export interface Band {
  top: number;
  bottom: number;
}

/** Margin rendered beyond each edge of the visible part, and the step the band moves by. */
const MARGIN = 600;
const STEP = 300;
/** Height assumed before the frame has been laid out (first render, or no layout at all). */
const FALLBACK_HEIGHT = 1200;

/** Marks the element that scrolls a windowed list up and down (else the page itself scrolls). */
export const SCROLL_FRAME = { 'data-scroll-frame': '' } as const;

function bandOf(list: HTMLElement, frame: HTMLElement | null): Band {
  const listTop = list.getBoundingClientRect().top;
  const frameTop = frame ? frame.getBoundingClientRect().top : 0;
  const height = (frame ? frame.clientHeight : window.innerHeight) || FALLBACK_HEIGHT;
  const top = Math.floor((frameTop - listTop) / STEP) * STEP - MARGIN;
  const bottom = Math.ceil((frameTop - listTop + height) / STEP) * STEP + MARGIN;
  return { top, bottom };
}

/** The band of the list given to `listRef` (a callback ref), and that list element once mounted. */
export function useVisibleBand<E extends HTMLElement>(): { band: Band; listRef: (el: E | null) => void; list: E | null } {
  const [list, listRef] = useState<E | null>(null);
  const [band, setBand] = useState<Band>({ top: -MARGIN, bottom: FALLBACK_HEIGHT + MARGIN });
  useLayoutEffect(() => {
    if (!list) return;
    const frame = list.closest<HTMLElement>('[data-scroll-frame]');
    const update = () => {
      const next = bandOf(list, frame);
      setBand((prev) => (prev.top === next.top && prev.bottom === next.bottom ? prev : next));
    };
    update();
    const target: HTMLElement | Window = frame ?? window;
    target.addEventListener('scroll', update, { passive: true });
    const resize = typeof ResizeObserver === 'function' ? new ResizeObserver(update) : null;
    if (frame) resize?.observe(frame);
    return () => {
      target.removeEventListener('scroll', update);
      resize?.disconnect();
    };
  }, [list]);
  return { band, listRef, list };
}
