// Keeps the task list and the floating month label with the chart's scroll: the list's scroll
// position follows the chart's both ways, and the label is told the new position once a frame.
// The list mounts the rows of the band the chart's body holds painted, and is told a new band
// in the frame the body is painted for it: a scroll renders rows only when it paints the body
// anyway, not in frames of their own. Scroll positions are read while the scroll event is
// dispatched and sizes when they change, so a scroll frame forces no layout.

import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';
import { flushSync } from 'react-dom';
import { chartLayout } from './chartLayout';
import { floatingMonthLabel } from './chartRange';
import type { ChartView } from './layersGrid';
import type { ListView, SetState } from './ScrollFollowers';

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
  // The rows of the body's painted region; until the body is painted, those in view.
  const band = useRef<ListView['band'] | null>(null);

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
    const { bar } = sizes.current;
    // The list reaches below the chart's view by the chart's horizontal scroll bar.
    const rows = band.current
      ? { top: band.current.top, height: band.current.height + bar }
      : { top: scroll.current.top, height: chartLayout.headerHeight + sizes.current.listHeight };
    const view = { band: rows, pad: bar };
    const last = told.current;
    if (label !== last.label) setMonthLabel.current?.(label);
    if (!last.view || last.view.band.top !== rows.top || last.view.band.height !== rows.height || last.view.pad !== view.pad) {
      setListView.current?.(view);
    }
    told.current = { view, label };
  }, []);

  /**
   * Told by the chart's painter which region the body now holds. The list is rendered at once so
   * that it keeps up with the chart, unless the paint ran in React's commit (`inCommit`), which
   * renders what it is told before the frame anyway.
   */
  const followRegion = useCallback(
    (region: ChartView, inCommit: boolean) => {
      const last = band.current;
      if (last && last.top === region.y && last.height === region.h) return;
      band.current = { top: region.y, height: region.h };
      if (inCommit) tell();
      else flushSync(tell);
    },
    [tell],
  );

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
        // Rendered here, in the frame, rather than in a later task: the label keeps up with the chart.
        flushSync(tell);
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

  return { scrollerRef, listRef, setListView, setMonthLabel, onChartScroll, onListScroll, followRegion };
}
