// The chart's pointer gestures as a pure state machine: a press, move or release gives the
// next view state and the edits to report. The canvas component applies the reports through
// its callbacks and repaints; nothing here touches the DOM.

import type { Task } from '../data/types';
import type { CalendarRules } from '../rules';
import { actualSpan, dayNumberIso, isoDayNumber, toIsoDate } from '../rules';
import { chartLayout } from './chartLayout';
import type { BarDrag, DropCommit } from './dragCommit';
import { commitBarDrag, dragChanged, ghostAt } from './dragCommit';
import type { HitIndex } from './hitIndex';
import type { CopyDrag } from './layersOverlays';
import type { Marquee } from './pointerHits';
import { barHitAt, hasMoved, marqueeHits, movedFrom } from './pointerHits';
import type { GanttRow, HitRect } from './rowModel';
import { linkTargetAt, rowAtY } from './rowModel';

export interface LinkDrag {
  fromId: string;
  /** Anchor: the source bar's right end, vertical middle. */
  x0: number;
  y0: number;
  /** The pointer. */
  x1: number;
  y1: number;
  downX: number;
  downY: number;
}

export interface ParallelPress {
  x: number;
  y: number;
  taskId: string | null;
}

/** A copy drag with where it began: a press that stays put copies nothing. */
export interface CopyGesture extends CopyDrag {
  downX: number;
  downY: number;
  startDayIdx: number;
  /** Index of the row the press was on. */
  rowIndex: number;
}

export interface PointerState {
  drag: BarDrag | null;
  copyDrag: CopyGesture | null;
  marquee: Marquee | null;
  linkDrag: LinkDrag | null;
  pendingLink: string | null;
  parallelPress: ParallelPress | null;
}

export const idlePointerState: PointerState = Object.freeze({
  drag: null,
  copyDrag: null,
  marquee: null,
  linkDrag: null,
  pendingLink: null,
  parallelPress: null,
});

/** Which callbacks the chart was given; an absent one disables its gesture. */
export interface PointerCapabilities {
  selectionChange: boolean;
  taskDrop: boolean;
  actualDrop: boolean;
  bulkMove: boolean;
  taskClick: boolean;
  toggleOffDay: boolean;
  emptyClick: boolean;
  taskCopy: boolean;
  parallelPick: boolean;
  linkCreate: boolean;
}

export interface PointerContext {
  rows: readonly GanttRow[];
  hitRects: readonly HitRect[];
  /** The same rectangles indexed; without it every test walks the whole list. */
  hitIndex?: HitIndex;
  tasks: readonly Task[];
  tasksById: Pick<ReadonlyMap<string, Task>, 'get'>;
  /** Day number of the chart's first day. */
  chartStart: number;
  dayWidth: number;
  today: Date;
  /** Snapping rules of planned drops (they honour holiday work). */
  rules: CalendarRules;
  selectedIds: ReadonlySet<string>;
  linkMode: boolean;
  /** Given only in parallel-pick mode. */
  parallelCandidateIds: ReadonlySet<string> | null;
  linkedMove: boolean;
  can: PointerCapabilities;
}

/** A pointer event in chart coordinates. */
export interface PointerInput {
  x: number;
  y: number;
  /** 0 primary, 2 secondary (as the platform numbers them). */
  button: number;
  shift: boolean;
  alt: boolean;
}

/** Something the chart reports to its owner. */
export type PointerReport =
  | DropCommit
  | { kind: 'selectionChange'; ids: Set<string> }
  | { kind: 'taskClick'; task: Task }
  | { kind: 'toggleOffDay'; task: Task; date: string }
  | { kind: 'emptyClick'; sectionId: string; date: string }
  | { kind: 'taskCopy'; taskId: string; sectionId: string; date: string }
  | { kind: 'parallelPick'; taskId: string }
  | { kind: 'linkCreate'; predecessorId: string; successorId: string };

export interface PointerStep {
  state: PointerState;
  reports: PointerReport[];
  /** A gesture started: capture the pointer. */
  capture: boolean;
}

const PRIMARY = 0;
const SECONDARY = 2;

export function dayIndexAt(x: number, dayWidth: number): number {
  return Math.floor(x / dayWidth);
}

function dateOfIndex(ctx: PointerContext, index: number): string {
  return dayNumberIso(ctx.chartStart + index);
}

function indexOfDate(ctx: PointerContext, date: string): number {
  return isoDayNumber(date) - ctx.chartStart;
}

function hasPlannedDates(task: Task | undefined): task is Task & { planned_start: string; planned_end: string } {
  return !!task && !!task.planned_start && !!task.planned_end;
}

export function isGestureActive(s: PointerState): boolean {
  return !!(s.drag || s.copyDrag || s.marquee || s.linkDrag);
}

/** The task and every later-starting task without actual dates: they move together. */
export function linkedIdsOf(task: Task, tasks: readonly Task[]): string[] {
  const from = task.planned_start ?? '';
  const ids = [task.id];
  for (const t of tasks) {
    if (t.id === task.id || !t.planned_start || t.actual_start || t.actual_end) continue;
    if (t.planned_start >= from) ids.push(t.id);
  }
  return ids;
}

/** The rectangles that may hold a point at height y. */
function rectsAt(ctx: PointerContext, y: number): readonly HitRect[] {
  return ctx.hitIndex ? ctx.hitIndex.near(y) : ctx.hitRects;
}

function step(state: PointerState, reports: PointerReport[] = [], capture = false): PointerStep {
  return { state, reports, capture };
}

export function pointerDown(prev: PointerState, ctx: PointerContext, p: PointerInput): PointerStep {
  const state = { ...prev };
  if (ctx.linkMode) {
    if (p.button !== PRIMARY) return step(prev);
    const target = linkTargetAt(rectsAt(ctx, p.y), p.x, p.y);
    if (!target) return step({ ...state, pendingLink: null });
    const linkDrag: LinkDrag = {
      fromId: target.taskId,
      x0: target.x2,
      y0: target.y + target.h / 2,
      x1: p.x,
      y1: p.y,
      downX: p.x,
      downY: p.y,
    };
    return step({ ...state, linkDrag }, [], true);
  }
  const hit = barHitAt(rectsAt(ctx, p.y), p.x, p.y);
  const hitTask = hit ? ctx.tasksById.get(hit.rect.taskId) : undefined;
  if (ctx.parallelCandidateIds) {
    if (p.button !== PRIMARY) return step(prev);
    return step({ ...state, parallelPress: { x: p.x, y: p.y, taskId: hit?.rect.taskId ?? null } }, [], true);
  }
  const dayIdx = dayIndexAt(p.x, ctx.dayWidth);
  if (p.button === SECONDARY) {
    if (!ctx.can.taskCopy || !hit || hit.rect.target !== 'planned' || !hasPlannedDates(hitTask)) return step(prev);
    const startIdx = indexOfDate(ctx, hitTask.planned_start);
    const copyDrag: CopyGesture = {
      taskId: hitTask.id,
      spanDays: isoDayNumber(hitTask.planned_end) - isoDayNumber(hitTask.planned_start),
      grabOffsetDays: dayIdx - startIdx,
      dropDayIdx: startIdx,
      dropY: p.y,
      downX: p.x,
      downY: p.y,
      startDayIdx: startIdx,
      rowIndex: rowAtY(ctx.rows, p.y)?.index ?? -1,
    };
    return step({ ...state, copyDrag }, [], true);
  }
  if (p.button !== PRIMARY) return step(prev);
  if (p.shift && ctx.can.selectionChange) {
    const marquee: Marquee = {
      x0: p.x,
      y0: p.y,
      x1: p.x,
      y1: p.y,
      hitTaskId: hit?.rect.taskId ?? null,
      additive: true,
      emptyDayIdx: null,
    };
    return step({ ...state, marquee }, [], true);
  }
  if (p.alt && ctx.can.toggleOffDay) {
    // Only a day of the bar itself: the hit slack beyond its ends is no day of the task.
    if (
      hit &&
      hit.rect.target === 'planned' &&
      hasPlannedDates(hitTask) &&
      dayIdx >= indexOfDate(ctx, hitTask.planned_start) &&
      dayIdx <= indexOfDate(ctx, hitTask.planned_end)
    ) {
      return step(prev, [{ kind: 'toggleOffDay', task: hitTask, date: dateOfIndex(ctx, dayIdx) }]);
    }
    return step(prev);
  }
  const reports: PointerReport[] = [];
  const clearSelection = () => {
    if (ctx.selectedIds.size > 0 && ctx.can.selectionChange) reports.push({ kind: 'selectionChange', ids: new Set() });
  };
  if (!hit) {
    clearSelection();
    if (p.y < chartLayout.headerHeight) return step(prev, reports);
    const marquee: Marquee = { x0: p.x, y0: p.y, x1: p.x, y1: p.y, hitTaskId: null, additive: false, emptyDayIdx: dayIdx };
    return step({ ...state, marquee }, reports, true);
  }
  if (!hasPlannedDates(hitTask)) return step(prev);
  if (hit.rect.target === 'actual') {
    const span = actualSpan(hitTask, ctx.today);
    if (!span) return step(prev);
    const start = toIsoDate(span.start);
    const end = toIsoDate(span.end);
    const drag: BarDrag = {
      taskId: hitTask.id,
      target: 'actual',
      mode: hit.mode,
      bulk: false,
      linkedIds: [],
      startOffsetDays: dayIdx - indexOfDate(ctx, start),
      originalStart: start,
      originalEnd: end,
      ghostStart: start,
      ghostEnd: end,
    };
    return step({ ...state, drag }, reports, true);
  }
  const selected = ctx.selectedIds.has(hitTask.id);
  if (!selected) clearSelection();
  const bulk = selected && hit.mode === 'move' && ctx.selectedIds.size > 1;
  const linkedIds = ctx.linkedMove && hit.mode === 'move' && !bulk ? linkedIdsOf(hitTask, ctx.tasks) : [];
  const drag: BarDrag = {
    taskId: hitTask.id,
    target: 'planned',
    mode: hit.mode,
    bulk,
    linkedIds,
    startOffsetDays: dayIdx - indexOfDate(ctx, hitTask.planned_start),
    originalStart: hitTask.planned_start,
    originalEnd: hitTask.planned_end,
    ghostStart: hitTask.planned_start,
    ghostEnd: hitTask.planned_end,
  };
  return step({ ...state, drag }, reports, true);
}

function canDrop(ctx: PointerContext, target: HitRect['target']): boolean {
  return target === 'actual' ? ctx.can.actualDrop : ctx.can.taskDrop;
}

/** Follows the pointer during a gesture; without one the state stays as it is. */
export function pointerMove(state: PointerState, ctx: PointerContext, x: number, y: number): PointerState {
  let next = state;
  if (state.linkDrag) next = { ...next, linkDrag: { ...state.linkDrag, x1: x, y1: y } };
  if (state.marquee) next = { ...next, marquee: { ...state.marquee, x1: x, y1: y } };
  const dayIdx = dayIndexAt(x, ctx.dayWidth);
  if (state.copyDrag) {
    next = { ...next, copyDrag: { ...state.copyDrag, dropDayIdx: dayIdx - state.copyDrag.grabOffsetDays, dropY: y } };
  }
  if (state.drag && canDrop(ctx, state.drag.target)) {
    const ghost = ghostAt(state.drag, dayIdx, ctx.chartStart);
    if (ghost.ghostStart !== state.drag.ghostStart || ghost.ghostEnd !== state.drag.ghostEnd) {
      next = { ...next, drag: { ...state.drag, ...ghost } };
    }
  }
  return next;
}

export function pointerUp(state: PointerState, ctx: PointerContext, x: number, y: number): PointerStep {
  if (ctx.linkMode) {
    const drag = state.linkDrag;
    if (!drag) return step(state);
    const reports: PointerReport[] = [];
    let pendingLink = state.pendingLink;
    const create = (from: string, to: string) => {
      if (ctx.can.linkCreate) reports.push({ kind: 'linkCreate', predecessorId: from, successorId: to });
    };
    if (movedFrom(drag.downX, drag.downY, x, y)) {
      const target = linkTargetAt(rectsAt(ctx, y), x, y);
      if (target && target.taskId !== drag.fromId) create(drag.fromId, target.taskId);
      pendingLink = null;
    } else if (pendingLink && pendingLink !== drag.fromId) {
      create(pendingLink, drag.fromId);
      pendingLink = null;
    } else {
      pendingLink = pendingLink === drag.fromId ? null : drag.fromId;
    }
    return step({ ...state, linkDrag: null, pendingLink }, reports);
  }
  if (state.parallelPress) {
    const press = state.parallelPress;
    const reports: PointerReport[] = [];
    const stayed = !movedFrom(press.x, press.y, x, y);
    if (stayed && press.taskId && ctx.parallelCandidateIds?.has(press.taskId) && ctx.can.parallelPick) {
      reports.push({ kind: 'parallelPick', taskId: press.taskId });
    }
    return step({ ...state, parallelPress: null }, reports);
  }
  if (state.marquee) return step({ ...state, marquee: null }, marqueeReports(state.marquee, ctx));
  if (state.copyDrag) {
    const copy = state.copyDrag;
    const reports: PointerReport[] = [];
    const row = rowAtY(ctx.rows, copy.dropY);
    // A right click that stays put is no copy; it needs the move threshold or another day or row.
    const moved = movedFrom(copy.downX, copy.downY, x, y) || copy.dropDayIdx !== copy.startDayIdx || row?.index !== copy.rowIndex;
    if (row && moved && copy.dropDayIdx >= 0 && ctx.can.taskCopy) {
      reports.push({
        kind: 'taskCopy',
        taskId: copy.taskId,
        sectionId: row.row.section.id,
        date: dateOfIndex(ctx, copy.dropDayIdx),
      });
    }
    return step({ ...state, copyDrag: null }, reports);
  }
  if (state.drag) {
    const drag = state.drag;
    const reports: PointerReport[] = [];
    if (dragChanged(drag)) {
      if (canDrop(ctx, drag.target)) {
        const commit = commitBarDrag(drag, { rules: ctx.rules, selectedIds: ctx.selectedIds, canBulkMove: ctx.can.bulkMove });
        if (commit) reports.push(commit);
      }
    } else {
      const task = ctx.tasksById.get(drag.taskId);
      if (task && ctx.can.taskClick) reports.push({ kind: 'taskClick', task });
    }
    return step({ ...state, drag: null }, reports);
  }
  return step(state);
}

function marqueeReports(m: Marquee, ctx: PointerContext): PointerReport[] {
  const moved = hasMoved(m);
  if (!moved && !m.additive && m.emptyDayIdx !== null) {
    const row = m.y0 >= chartLayout.headerHeight ? rowAtY(ctx.rows, m.y0) : null;
    if (!row || !ctx.can.emptyClick) return [];
    return [{ kind: 'emptyClick', sectionId: row.row.section.id, date: dateOfIndex(ctx, m.emptyDayIdx) }];
  }
  if (!ctx.can.selectionChange) return [];
  const ids = new Set<string>(m.additive ? ctx.selectedIds : []);
  if (!moved) {
    if (m.hitTaskId) {
      if (ids.has(m.hitTaskId)) ids.delete(m.hitTaskId);
      else ids.add(m.hitTaskId);
    }
  } else {
    for (const id of marqueeHits(m, ctx.hitRects)) ids.add(id);
  }
  return [{ kind: 'selectionChange', ids }];
}

/** Every gesture ends; only the pending link survives a cancelled pointer. */
export function pointerCancel(state: PointerState): PointerState {
  return { ...idlePointerState, pendingLink: state.pendingLink };
}

/** Link mode turned off, or Escape pressed in it. */
export function clearLinking(state: PointerState): PointerState {
  return state.linkDrag || state.pendingLink ? { ...state, linkDrag: null, pendingLink: null } : state;
}

export type ChartCursor = 'default' | 'pointer' | 'not-allowed' | 'grab' | 'grabbing' | 'ew-resize';

export interface Hover {
  cursor: ChartCursor;
  /** The task whose tooltip shows, if any. */
  taskId: string | null;
}

/** Cursor and tooltip for a pointer that moves without a gesture. */
export function hoverAt(ctx: PointerContext, x: number, y: number): Hover {
  if (ctx.linkMode) return { cursor: linkTargetAt(rectsAt(ctx, y), x, y) ? 'pointer' : 'default', taskId: null };
  const hit = barHitAt(rectsAt(ctx, y), x, y);
  if (!hit) return { cursor: 'default', taskId: null };
  let cursor: ChartCursor = 'default';
  if (ctx.parallelCandidateIds) cursor = ctx.parallelCandidateIds.has(hit.rect.taskId) ? 'pointer' : 'not-allowed';
  else if (canDrop(ctx, hit.rect.target)) cursor = hit.mode === 'move' ? 'grab' : 'ew-resize';
  else if (ctx.can.taskClick) cursor = 'grab';
  return { cursor, taskId: hit.rect.taskId };
}
