// Bar drags: where the ghost lies while the pointer moves, and what a drop commits. Planned
// dates snap to working days through the rules' span snapping (a moved bar keeps its
// working-day length, a resize snaps its one moved end); actual dates stay on the calendar day
// they were dropped on. A drop that lands on the dates it started from commits nothing.

import type { CalendarRules } from '../rules';
import { dayNumberIso, isoDayNumber, movedWorkingSpan, resizedWorkingSpan } from '../rules';
import type { DragMode, DragState } from './layersOverlays';

/** A bar drag whose days are date texts. */
export interface BarDrag extends DragState {
  originalStart: string;
  originalEnd: string;
  ghostStart: string;
  ghostEnd: string;
}

/** The ghost for the pointer over day index dayIdx; the drag's own days are chart-relative. */
export function ghostAt(drag: BarDrag, dayIdx: number, chartStart: number): Pick<BarDrag, 'ghostStart' | 'ghostEnd'> {
  const s = isoDayNumber(drag.originalStart);
  const e = isoDayNumber(drag.originalEnd);
  const shift = dayIdx - (s - chartStart + drag.startOffsetDays);
  let gs = s;
  let ge = e;
  if (drag.mode === 'move') {
    gs = s + shift;
    ge = e + shift;
  } else if (drag.mode === 'resize_start') {
    gs = Math.min(s + shift, e);
  } else {
    ge = Math.max(e + shift, s);
  }
  return { ghostStart: dayNumberIso(gs), ghostEnd: dayNumberIso(ge) };
}

export function dragChanged(drag: BarDrag): boolean {
  return drag.ghostStart !== drag.originalStart || drag.ghostEnd !== drag.originalEnd;
}

export type DropCommit =
  | { kind: 'actualDrop'; taskId: string; start: string; end: string; mode: DragMode }
  | { kind: 'taskDrop'; taskId: string; start: string; end: string; mode: DragMode }
  | { kind: 'bulkMove'; ids: string[]; shift: number };

export interface CommitOptions {
  rules: CalendarRules;
  selectedIds: ReadonlySet<string>;
  /** onTasksBulkMove is given. */
  canBulkMove: boolean;
}

/** Snapped planned dates of a drop, as day numbers. */
export function snappedPlannedDrop(drag: BarDrag, rules: CalendarRules): { start: number; end: number } {
  const os = isoDayNumber(drag.originalStart);
  const oe = isoDayNumber(drag.originalEnd);
  if (drag.mode === 'move') return movedWorkingSpan(os, oe, isoDayNumber(drag.ghostStart), rules);
  const dropped = drag.mode === 'resize_start' ? drag.ghostStart : drag.ghostEnd;
  return resizedWorkingSpan(os, oe, drag.mode, isoDayNumber(dropped), rules);
}

/** What a changed bar drag commits; null when it comes back to where it started. */
export function commitBarDrag(drag: BarDrag, options: CommitOptions): DropCommit | null {
  const { mode } = drag;
  if (drag.target === 'actual') {
    const start = mode === 'resize_end' ? drag.originalStart : drag.ghostStart;
    let end = mode === 'resize_start' ? drag.originalEnd : drag.ghostEnd;
    if (end < start) end = start;
    if (start === drag.originalStart && end === drag.originalEnd) return null;
    return { kind: 'actualDrop', taskId: drag.taskId, start, end, mode };
  }
  const snapped = snappedPlannedDrop(drag, options.rules);
  const start = dayNumberIso(snapped.start);
  const end = dayNumberIso(snapped.end);
  const shift = snapped.start - isoDayNumber(drag.originalStart);
  if (drag.bulk && options.canBulkMove && options.selectedIds.size > 1) {
    return shift === 0 ? null : { kind: 'bulkMove', ids: [...options.selectedIds], shift };
  }
  if (drag.linkedIds.length > 0 && mode === 'move' && options.canBulkMove) {
    return shift === 0 ? null : { kind: 'bulkMove', ids: [...drag.linkedIds], shift };
  }
  if (start === drag.originalStart && end === drag.originalEnd) return null;
  return { kind: 'taskDrop', taskId: drag.taskId, start, end, mode };
}
