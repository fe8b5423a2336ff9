// The chart canvas's paint scheduling: the body is painted when its data or the visible region
// changes, the marks when the selection or a gesture changes; both at most once per animation
// frame. Scrolling repaints only once the view leaves the painted region. A canvas painted
// afresh covers the view alone; the margin around it follows a frame later.

import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { headingOf, regionCovers, renderRegion, scrollFrameOf, scrollParentOf, viewAtScroll, visibleRectOf, type Heading, type ScrollFrame } from './canvasRegion';
import { chartLayout } from './chartLayout';
import type { ChartView } from './layersGrid';
import type { ChartModel } from './useChartModel';
import type { ChartMarksInput, ChartPaintInput } from './paintChart';
import { paintChartMarks, paintChartRegion } from './paintChart';
import { timed } from './paintTiming';
import type { PointerState } from './pointerMachine';
import { isGestureActive } from './pointerMachine';
import { beginCanvasPaint, BODY_MARGIN } from './canvasPaint';
import { prepareCanvas, shiftCanvas } from './prepareCanvas';

export interface ChartCanvases {
  main: RefObject<HTMLCanvasElement | null>;
  marks: RefObject<HTMLCanvasElement | null>;
  header: RefObject<HTMLCanvasElement | null>;
}

export interface PainterInput {
  model: ChartModel;
  isPrint: boolean;
  selected: ReadonlySet<string>;
  parallelCandidateIds: ReadonlySet<string> | null;
  /** The gesture in progress, read when the marks are painted. */
  pointerRef: { readonly current: PointerState };
  /** Told the region the body holds after each paint on screen; `inCommit` when painted in a layout effect. */
  onRegion?: (region: ChartView, inCommit: boolean) => void;
}

export interface ChartPainter {
  /** Paints the marks, and the body too when `body`, now or in the next frame. */
  requestPaint: (body: boolean) => void;
  /** The region of the chart the canvases were last painted for (null before the first paint). */
  regionRef: { readonly current: ChartView | null };
}

export function useChartPainter(canvases: ChartCanvases, input: PainterInput): ChartPainter {
  const { model, isPrint, selected, parallelCandidateIds, pointerRef } = input;
  const { baseInput, headerInput, width, height, hits } = model;
  const virtual = !isPrint;
  const regionRef = useRef<ChartView | null>(null);
  const scrollerRef = useRef<HTMLElement | null>(null);
  // Measured when data or sizes change; a scroll then gives the view from its position alone.
  const scrollFrameRef = useRef<ScrollFrame | null>(null);
  // The view a scroll event saw, used by the next paint instead of measuring layout again.
  const scrolledView = useRef<ChartView | null>(null);
  // What the body canvas shows: a scroll over the same data keeps the pixels it still needs.
  const bodyPainted = useRef<{ input: ChartPaintInput; region: ChartView } | null>(null);
  // The view of the last body paint and the way the view has moved since: the next region reaches
  // further the way the user is scrolling.
  const viewPainted = useRef<{ view: ChartView | null; heading: Heading }>({ view: null, heading: { x: 0, y: 0 } });
  const headerPainted = useRef<{ input: object; x: number; w: number; h: number; scale: number } | null>(null);
  // Cancels the margin's paint that follows a paint of the view alone.
  const growRef = useRef<(() => void) | null>(null);
  const requestPaintRef = useRef<(body: boolean) => void>(() => undefined);
  const onRegionRef = useRef(input.onRegion);
  onRegionRef.current = input.onRegion;
  const inEffect = useRef(false);

  /** Paints the margin in the frame after the one that shows the view, before a scroll needs it. */
  const growAfterNextFrame = () => {
    if (growRef.current) return;
    let id = requestAnimationFrame(() => {
      id = requestAnimationFrame(() => {
        growRef.current = null;
        requestPaintRef.current(true);
      });
    });
    growRef.current = () => cancelAnimationFrame(id);
  };

  const marksInput = (): ChartMarksInput => {
    const p = pointerRef.current;
    return {
      width,
      dayWidth: baseInput.dayWidth,
      projectStart: baseInput.projectStart,
      colors: baseInput.colors,
      rows: model.rows,
      selected,
      parallelCandidates: parallelCandidateIds,
      isPrint,
      index: model.chartIndex,
      hits,
      gestures: {
        drag: p.drag,
        copyDrag: p.copyDrag,
        marquee: p.marquee,
        linkDrag: p.linkDrag,
        pendingLink: p.pendingLink,
        linkMode: baseInput.gestures.linkMode,
      },
    };
  };

  /** The body's layers over each part, clipped to it: a part's pixels match a paint of the whole. */
  const paintParts = (ctx: CanvasRenderingContext2D, parts: readonly ChartView[]) => {
    for (const part of parts) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(part.x, part.y, part.w, part.h);
      ctx.clip();
      paintChartRegion(ctx, baseInput, part, 'base');
      ctx.restore();
    }
  };

  /** The body of the current region (and the pinned header over the same columns, when it changed). */
  const paintBody = () => {
    const main = canvases.main.current;
    if (!main) return;
    if (virtual && !scrollerRef.current?.contains(main)) scrollerRef.current = scrollParentOf(main);
    const scroller = scrollerRef.current;
    let view: ChartView | null = null;
    if (virtual) {
      view = scrolledView.current;
      if (!view) {
        view = visibleRectOf(main, scroller);
        scrollFrameRef.current = view && scroller ? scrollFrameOf(view, scroller.scrollLeft, scroller.scrollTop) : null;
      }
    }
    scrolledView.current = null;
    const fresh = !bodyPainted.current;
    let region: ChartView = { x: 0, y: 0, w: width, h: height };
    if (view) {
      const heading = headingOf(viewPainted.current.view, view, viewPainted.current.heading);
      viewPainted.current = { view, heading };
      region = renderRegion(view, width, height, fresh ? 0 : BODY_MARGIN, heading);
    }
    if (view && fresh) growAfterNextFrame();
    regionRef.current = region;
    const last = bodyPainted.current;
    const paint = beginCanvasPaint(main, virtual && last && last.input === baseInput ? last.region : null, region, virtual);
    if (paint) {
      if (virtual) paintParts(paint.ctx, paint.parts);
      else paintChartRegion(paint.ctx, { ...baseInput, hitRects: hits.rects, selected, parallelCandidates: parallelCandidateIds }, region);
      paint.finish();
    }
    bodyPainted.current = virtual ? { input: baseInput, region } : null;
    if (virtual) onRegionRef.current?.(region, inEffect.current);
    const header = canvases.header.current;
    if (header) {
      const strip = { x: region.x, y: 0, w: region.w, h: Math.max(Math.min(chartLayout.headerHeight, height), 1) };
      const scale = window.devicePixelRatio || 1;
      const last = headerPainted.current;
      const same = !!last && last.input === headerInput && last.scale === scale;
      if (!same || last.x !== strip.x || last.w !== strip.w || last.h !== strip.h) {
        // A scroll sideways keeps the columns the strip still shows and paints only the new ones.
        const kept = same ? shiftCanvas(header, { x: last.x, y: 0, w: last.w, h: last.h }, strip) : null;
        if (kept) {
          paintParts(kept.ctx, kept.parts);
        } else {
          const hctx = prepareCanvas(header, strip, true);
          if (hctx) paintChartRegion(hctx, baseInput, strip, 'base');
        }
        headerPainted.current = { input: headerInput, x: strip.x, w: strip.w, h: strip.h, scale };
      }
    }
  };

  /** The marks over the region the body was painted for. */
  const paintMarks = () => {
    const marks = canvases.marks.current;
    const region = regionRef.current;
    if (!marks) return;
    if (!virtual || !region) {
      marks.style.display = 'none';
      return;
    }
    const p = pointerRef.current;
    const empty = selected.size === 0 && !parallelCandidateIds?.size && !isGestureActive(p) && !p.pendingLink;
    // Nothing to mark: the canvas is hidden rather than sized and cleared.
    if (empty) {
      marks.style.display = 'none';
      return;
    }
    marks.style.display = '';
    const ctx = prepareCanvas(marks, region, true);
    if (ctx) paintChartMarks(ctx, marksInput(), region);
  };

  const paintersRef = useRef({ paintBody, paintMarks });
  paintersRef.current = { paintBody: () => timed('chart-body', paintBody), paintMarks: () => timed('chart-marks', paintMarks) };
  const frameRef = useRef(0);
  const pendingRef = useRef({ body: false, marks: false });
  // Set by a paint until the next animation frame begins: a second request in the same frame
  // waits for the next one, so there is at most one paint per frame.
  const paintedRef = useRef(false);

  const flushPaint = useCallback(() => {
    const { body, marks } = pendingRef.current;
    pendingRef.current = { body: false, marks: false };
    if (body) paintersRef.current.paintBody();
    if (body || marks) paintersRef.current.paintMarks();
    if ((body || marks) && !paintedRef.current) {
      paintedRef.current = true;
      requestAnimationFrame(() => {
        paintedRef.current = false;
      });
    }
  }, []);

  /** Paints now when nothing was painted in this frame yet, else in the next frame (merged). */
  const requestPaint = useCallback(
    (body: boolean) => {
      if (body) pendingRef.current.body = true;
      pendingRef.current.marks = true;
      if (frameRef.current) return;
      if (!paintedRef.current) {
        flushPaint();
        return;
      }
      frameRef.current = requestAnimationFrame(() => {
        frameRef.current = 0;
        flushPaint();
      });
    },
    [flushPaint],
  );
  requestPaintRef.current = requestPaint;
  useEffect(
    () => () => {
      cancelAnimationFrame(frameRef.current);
      growRef.current?.();
    },
    [],
  );

  const sizeRef = useRef({ width, height });
  sizeRef.current = { width, height };

  // The first paint and a print paint happen at once, whatever was painted in this frame (a
  // print must not wait for a frame); later data changes go through the frame rule.
  useLayoutEffect(() => {
    inEffect.current = true;
    try {
      if (!regionRef.current || isPrint) {
        cancelAnimationFrame(frameRef.current);
        frameRef.current = 0;
        pendingRef.current = { body: true, marks: true };
        flushPaint();
      } else {
        requestPaint(true);
      }
    } finally {
      inEffect.current = false;
    }
  }, [baseInput, isPrint, requestPaint, flushPaint]);

  useLayoutEffect(() => {
    if (regionRef.current) requestPaint(false);
  }, [selected, parallelCandidateIds, requestPaint]);

  // Scrolling or a change of the scroller's size repaints only when the view leaves the
  // painted region, at most once a frame.
  useEffect(() => {
    const main = canvases.main.current;
    const scroller = virtual && main ? scrollParentOf(main) : null;
    if (!main || !scroller) return;
    let frame = 0;
    const check = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        let view = scrolledView.current;
        if (!view) {
          view = visibleRectOf(main, scroller);
          scrollFrameRef.current = view ? scrollFrameOf(view, scroller.scrollLeft, scroller.scrollTop) : null;
        }
        if (view && !regionCovers(regionRef.current, view, sizeRef.current.width, sizeRef.current.height)) {
          scrolledView.current = view;
          requestPaint(true);
        } else {
          scrolledView.current = null;
        }
      });
    };
    // Read while the event is dispatched, before this frame's writes: no layout is forced.
    const onScroll = () => {
      const f = scrollFrameRef.current;
      scrolledView.current = f ? viewAtScroll(f, scroller.scrollLeft, scroller.scrollTop) : null;
      check();
    };
    const onResize = () => {
      scrollFrameRef.current = null;
      scrolledView.current = null;
      check();
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    // A scroller that shrinks (a toolbar wrapping onto a second line) still lies inside the
    // painted region; only one that grows beyond it needs the body again.
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(onResize) : null;
    observer?.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      observer?.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [virtual, requestPaint, canvases.main]);

  return { requestPaint, regionRef };
}
