// Geometry of what lies over the rows: range-emphasis captions, link arrows, the today line
// and the ghosts of a bar drag and a copy drag.

import { dayNumberIso } from '../rules';
import type { Dependency } from '../data/types';
import { type DayInput, dayNumberOfInput } from './chartDays';
import { dateToX, plannedBarSpan } from './dayAxis';
import type { ChartPalette } from './palettes';
import type { Emphasis } from './decorations';
import { emphasisStroke } from './decorations';
import { rangeBands } from './layersGrid';
import type { BarTarget, GanttRow, HitRect } from './rowModel';
import { rowAtY, rowTops } from './rowModel';

export interface EmphasisCaption {
  text: string;
  /** Left edge of the first covered day. */
  x: number;
  color: string;
}

/** Captions of labelled range emphases, in the same order and clipping as their bands. */
export function emphasisCaptions(
  emphasis: readonly Emphasis[] | null | undefined,
  projectStart: DayInput,
  dayCount: number,
  dayWidth: number,
): EmphasisCaption[] {
  return rangeBands(emphasis, projectStart, dayCount)
    .filter((band) => !!band.emphasis.label)
    .map((band) => ({ text: band.emphasis.label as string, x: band.first * dayWidth, color: emphasisStroke(band.emphasis) }));
}

export interface ArrowLayout {
  /** Polyline from the predecessor's end to the successor's start. */
  points: { x: number; y: number }[];
  head: { x: number; y: number };
}

interface Anchor {
  x1: number;
  x2: number;
  y: number;
}

/** One arrow per link whose two tasks both have a planned bar; every link type alike. */
export function arrowLayout(
  rows: readonly GanttRow[],
  dependencies: readonly Pick<Dependency, 'predecessor_id' | 'successor_id'>[],
  dayWidth: number,
  projectStart: DayInput,
): ArrowLayout[] {
  const anchors = new Map<string, Anchor>();
  const tops = rowTops(rows);
  rows.forEach((row, index) => {
    if (row.kind !== 'taskgroup') return;
    for (const task of row.tasks) {
      const span = plannedBarSpan(task, projectStart);
      if (!span) continue;
      anchors.set(task.id, {
        x1: dateToX(span.start, projectStart, dayWidth),
        x2: dateToX(span.end, projectStart, dayWidth) + dayWidth,
        y: tops[index] + 17,
      });
    }
  });
  const arrows: ArrowLayout[] = [];
  for (const link of dependencies) {
    const from = anchors.get(link.predecessor_id);
    const to = anchors.get(link.successor_id);
    if (!from || !to) continue;
    const xm = Math.max(to.x1 - 6, from.x2 + 6);
    arrows.push({
      points: [
        { x: from.x2, y: from.y },
        { x: xm, y: from.y },
        { x: xm, y: to.y },
        { x: to.x1, y: to.y },
      ],
      head: { x: to.x1, y: to.y },
    });
  }
  return arrows;
}

/** x of the today line: the middle of today's column on a whole pixel; null left of the chart. */
export function todayLineX(today: Date, projectStart: DayInput, dayWidth: number): number | null {
  const x = Math.round(dateToX(today, projectStart, dayWidth) + dayWidth / 2) + 0.5;
  return x >= 0 ? x : null;
}

export type DragMode = 'move' | 'resize_start' | 'resize_end';

/** A bar drag in progress; days are date texts or local days. */
export interface DragState {
  taskId: string;
  target: BarTarget;
  mode: DragMode;
  bulk: boolean;
  linkedIds: readonly string[];
  startOffsetDays: number;
  originalStart: DayInput;
  originalEnd: DayInput;
  ghostStart: DayInput;
  ghostEnd: DayInput;
}

export interface CopyDrag {
  taskId: string;
  spanDays: number;
  grabOffsetDays: number;
  dropDayIdx: number;
  dropY: number;
}

/** Several bars moving together: a selection or a task with its followers. */
export interface DragGroup {
  kind: 'selection' | 'linked';
  count: number;
}

export interface GhostLayout {
  rect: { x: number; y: number; w: number; h: number };
  color: string;
  fill: string;
  text: string;
  textColor: string;
  /** Bottom-left of the caption. */
  textX: number;
  textY: number;
}

const ACTUAL_GHOST_FILL = 'rgba(34, 197, 94, 0.20)';
const PLANNED_GHOST_FILL = 'rgba(250, 204, 21, 0.18)';

function shiftText(days: number): string {
  if (days === 0) return '±0日';
  return (days > 0 ? '+' : '−') + Math.abs(days) + '日';
}

export function dragGhostLayout(
  drag: DragState,
  hitRects: readonly HitRect[],
  dayWidth: number,
  projectStart: DayInput,
  colors: ChartPalette,
  group?: DragGroup | null,
): GhostLayout | null {
  const hit = hitRects.find((r) => r.taskId === drag.taskId && r.target === drag.target);
  if (!hit) return null;
  const x0 = dateToX(drag.ghostStart, projectStart, dayWidth);
  const x1 = dateToX(drag.ghostEnd, projectStart, dayWidth) + dayWidth;
  const actual = drag.target === 'actual';
  const start = dayNumberIso(dayNumberOfInput(drag.ghostStart));
  const end = dayNumberIso(dayNumberOfInput(drag.ghostEnd));
  let text = (actual ? '実績 ' : '') + start + ' 〜 ' + end;
  if (group && group.count > 1) {
    const shift = shiftText(dayNumberOfInput(drag.ghostStart) - dayNumberOfInput(drag.originalStart));
    const what = group.kind === 'selection' ? '▦ 選んだ' : '🔗 後工程を含む';
    text += '\u3000' + what + group.count + '件を ' + shift;
  }
  return {
    rect: { x: x0 + 1, y: hit.y, w: Math.max(x1 - x0 - 2, 3), h: hit.h },
    color: actual ? colors.barComplete : colors.todayLine,
    fill: actual ? ACTUAL_GHOST_FILL : PLANNED_GHOST_FILL,
    text,
    textColor: actual ? colors.barComplete : colors.todayLine,
    textX: x0 + 2,
    textY: hit.y - 2,
  };
}

export const COPY_GHOST_FILL = 'rgba(101, 163, 13, 0.20)';
export const COPY_GHOST_FRAME = '#65A30D';
export const COPY_GHOST_TEXT = '#3F6212';

export function copyGhostLayout(copy: CopyDrag, rows: readonly GanttRow[], dayWidth: number): GhostLayout | null {
  const row = rowAtY(rows, copy.dropY);
  if (!row) return null;
  const x0 = copy.dropDayIdx * dayWidth;
  const x1 = (copy.dropDayIdx + copy.spanDays + 1) * dayWidth;
  return {
    rect: { x: x0 + 1, y: row.top + 4, w: Math.max(x1 - x0 - 2, 3), h: Math.max(row.height - 8, 4) },
    color: COPY_GHOST_FRAME,
    fill: COPY_GHOST_FILL,
    text: '＋ コピー',
    textColor: COPY_GHOST_TEXT,
    textX: x0 + 3,
    textY: row.top + 3,
  };
}
