// Near the scroller's edges a running gesture scrolls the chart, one step a frame.

import { useEffect, type RefObject } from 'react';
import { scrollParentOf } from './canvasRegion';
import { chartLayout } from './chartLayout';
import { autoScrollStep } from './pointerHits';

export interface ClientPoint {
  clientX: number;
  clientY: number;
}

export function useGestureAutoScroll(
  canvas: RefObject<HTMLElement | null>,
  gestureActive: boolean,
  /** The pointer's last position while the gesture runs, and whether the press became a drag. */
  pointer: { readonly current: ClientPoint | null },
  armed: { readonly current: boolean },
  /** Reruns the gesture at that position once the chart scrolled under it. */
  follow: { readonly current: (p: ClientPoint) => void },
): void {
  useEffect(() => {
    const main = canvas.current;
    if (!gestureActive || !main) return;
    const scroller = scrollParentOf(main);
    let frame = requestAnimationFrame(function stepFrame() {
      const p = pointer.current;
      if (scroller && p && armed.current) {
        const r = scroller.getBoundingClientRect();
        const dx = autoScrollStep(p.clientX, r.left, r.left + scroller.clientWidth);
        const dy = autoScrollStep(p.clientY, r.top + chartLayout.headerHeight, r.top + scroller.clientHeight);
        if (dx !== 0 || dy !== 0) {
          const left = scroller.scrollLeft;
          const top = scroller.scrollTop;
          scroller.scrollLeft = left + dx;
          scroller.scrollTop = top + dy;
          if (scroller.scrollLeft !== left || scroller.scrollTop !== top) follow.current(p);
        }
      }
      frame = requestAnimationFrame(stepFrame);
    });
    return () => cancelAnimationFrame(frame);
  }, [gestureActive, canvas, pointer, armed, follow]);
}
