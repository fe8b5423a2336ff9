// The schedule chart on screen: a virtual main canvas that covers the visible part of the
// chart plus a margin, a canvas of marks above it (selection, parallel candidates, drag ghosts,
// marquee, link line), a pinned copy of the date header, and the pointer gestures of the
// pointer state machine. It keeps only view state; every edit goes out through a callback.
//
// Painting: the body is painted when its data or the visible region changes, the marks when
// the selection or a gesture changes; both at most once per animation frame. Hover changes only
// the cursor and the tooltip and never repaints. Bars, arrows and hit rectangles are laid out
// once per data change and looked up through indexes.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { CategoryMap, Dependency, Holiday, Section, Task } from '../data/types';
import type { CalendarRules } from '../rules';
import { isoDayNumber, toIsoDate } from '../rules';
import { tasksById } from '../schedule/fsLinks';
import { numberedLinks } from '../schedule/linkNumbers';
import { progressCurves } from '../schedule/progressCurves';
import { canvasSizeFor, regionCovers, renderRegion, scrollParentOf, visibleRectOf } from './canvasRegion';
import { chartLayout } from './chartLayout';
import { warmChartFontsWhenIdle } from './chartFontWarmup';
import { chartDayCount } from './dayAxis';
import type { BaselineOverlay, DayHighlight, Emphasis } from './decorations';
import { GanttTooltip } from './GanttTooltip';
import type { ChartView } from './layersGrid';
import type { DragMode } from './layersOverlays';
import type { ChartMarksInput, ChartPaintInput } from './paintChart';
import { paintChartMarks, paintChartRegion } from './paintChart';
import { updateChartIndex, type ChartIndex } from './chartIndex';
import { rowHitsMaker } from './hitIndex';
import { MOVE_THRESHOLD } from './pointerHits';
import { timed } from './paintTiming';
import { isImeComposing } from '../frame/ime';
import { chartColors } from './palettes';
import { autoScrollStep } from './pointerHits';
import type { PointerContext, PointerReport, PointerState } from './pointerMachine';
import {
  clearLinking,
  hoverAt,
  idlePointerState,
  isGestureActive,
  pointerCancel,
  pointerDown,
  pointerMove,
  pointerUp,
} from './pointerMachine';
import type { HitRect } from './rowModel';
import { chartRowsOf, rowsHeight } from './rowModel';
import type { ZoomMode } from './zoom';

export interface GanttCanvasProps {
  projectStartISO: string;
  projectEndISO?: string | null;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  saturdayWork: boolean;
  sundayWork: boolean;
  holidayWork?: boolean;
  dayWidth: number;
  viewMode: ZoomMode;
  isDark?: boolean;
  isPrint?: boolean;
  showDependencies?: boolean;
  showSCurve?: boolean;
  criticalIds?: ReadonlySet<string> | null;
  floatDays?: ReadonlyMap<string, number> | null;
  dayHighlight?: DayHighlight | null;
  noteDays?: ReadonlySet<string> | null;
  emphasis?: readonly Emphasis[] | null;
  baseline?: BaselineOverlay | null;
  selectedIds?: ReadonlySet<string> | null;
  onSelectionChange?: (ids: Set<string>) => void;
  onTaskDrop?: (taskId: string, start: string, end: string, mode: DragMode) => void;
  onActualDrop?: (taskId: string, start: string, end: string, mode: DragMode) => void;
  onTasksBulkMove?: (ids: string[], shiftDays: number) => void;
  linkedMove?: boolean;
  onTaskClick?: (task: Task) => void;
  onToggleOffDay?: (task: Task, date: string) => void;
  onEmptyClick?: (sectionId: string, date: string) => void;
  onTaskCopy?: (taskId: string, sectionId: string, date: string) => void;
  parallelCandidateIds?: ReadonlySet<string> | null;
  onParallelPick?: (taskId: string) => void;
  linkMode?: boolean;
  onLinkCreate?: (predecessorId: string, successorId: string) => void;
}

const NO_IDS: ReadonlySet<string> = new Set();

warmChartFontsWhenIdle();

type TaskLookup = Pick<ReadonlyMap<string, Task>, 'get'>;

/**
 * Tasks by id through the map shared with the analyses and edits of the same list, made on the
 * first lookup: the frame of an edit does not wait for it.
 */
function taskLookup(tasks: readonly Task[]): TaskLookup {
  return { get: (id) => tasksById(tasks).get(id) };
}
const NO_RECTS: readonly HitRect[] = [];

interface Tooltip {
  taskId: string;
  clientX: number;
  clientY: number;
}

interface ClientPoint {
  clientX: number;
  clientY: number;
}

/**
 * Sizes a canvas for a region (keeping its backing store when the size is unchanged) and hands
 * back its context mapped to chart coordinates and cleared; null without a 2D context.
 */
function prepareCanvas(canvas: HTMLCanvasElement, region: ChartView, virtual: boolean): CanvasRenderingContext2D | null {
  const size = canvasSizeFor(region, window.devicePixelRatio || 1);
  if (canvas.width !== size.pixelWidth) canvas.width = size.pixelWidth;
  if (canvas.height !== size.pixelHeight) canvas.height = size.pixelHeight;
  canvas.style.width = region.w + 'px';
  canvas.style.height = region.h + 'px';
  canvas.style.position = virtual ? 'absolute' : '';
  canvas.style.left = virtual ? region.x + 'px' : '';
  canvas.style.top = virtual ? region.y + 'px' : '';
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.setTransform(size.scale, 0, 0, size.scale, -region.x * size.scale, -region.y * size.scale);
  ctx.clearRect(region.x, region.y, region.w, region.h);
  return ctx;
}

/** The tooltip in a component of its own, so hovering re-renders only the card. */
function TooltipHost(props: {
  bind: { current: ((t: Tooltip | null) => void) | null };
  hidden: boolean;
  tasksById: TaskLookup;
  floatDays: ReadonlyMap<string, number> | null;
  criticalIds: ReadonlySet<string> | null;
  baseline: BaselineOverlay | null;
}) {
  const [tooltip, setTooltip] = useState<Tooltip | null>(null);
  props.bind.current = setTooltip;
  const task = tooltip && !props.hidden ? props.tasksById.get(tooltip.taskId) : undefined;
  if (!tooltip || !task) return null;
  return (
    <GanttTooltip
      task={task}
      clientX={tooltip.clientX}
      clientY={tooltip.clientY}
      floatDays={props.floatDays}
      isCritical={!!props.criticalIds?.has(task.id)}
      baselineSpan={props.baseline?.spans.get(task.id) ?? null}
      baselineName={props.baseline?.name ?? null}
    />
  );
}

export function GanttCanvas(props: GanttCanvasProps) {
  const {
    projectStartISO,
    projectEndISO,
    sections,
    tasks,
    dependencies,
    categoryMap,
    holidays,
    saturdayWork,
    sundayWork,
    holidayWork = false,
    dayWidth,
    viewMode,
    isDark = false,
    isPrint = false,
    showDependencies = false,
    showSCurve = false,
    criticalIds = null,
    floatDays = null,
    dayHighlight = null,
    noteDays,
    emphasis = null,
    baseline = null,
    linkedMove = false,
    parallelCandidateIds = null,
    linkMode = false,
  } = props;
  const selected = props.selectedIds ?? NO_IDS;
  const mainRef = useRef<HTMLCanvasElement>(null);
  const marksRef = useRef<HTMLCanvasElement>(null);
  const headerRef = useRef<HTMLCanvasElement>(null);
  const [today] = useState(() => new Date());

  const dayCount = useMemo(() => chartDayCount(projectStartISO, projectEndISO), [projectStartISO, projectEndISO]);
  const rows = useMemo(() => chartRowsOf(sections, tasks, categoryMap), [sections, tasks, categoryMap]);
  const holidaySet = useMemo(() => new Set(holidays.map((h) => h.date)), [holidays]);
  const width = dayWidth * dayCount + chartLayout.rightPadding;
  const height = useMemo(() => rowsHeight(rows), [rows]);
  const virtual = !isPrint;
  const curves = useMemo(
    () => (showSCurve ? progressCurves(tasks, projectStartISO, dayCount, toIsoDate(today)) : null),
    [showSCurve, tasks, projectStartISO, dayCount, today],
  );
  const rules = useMemo<CalendarRules>(
    () => ({ saturdayWork, sundayWork, holidayWork, holidays: holidaySet }),
    [saturdayWork, sundayWork, holidayWork, holidaySet],
  );
  const [hitsOf] = useState(rowHitsMaker);
  const hits = useMemo(() => hitsOf(rows, projectStartISO, dayWidth, today), [hitsOf, rows, projectStartISO, dayWidth, today]);
  // Patched from the last index: an edit lays out again only the bars and arrows it moved.
  const lastIndex = useRef<ChartIndex | null>(null);
  const chartIndex = useMemo(
    () => (lastIndex.current = updateChartIndex(lastIndex.current, rows, dependencies, dayWidth, projectStartISO)),
    [rows, dependencies, dayWidth, projectStartISO],
  );
  const byId = useMemo(() => taskLookup(tasks), [tasks]);

  // The gesture lives in a ref: a pointer move repaints the marks without rendering again.
  const pointerRef = useRef<PointerState>(idlePointerState);
  const [gestureActive, setGestureActive] = useState(false);
  const [dragging, setDragging] = useState(false);
  const cursorRef = useRef<string>('default');
  const tooltipRef = useRef<((t: Tooltip | null) => void) | null>(null);
  const regionRef = useRef<ChartView | null>(null);
  const scrollerRef = useRef<HTMLElement | null>(null);
  const lastPointerRef = useRef<ClientPoint | null>(null);
  const pressRef = useRef<ClientPoint | null>(null);
  const armedRef = useRef(false);

  const machineOf = (): PointerContext => ({
    rows,
    hitRects: hits.rects,
    hitIndex: hits.index,
    tasks,
    tasksById: byId,
    chartStart: isoDayNumber(projectStartISO),
    dayWidth,
    today,
    rules,
    selectedIds: selected,
    linkMode,
    parallelCandidateIds,
    linkedMove,
    can: {
      selectionChange: !!props.onSelectionChange,
      taskDrop: !!props.onTaskDrop,
      actualDrop: !!props.onActualDrop,
      bulkMove: !!props.onTasksBulkMove,
      taskClick: !!props.onTaskClick,
      toggleOffDay: !!props.onToggleOffDay,
      emptyClick: !!props.onEmptyClick,
      taskCopy: !!props.onTaskCopy,
      parallelPick: !!props.onParallelPick,
      linkCreate: !!props.onLinkCreate,
    },
  });

  const setCursor = (cursor: string) => {
    if (cursorRef.current === cursor) return;
    cursorRef.current = cursor;
    if (mainRef.current) mainRef.current.style.cursor = cursor;
  };

  const baseInput = useMemo<ChartPaintInput>(
    () => ({
      width,
      height,
      dayWidth,
      dayCount,
      projectStart: projectStartISO,
      viewMode,
      colors: chartColors(isDark, isPrint),
      today,
      rows,
      hitRects: NO_RECTS,
      tasks,
      dependencies,
      holidaySet,
      saturdayWork,
      sundayWork,
      isPrint,
      critical: criticalIds,
      selected: NO_IDS,
      parallelCandidates: null,
      dayHighlight,
      noteDays: noteDays ?? NO_IDS,
      emphasis,
      baseline,
      showDependencies,
      showSCurve,
      curves,
      index: chartIndex,
      gestures: { drag: null, copyDrag: null, marquee: null, linkDrag: null, pendingLink: null, linkMode },
    }),
    [
      width,
      height,
      dayWidth,
      dayCount,
      projectStartISO,
      viewMode,
      isDark,
      isPrint,
      today,
      rows,
      tasks,
      dependencies,
      holidaySet,
      saturdayWork,
      sundayWork,
      criticalIds,
      dayHighlight,
      noteDays,
      emphasis,
      baseline,
      showDependencies,
      showSCurve,
      curves,
      chartIndex,
      linkMode,
    ],
  );
  const marksInput = (): ChartMarksInput => {
    const p = pointerRef.current;
    return {
      width,
      dayWidth,
      projectStart: projectStartISO,
      colors: baseInput.colors,
      rows,
      selected,
      parallelCandidates: parallelCandidateIds,
      isPrint,
      index: chartIndex,
      hits,
      gestures: { drag: p.drag, copyDrag: p.copyDrag, marquee: p.marquee, linkDrag: p.linkDrag, pendingLink: p.pendingLink, linkMode },
    };
  };

  // Everything the pinned header strip shows: a task edit that keeps it leaves the strip as painted.
  const headerInput = useMemo(
    () => ({ width, height, dayWidth, dayCount, projectStartISO, viewMode, isDark, isPrint, today, holidaySet, saturdayWork, sundayWork, dayHighlight, noteDays, emphasis }),
    [width, height, dayWidth, dayCount, projectStartISO, viewMode, isDark, isPrint, today, holidaySet, saturdayWork, sundayWork, dayHighlight, noteDays, emphasis],
  );
  const headerPainted = useRef<{ input: object; x: number; w: number; h: number; scale: number } | null>(null);

  /** The body of the current region (and the pinned header over the same columns, when it changed). */
  const paintBody = () => {
    const main = mainRef.current;
    if (!main) return;
    if (virtual && !scrollerRef.current?.contains(main)) scrollerRef.current = scrollParentOf(main);
    const view = virtual ? visibleRectOf(main, scrollerRef.current) : null;
    const region = view ? renderRegion(view, width, height) : { x: 0, y: 0, w: width, h: height };
    regionRef.current = region;
    const ctx = prepareCanvas(main, region, virtual);
    if (ctx) {
      if (virtual) paintChartRegion(ctx, baseInput, region, 'base');
      else paintChartRegion(ctx, { ...baseInput, hitRects: hits.rects, selected, parallelCandidates: parallelCandidateIds }, region);
    }
    const header = headerRef.current;
    if (header) {
      const strip = { x: region.x, y: 0, w: region.w, h: Math.max(Math.min(chartLayout.headerHeight, height), 1) };
      const scale = window.devicePixelRatio || 1;
      const last = headerPainted.current;
      if (!last || last.input !== headerInput || last.x !== strip.x || last.w !== strip.w || last.h !== strip.h || last.scale !== scale) {
        const hctx = prepareCanvas(header, strip, true);
        if (hctx) paintChartRegion(hctx, baseInput, strip, 'base');
        headerPainted.current = { input: headerInput, x: strip.x, w: strip.w, h: strip.h, scale };
      }
    }
  };

  /** The marks over the region the body was painted for. */
  const paintMarks = () => {
    const marks = marksRef.current;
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
  useEffect(() => () => cancelAnimationFrame(frameRef.current), []);

  // The hit rectangles and the task lookup of new data are built once the chart has painted,
  // while the page is idle: not in the frame of an edit, and not on the pointer's first move
  // after it either. So are the numbered links a drop's cascade walks, kept per link list.
  useEffect(() => {
    if (isPrint) return;
    const build = () => {
      void hits.index;
      byId.get('');
      if (tasks.length > 0) numberedLinks(tasks, dependencies, tasks[0].id);
    };
    if (typeof requestIdleCallback === 'function') {
      const id = requestIdleCallback(build, { timeout: 500 });
      return () => cancelIdleCallback(id);
    }
    const id = setTimeout(build, 0);
    return () => clearTimeout(id);
  }, [hits, byId, isPrint, tasks, dependencies]);

  const sizeRef = useRef({ width, height });
  sizeRef.current = { width, height };

  // The first paint and a print paint happen at once, whatever was painted in this frame (a
  // print must not wait for a frame); later data changes go through the frame rule.
  useLayoutEffect(() => {
    if (!regionRef.current || isPrint) {
      cancelAnimationFrame(frameRef.current);
      frameRef.current = 0;
      pendingRef.current = { body: true, marks: true };
      flushPaint();
    } else {
      requestPaint(true);
    }
  }, [baseInput, isPrint, requestPaint, flushPaint]);

  useLayoutEffect(() => {
    if (regionRef.current) requestPaint(false);
  }, [selected, parallelCandidateIds, requestPaint]);

  // Scrolling or a change of the scroller's size repaints only when the view leaves the
  // painted region, at most once a frame.
  useEffect(() => {
    const main = mainRef.current;
    const scroller = virtual && main ? scrollParentOf(main) : null;
    if (!main || !scroller) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        const view = visibleRectOf(main, scroller);
        if (view && !regionCovers(regionRef.current, view, sizeRef.current.width, sizeRef.current.height)) requestPaint(true);
      });
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    // A scroller that shrinks (a toolbar wrapping onto a second line) still lies inside the
    // painted region; only one that grows beyond it needs the body again.
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(onScroll) : null;
    observer?.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      observer?.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [virtual, requestPaint]);

  const setPointer = (next: PointerState) => {
    if (next === pointerRef.current) return;
    pointerRef.current = next;
    requestPaint(false);
    setGestureActive(isGestureActive(next));
    setDragging(!!next.drag);
  };

  const chartPoint = (e: ClientPoint) => {
    const rect = mainRef.current!.getBoundingClientRect();
    const region = regionRef.current ?? { x: 0, y: 0 };
    return { x: e.clientX - rect.left + region.x, y: e.clientY - rect.top + region.y };
  };

  const report = (r: PointerReport) => {
    switch (r.kind) {
      case 'selectionChange':
        return props.onSelectionChange?.(r.ids);
      case 'taskDrop':
        return props.onTaskDrop?.(r.taskId, r.start, r.end, r.mode);
      case 'actualDrop':
        return props.onActualDrop?.(r.taskId, r.start, r.end, r.mode);
      case 'bulkMove':
        return props.onTasksBulkMove?.(r.ids, r.shift);
      case 'taskClick':
        return props.onTaskClick?.(r.task);
      case 'toggleOffDay':
        return props.onToggleOffDay?.(r.task, r.date);
      case 'emptyClick':
        return props.onEmptyClick?.(r.sectionId, r.date);
      case 'taskCopy':
        return props.onTaskCopy?.(r.taskId, r.sectionId, r.date);
      case 'parallelPick':
        return props.onParallelPick?.(r.taskId);
      case 'linkCreate':
        return props.onLinkCreate?.(r.predecessorId, r.successorId);
    }
  };

  /** Pointer-move handling of a running gesture, also rerun after an auto-scroll step. */
  const followPointer = (e: ClientPoint) => {
    const { x, y } = chartPoint(e);
    setPointer(pointerMove(pointerRef.current, machineOf(), x, y));
  };
  const followRef = useRef(followPointer);
  followRef.current = followPointer;

  const onPointerDown = (e: React.PointerEvent<HTMLCanvasElement>) => {
    lastPointerRef.current = null;
    pressRef.current = { clientX: e.clientX, clientY: e.clientY };
    armedRef.current = false;
    const { x, y } = chartPoint(e);
    const step = pointerDown(pointerRef.current, machineOf(), { x, y, button: e.button, shift: e.shiftKey, alt: e.altKey });
    if (step.capture) {
      e.preventDefault();
      try {
        e.currentTarget.setPointerCapture(e.pointerId);
      } catch {
        // Without capture the gesture still runs while the pointer stays over the canvas.
      }
    }
    setPointer(step.state);
    if (step.state.drag) setCursor('grabbing');
    step.reports.forEach(report);
  };

  const onPointerMove = (e: React.PointerEvent<HTMLCanvasElement>) => {
    if (isGestureActive(pointerRef.current)) {
      lastPointerRef.current = { clientX: e.clientX, clientY: e.clientY };
      const press = pressRef.current;
      // Auto-scroll starts only once the press has become a drag.
      if (press && !armedRef.current) {
        armedRef.current = Math.abs(e.clientX - press.clientX) >= MOVE_THRESHOLD || Math.abs(e.clientY - press.clientY) >= MOVE_THRESHOLD;
      }
      followPointer(e);
      return;
    }
    const { x, y } = chartPoint(e);
    const hover = hoverAt(machineOf(), x, y);
    setCursor(hover.cursor);
    tooltipRef.current?.(hover.taskId ? { taskId: hover.taskId, clientX: e.clientX, clientY: e.clientY } : null);
  };

  const onPointerUp = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const { x, y } = chartPoint(e);
    const wasDragging = !!pointerRef.current.drag;
    const step = pointerUp(pointerRef.current, machineOf(), x, y);
    lastPointerRef.current = null;
    pressRef.current = null;
    setPointer(step.state);
    if (wasDragging) setCursor('default');
    step.reports.forEach(report);
  };

  const onPointerCancel = () => {
    setPointer(pointerCancel(pointerRef.current));
    lastPointerRef.current = null;
    pressRef.current = null;
    setCursor('default');
    tooltipRef.current?.(null);
  };

  const setPointerRef = useRef(setPointer);
  setPointerRef.current = setPointer;
  useEffect(() => {
    if (!linkMode) {
      setPointerRef.current(clearLinking(pointerRef.current));
      return;
    }
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !isImeComposing(e)) setPointerRef.current(clearLinking(pointerRef.current));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [linkMode]);

  // Near the scroller's edges a running gesture scrolls the chart, one step a frame.
  useEffect(() => {
    const main = mainRef.current;
    if (!gestureActive || !main) return;
    const scroller = scrollParentOf(main);
    let frame = requestAnimationFrame(function stepFrame() {
      const p = lastPointerRef.current;
      if (scroller && p && armedRef.current) {
        const r = scroller.getBoundingClientRect();
        const dx = autoScrollStep(p.clientX, r.left, r.left + scroller.clientWidth);
        const dy = autoScrollStep(p.clientY, r.top + chartLayout.headerHeight, r.top + scroller.clientHeight);
        if (dx !== 0 || dy !== 0) {
          const left = scroller.scrollLeft;
          const top = scroller.scrollTop;
          scroller.scrollLeft = left + dx;
          scroller.scrollTop = top + dy;
          if (scroller.scrollLeft !== left || scroller.scrollTop !== top) followRef.current(p);
        }
      }
      frame = requestAnimationFrame(stepFrame);
    });
    return () => cancelAnimationFrame(frame);
  }, [gestureActive]);

  return (
    <div style={{ position: 'relative', width, height }}>
      <div className="no-print" style={{ position: 'sticky', top: 0, height: chartLayout.headerHeight, marginBottom: -chartLayout.headerHeight, zIndex: 20 }}>
        <canvas ref={headerRef} />
      </div>
      <canvas
        ref={mainRef}
        data-gantt="main"
        style={{ display: 'block', touchAction: 'none', cursor: dragging ? 'grabbing' : cursorRef.current }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerCancel}
        onPointerLeave={() => tooltipRef.current?.(null)}
        onContextMenu={(e) => e.preventDefault()}
      />
      <canvas ref={marksRef} data-gantt="marks" className="no-print" style={{ pointerEvents: 'none', position: 'absolute' }} />
      <TooltipHost
        bind={tooltipRef}
        hidden={dragging}
        tasksById={byId}
        floatDays={floatDays}
        criticalIds={criticalIds}
        baseline={baseline}
      />
    </div>
  );
}
