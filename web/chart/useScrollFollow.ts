// Keeps the task list and the floating month label with the chart's scroll: the list's scroll
// position follows the chart's both ways, and the list rows and the label are told the new
// position once a frame.

import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';
import { flushSync } from 'react-dom';
import { floatingMonthLabel } from './chartRange';
import { timed } from './paintTiming';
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

  const updateFromScroll = useCallback(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    setMonthLabel.current?.(floatingMonthLabel(scroller.scrollLeft, viewRef.current.startISO, viewRef.current.dayWidth));
    const list = listRef.current;
    // The list runs on by the height of the chart's horizontal scroll bar, so both reach the
    // same bottom.
    const bar = scroller.offsetHeight - scroller.clientHeight;
    setListView.current?.((v) => {
      const next = { top: scroller.scrollTop, height: list?.clientHeight || scroller.clientHeight, pad: bar };
      return v.top === next.top && v.height === next.height && v.pad === next.pad ? v : next;
    });
  }, []);

  const onChartScroll = () => {
    const scroller = scrollerRef.current;
    const list = listRef.current;
    if (scroller && list && syncing.current !== 'list' && list.scrollTop !== scroller.scrollTop) {
      syncing.current = 'chart';
      list.scrollTop = scroller.scrollTop;
    } else if (syncing.current === 'list') {
      syncing.current = null;
    }
    if (!frame.current) {
      frame.current = requestAnimationFrame(() => {
        frame.current = 0;
        // Rendered here, in the frame, rather than in a later task: the list keeps up with the chart.
        timed('chart-list', () => flushSync(updateFromScroll));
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
  useLayoutEffect(() => updateFromScroll(), [updateFromScroll, startISO, dayWidth]);

  return { scrollerRef, listRef, setListView, setMonthLabel, onChartScroll, onListScroll };
}
