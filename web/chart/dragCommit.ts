// Bar drags: where the ghost lies while the pointer moves, and what a drop commits. Planned
// dates snap to working days; actual dates stay on the calendar day they were dropped on.

import type { CalendarRules } from '../rules';
import { isoDayNumber, dayNumberIso, nextWorkingDayNumber, prevWorkingDayNumber } from '../rules';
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

/** What a changed bar drag commits; null when a group move comes to no shift. */
export function commitBarDrag(drag: BarDrag, options: CommitOptions): DropCommit | null {
  const { mode } = drag;
  if (drag.target === 'actual') {
    const start = mode === 'resize_end' ? drag.originalStart : drag.ghostStart;
    let end = mode === 'resize_start' ? drag.originalEnd : drag.ghostEnd;
    if (end < start) end = start;
    return { kind: 'actualDrop', taskId: drag.taskId, start, end, mode };
  }
  const s =
    mode === 'resize_end'
      ? isoDayNumber(drag.originalStart)
      : nextWorkingDayNumber(isoDayNumber(drag.ghostStart), options.rules);
  let e =
    mode === 'resize_start'
      ? isoDayNumber(drag.originalEnd)
      : prevWorkingDayNumber(isoDayNumber(drag.ghostEnd), options.rules);
  if (e < s) e = s;
  const start = dayNumberIso(s);
  const end = dayNumberIso(e);
  const shift = s - isoDayNumber(drag.originalStart);
  if (drag.bulk && options.canBulkMove && options.selectedIds.size > 1) {
    return shift === 0 ? null : { kind: 'bulkMove', ids: [...options.selectedIds], shift };
  }
  if (drag.linkedIds.length > 0 && mode === 'move' && options.canBulkMove) {
    return shift === 0 ? null : { kind: 'bulkMove', ids: [...drag.linkedIds], shift };
  }
  return { kind: 'taskDrop', taskId: drag.taskId, start, end, mode };
}
