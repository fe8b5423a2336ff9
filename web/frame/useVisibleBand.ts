// The band of a long list that its scrolling frame shows, in the list's own coordinates, so the
// list renders only the items in it. The band is widened by a margin and moves in steps, so a
// scroll re-renders the list only when it nears the edge of what is already rendered.
import { useLayoutEffect, useState } from 'react';

/** Along the axis: top and bottom for a list down the page ('y'), left and right edges for one across it ('x'). */
export interface Band {
  top: number;
  bottom: number;
}

export type Axis = 'x' | 'y';

/** Margin rendered beyond each edge of the visible part, and the step the band moves by. */
const MARGIN = 600;
const STEP = 300;
/** Length assumed before the frame has been laid out (first render, or no layout at all). */
const FALLBACK_LENGTH = 1200;

/** The band before the list is laid out: a sideways list is taken to start at the frame's edge and show the window's width. */
function firstBand(axis: Axis): Band {
  const length = (axis === 'x' && typeof window !== 'undefined' && window.innerWidth) || FALLBACK_LENGTH;
  return { top: -MARGIN, bottom: Math.ceil(length / STEP) * STEP + MARGIN };
}

/** Marks the element that scrolls a windowed list up and down (else the page itself scrolls). */
export const SCROLL_FRAME = { 'data-scroll-frame': '' } as const;
/** Marks the element that scrolls a windowed list sideways (else the page itself scrolls). */
export const SCROLL_FRAME_X = { 'data-scroll-frame-x': '' } as const;

const FRAME_SELECTOR: Record<Axis, string> = { y: '[data-scroll-frame]', x: '[data-scroll-frame-x]' };

function bandOf(list: HTMLElement, frame: HTMLElement | null, axis: Axis): Band {
  const edge = (el: Element) => (axis === 'y' ? el.getBoundingClientRect().top : el.getBoundingClientRect().left);
  const listStart = edge(list);
  const frameStart = frame ? edge(frame) : 0;
  const shown = frame ? (axis === 'y' ? frame.clientHeight : frame.clientWidth) : axis === 'y' ? window.innerHeight : window.innerWidth;
  const length = shown || FALLBACK_LENGTH;
  const top = Math.floor((frameStart - listStart) / STEP) * STEP - MARGIN;
  const bottom = Math.ceil((frameStart - listStart + length) / STEP) * STEP + MARGIN;
  return { top, bottom };
}

/** The band of the list given to `listRef` (a callback ref), and that list element once mounted. */
export function useVisibleBand<E extends HTMLElement>(axis: Axis = 'y'): { band: Band; listRef: (el: E | null) => void; list: E | null } {
  const [list, listRef] = useState<E | null>(null);
  const [band, setBand] = useState<Band>(() => firstBand(axis));
  useLayoutEffect(() => {
    if (!list) return;
    const frame = list.closest<HTMLElement>(FRAME_SELECTOR[axis]);
    const update = () => {
      const next = bandOf(list, frame, axis);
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
  }, [list, axis]);
  return { band, listRef, list };
}
