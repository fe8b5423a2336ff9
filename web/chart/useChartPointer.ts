// The chart canvas's pointer wiring: DOM pointer events go through the pointer state machine,
// whose reports become the canvas's callbacks. The gesture lives in a ref, so a pointer move
// repaints the marks without rendering again; hover changes only the cursor and the tooltip.

import { useEffect, useRef, useState, type RefObject } from 'react';
import { isImeComposing } from '../frame/ime';
import { isoDayNumber } from '../rules';
import type { GanttCanvasProps } from './ganttCanvasProps';
import type { TooltipSetter } from './GanttTooltipHost';
import { MOVE_THRESHOLD } from './pointerHits';
import type { PointerContext, PointerReport, PointerState } from './pointerMachine';
import {
  clearLinking,
  hoverAt,
  isGestureActive,
  pointerCancel,
  pointerDown,
  pointerMove,
  pointerUp,
} from './pointerMachine';
import type { ChartModel } from './useChartModel';
import type { ChartPainter } from './useChartPainter';
import { useGestureAutoScroll, type ClientPoint } from './useGestureAutoScroll';

/** Hands a report of the state machine to the callback it names. */
function deliver(props: GanttCanvasProps, r: PointerReport): void {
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
}

export interface PointerInput {
  props: GanttCanvasProps;
  model: ChartModel;
  selected: ReadonlySet<string>;
  canvas: RefObject<HTMLCanvasElement | null>;
  painter: ChartPainter;
  /** The gesture in progress, shared with the painter of the marks. */
  pointerRef: { current: PointerState };
  tooltip: TooltipSetter;
}

export function useChartPointer({ props, model, selected, canvas, painter, pointerRef, tooltip }: PointerInput) {
  const { linkMode = false, linkedMove = false, parallelCandidateIds = null } = props;
  const { requestPaint, regionRef } = painter;
  const [gestureActive, setGestureActive] = useState(false);
  const [dragging, setDragging] = useState(false);
  const cursorRef = useRef<string>('default');
  const lastPointerRef = useRef<ClientPoint | null>(null);
  const pressRef = useRef<ClientPoint | null>(null);
  const armedRef = useRef(false);

  const machineOf = (): PointerContext => ({
    rows: model.rows,
    hitRects: model.hits.rects,
    hitIndex: model.hits.index,
    tasks: props.tasks,
    tasksById: model.byId,
    chartStart: isoDayNumber(props.projectStartISO),
    dayWidth: props.dayWidth,
    today: model.today,
    rules: model.rules,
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
    if (canvas.current) canvas.current.style.cursor = cursor;
  };

  const setPointer = (next: PointerState) => {
    if (next === pointerRef.current) return;
    pointerRef.current = next;
    requestPaint(false);
    setGestureActive(isGestureActive(next));
    setDragging(!!next.drag);
  };

  const chartPoint = (e: ClientPoint) => {
    const rect = canvas.current!.getBoundingClientRect();
    const region = regionRef.current ?? { x: 0, y: 0 };
    return { x: e.clientX - rect.left + region.x, y: e.clientY - rect.top + region.y };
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
    step.reports.forEach((r) => deliver(props, r));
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
    tooltip.current?.(hover.taskId ? { taskId: hover.taskId, clientX: e.clientX, clientY: e.clientY } : null);
  };

  const onPointerUp = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const { x, y } = chartPoint(e);
    const wasDragging = !!pointerRef.current.drag;
    const step = pointerUp(pointerRef.current, machineOf(), x, y);
    lastPointerRef.current = null;
    pressRef.current = null;
    setPointer(step.state);
    if (wasDragging) setCursor('default');
    step.reports.forEach((r) => deliver(props, r));
  };

  const onPointerCancel = () => {
    setPointer(pointerCancel(pointerRef.current));
    lastPointerRef.current = null;
    pressRef.current = null;
    setCursor('default');
    tooltip.current?.(null);
  };

  // Leaving link mode, or Escape in it, drops a half-made link.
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
  }, [linkMode, pointerRef]);

  useGestureAutoScroll(canvas, gestureActive, lastPointerRef, armedRef, followRef);

  return {
    dragging,
    cursor: cursorRef.current,
    handlers: {
      onPointerDown,
      onPointerMove,
      onPointerUp,
      onPointerCancel,
      onPointerLeave: () => tooltip.current?.(null),
      onContextMenu: (e: React.MouseEvent) => e.preventDefault(),
    },
  };
}
