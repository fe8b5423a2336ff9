// The schedule chart on screen: a virtual main canvas that covers the visible part of the
// chart plus a margin, a pinned copy of the date header, and the pointer gestures of the
// pointer state machine. It keeps only view state; every edit goes out through a callback.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { CategoryMap, Dependency, Holiday, Section, Task } from '../data/types';
import type { CalendarRules } from '../rules';
import { isoDayNumber, toIsoDate } from '../rules';
import { progressCurves } from '../schedule/progressCurves';
import { canvasSizeFor, regionCovers, renderRegion, scrollParentOf, visibleRectOf } from './canvasRegion';
import { chartLayout } from './chartLayout';
import { chartDayCount } from './dayAxis';
import type { BaselineOverlay, DayHighlight, Emphasis } from './decorations';
import { GanttTooltip } from './GanttTooltip';
import type { ChartView } from './layersGrid';
import type { DragMode } from './layersOverlays';
import type { ChartPaintInput } from './paintChart';
import { paintChartRegion } from './paintChart';
import { chartColors } from './palettes';
import { autoScrollStep } from './pointerHits';
import type { ChartCursor, PointerContext, PointerReport, PointerState } from './pointerMachine';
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
import { buildChartRows, buildHitRects, rowsHeight } from './rowModel';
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

interface Tooltip {
  taskId: string;
  clientX: number;
  clientY: number;
}

interface ClientPoint {
  clientX: number;
  clientY: number;
}

/** Sizes a canvas for a region and paints it there; a canvas without a 2D context stays blank. */
function paintCanvas(canvas: HTMLCanvasElement, region: ChartView, input: ChartPaintInput, virtual: boolean): void {
  const size = canvasSizeFor(region, window.devicePixelRatio || 1);
  canvas.width = size.pixelWidth;
  canvas.height = size.pixelHeight;
  canvas.style.width = region.w + 'px';
  canvas.style.height = region.h + 'px';
  canvas.style.position = virtual ? 'absolute' : '';
  canvas.style.left = virtual ? region.x + 'px' : '';
  canvas.style.top = virtual ? region.y + 'px' : '';
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.setTransform(size.scale, 0, 0, size.scale, -region.x * size.scale, -region.y * size.scale);
  ctx.clearRect(region.x, region.y, region.w, region.h);
  paintChartRegion(ctx, input, region);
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
  const headerRef = useRef<HTMLCanvasElement>(null);
  const [today] = useState(() => new Date());

  const dayCount = useMemo(() => chartDayCount(projectStartISO, projectEndISO), [projectStartISO, projectEndISO]);
  const rows = useMemo(() => buildChartRows(sections, tasks, categoryMap), [sections, tasks, categoryMap]);
  const holidaySet = useMemo(() => new Set(holidays.map((h) => h.date)), [holidays]);
  const width = dayWidth * dayCount + chartLayout.rightPadding;
  const height = rowsHeight(rows);
  const virtual = !isPrint;
  const curves = useMemo(
    () => (showSCurve ? progressCurves(tasks, projectStartISO, dayCount, toIsoDate(today)) : null),
    [showSCurve, tasks, projectStartISO, dayCount, today],
  );
  const rules = useMemo<CalendarRules>(
    () => ({ saturdayWork, sundayWork, holidayWork, holidays: holidaySet }),
    [saturdayWork, sundayWork, holidayWork, holidaySet],
  );
  const hitRects = useMemo(() => buildHitRects(rows, projectStartISO, dayWidth, today), [rows, projectStartISO, dayWidth, today]);
  const tasksById = useMemo(() => new Map(tasks.map((t) => [t.id, t])), [tasks]);

  const [pointer, setPointerState] = useState<PointerState>(idlePointerState);
  const pointerRef = useRef(pointer);
  const setPointer = useCallback((next: PointerState) => {
    if (next === pointerRef.current) return;
    pointerRef.current = next;
    setPointerState(next);
  }, []);
  const [cursor, setCursor] = useState<ChartCursor>('default');
  const [tooltip, setTooltip] = useState<Tooltip | null>(null);
  const regionRef = useRef<ChartView | null>(null);
  const lastPointerRef = useRef<ClientPoint | null>(null);

  const machine: PointerContext = {
    rows,
    hitRects,
    tasks,
    tasksById,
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
  };

  const paint = useCallback(() => {
    const main = mainRef.current;
    if (!main) return;
    const view = virtual ? visibleRectOf(main) : null;
    const region = view ? renderRegion(view, width, height) : { x: 0, y: 0, w: width, h: height };
    regionRef.current = region;
    const input: ChartPaintInput = {
      width,
      height,
      dayWidth,
      dayCount,
      projectStart: projectStartISO,
      viewMode,
      colors: chartColors(isDark, isPrint),
      today,
      rows,
      hitRects,
      tasks,
      dependencies,
      holidaySet,
      saturdayWork,
      sundayWork,
      isPrint,
      critical: criticalIds,
      selected,
      parallelCandidates: parallelCandidateIds,
      dayHighlight,
      noteDays: noteDays ?? NO_IDS,
      emphasis,
      baseline,
      showDependencies,
      showSCurve,
      curves,
      gestures: {
        drag: pointer.drag,
        copyDrag: pointer.copyDrag,
        marquee: pointer.marquee,
        linkDrag: pointer.linkDrag,
        pendingLink: pointer.pendingLink,
        linkMode,
      },
    };
    paintCanvas(main, region, input, virtual);
    const header = headerRef.current;
    if (header) {
      const strip = { x: region.x, y: 0, w: region.w, h: Math.max(Math.min(chartLayout.headerHeight, height), 1) };
      paintCanvas(header, strip, input, true);
    }
  }, [
    virtual,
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
    hitRects,
    tasks,
    dependencies,
    holidaySet,
    saturdayWork,
    sundayWork,
    criticalIds,
    selected,
    parallelCandidateIds,
    dayHighlight,
    noteDays,
    emphasis,
    baseline,
    showDependencies,
    showSCurve,
    curves,
    pointer,
    linkMode,
  ]);
  const paintRef = useRef(paint);
  paintRef.current = paint;
  const sizeRef = useRef({ width, height });
  sizeRef.current = { width, height };

  useLayoutEffect(() => paint(), [paint]);

  // Scrolling repaints only when it leaves the painted region, at most once a frame; a
  // change of the scroller's size repaints at once.
  useEffect(() => {
    const main = mainRef.current;
    const scroller = virtual && main ? scrollParentOf(main) : null;
    if (!main || !scroller) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        const view = visibleRectOf(main);
        if (view && !regionCovers(regionRef.current, view, sizeRef.current.width, sizeRef.current.height)) paintRef.current();
      });
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(() => paintRef.current()) : null;
    observer?.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      observer?.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [virtual]);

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
    setPointer(pointerMove(pointerRef.current, machine, x, y));
  };
  const followRef = useRef(followPointer);
  followRef.current = followPointer;

  const onPointerDown = (e: React.PointerEvent<HTMLCanvasElement>) => {
    lastPointerRef.current = null;
    const { x, y } = chartPoint(e);
    const step = pointerDown(pointerRef.current, machine, { x, y, button: e.button, shift: e.shiftKey, alt: e.altKey });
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
      followPointer(e);
      return;
    }
    const { x, y } = chartPoint(e);
    const hover = hoverAt(machine, x, y);
    setCursor(hover.cursor);
    setTooltip(hover.taskId ? { taskId: hover.taskId, clientX: e.clientX, clientY: e.clientY } : null);
  };

  const onPointerUp = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const { x, y } = chartPoint(e);
    const wasDragging = !!pointerRef.current.drag;
    const step = pointerUp(pointerRef.current, machine, x, y);
    lastPointerRef.current = null;
    setPointer(step.state);
    if (wasDragging) setCursor('default');
    step.reports.forEach(report);
  };

  const onPointerCancel = () => {
    setPointer(pointerCancel(pointerRef.current));
    lastPointerRef.current = null;
    setCursor('default');
    setTooltip(null);
  };

  useEffect(() => {
    if (!linkMode) {
      setPointer(clearLinking(pointerRef.current));
      return;
    }
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setPointer(clearLinking(pointerRef.current));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [linkMode, setPointer]);

  // Near the scroller's edges a running gesture scrolls the chart, one step a frame.
  const gestureActive = isGestureActive(pointer);
  useEffect(() => {
    const main = mainRef.current;
    if (!gestureActive || !main) return;
    let frame = requestAnimationFrame(function stepFrame() {
      const scroller = scrollParentOf(main);
      const p = lastPointerRef.current;
      if (scroller && p) {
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

  const tooltipTask = tooltip && !pointer.drag ? tasksById.get(tooltip.taskId) : undefined;
  return (
    <div style={{ position: 'relative', width, height }}>
      <div className="no-print" style={{ position: 'sticky', top: 0, height: chartLayout.headerHeight, marginBottom: -chartLayout.headerHeight, zIndex: 20 }}>
        <canvas ref={headerRef} />
      </div>
      <canvas
        ref={mainRef}
        data-gantt="main"
        style={{ display: 'block', touchAction: 'none', cursor: pointer.drag ? 'grabbing' : cursor }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerCancel}
        onPointerLeave={() => setTooltip(null)}
        onContextMenu={(e) => e.preventDefault()}
      />
      {tooltip && tooltipTask && (
        <GanttTooltip
          task={tooltipTask}
          clientX={tooltip.clientX}
          clientY={tooltip.clientY}
          floatDays={floatDays}
          isCritical={!!criticalIds?.has(tooltipTask.id)}
          baselineSpan={baseline?.spans.get(tooltipTask.id) ?? null}
          baselineName={baseline?.name ?? null}
        />
      )}
    </div>
  );
}
