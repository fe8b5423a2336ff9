// Keeps the task list and the floating month label with the chart's scroll: the list's scroll
// position follows the chart's both ways, and the list rows and the label are told the new
// position once a frame. Scroll positions are read while the scroll event is dispatched and
// sizes when they change, so a scroll frame forces no layout; the list's rows are rendered
// again only when the view crosses a band of LIST_STEP pixels.

import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';
import { flushSync } from 'react-dom';
import { floatingMonthLabel } from './chartRange';
import { timed } from './paintTiming';
import type { ListView, SetState } from './ScrollFollowers';

/** The list's rows are laid out for a view moved in steps of this many pixels. */
export const LIST_STEP = 360;

/** What the list is told for a scroll position: the band holding the view, stepped. */
export function listViewAt(scrollTop: number, viewHeight: number, pad: number): ListView {
  const top = Math.floor(Math.max(scrollTop, 0) / LIST_STEP) * LIST_STEP;
  return { top, height: viewHeight + LIST_STEP, pad };
}

export function useScrollFollow(startISO: string, dayWidth: number) {
  const scrollerRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const setListView = useRef<SetState<ListView> | null>(null);
  const setMonthLabel = useRef<SetState<string | null> | null>(null);
  const syncing = useRef<'chart' | 'list' | null>(null);
  const frame = useRef(0);
  const viewRef = useRef({ startISO, dayWidth });
  viewRef.current = { startISO, dayWidth };
  const scroll = useRef({ left: 0, top: 0 });
  // The list's height and the chart's horizontal scroll bar, measured when sizes change.
  const sizes = useRef({ listHeight: 0, bar: 0 });
  const told = useRef<{ view: ListView | null; label: string | null | undefined }>({ view: null, label: undefined });

  const measure = useCallback(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    scroll.current = { left: scroller.scrollLeft, top: scroller.scrollTop };
    // The list runs on by the height of the chart's horizontal scroll bar, so both reach the
    // same bottom.
    sizes.current = { listHeight: listRef.current?.clientHeight || scroller.clientHeight, bar: scroller.offsetHeight - scroller.clientHeight };
  }, []);

  /** Tells the label and the list what changed since they were last told. */
  const tell = useCallback(() => {
    const label = floatingMonthLabel(scroll.current.left, viewRef.current.startISO, viewRef.current.dayWidth);
    const view = listViewAt(scroll.current.top, sizes.current.listHeight, sizes.current.bar);
    const last = told.current;
    if (label !== last.label) setMonthLabel.current?.(label);
    if (!last.view || last.view.top !== view.top || last.view.height !== view.height || last.view.pad !== view.pad) setListView.current?.(view);
    told.current = { view, label };
  }, []);

  const onChartScroll = () => {
    const scroller = scrollerRef.current;
    const list = listRef.current;
    if (!scroller) return;
    scroll.current = { left: scroller.scrollLeft, top: scroller.scrollTop };
    if (list && syncing.current !== 'list' && list.scrollTop !== scroller.scrollTop) {
      syncing.current = 'chart';
      list.scrollTop = scroller.scrollTop;
    } else if (syncing.current === 'list') {
      syncing.current = null;
    }
    if (!frame.current) {
      frame.current = requestAnimationFrame(() => {
        frame.current = 0;
        // Rendered here, in the frame, rather than in a later task: the list keeps up with the chart.
        timed('chart-list', () => flushSync(tell));
      });
    }
  };
  const onListScroll = () => {
    const scroller = scrollerRef.current;
    const list = listRef.current;
    if (!scroller || !list) return;
    if (syncing.current === 'chart') {
      syncing.current = null;
      return;
    }
    if (scroller.scrollTop !== list.scrollTop) {
      syncing.current = 'list';
      scroller.scrollTop = list.scrollTop;
    }
  };
  useEffect(() => () => cancelAnimationFrame(frame.current), []);
  useLayoutEffect(() => {
    measure();
    told.current = { view: null, label: undefined };
    tell();
  }, [measure, tell, startISO, dayWidth]);
  useEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller || typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(() => {
      measure();
      tell();
    });
    observer.observe(scroller);
    if (listRef.current) observer.observe(listRef.current);
    return () => observer.disconnect();
  }, [measure, tell]);

  return { scrollerRef, listRef, setListView, setMonthLabel, onChartScroll, onListScroll };
}
