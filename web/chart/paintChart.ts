// One full paint of a region of the chart: the layers in their fixed order, then the ghosts
// and marks of the gesture in progress. On screen the canvas paints the body without the
// selection and gesture marks ("base") and those marks on a canvas of their own above it, so a
// selection change or a drag step never redraws the body; print paints everything at once.

import type { Dependency, Task } from '../data/types';
import type { ProgressCurves } from '../schedule/analysisTypes';
import { chartLayout } from './chartLayout';
import type { BaselineOverlay, DayHighlight, Emphasis } from './decorations';
import type { BarDrag } from './dragCommit';
import type { ChartView } from './layersGrid';
import type { DragGroup } from './layersOverlays';
import type { ChartIndex } from './chartIndex';
import type { HitIndex } from './hitIndex';
import { drawChartEmphasisLabels, drawChartGrid, drawChartHeader, drawChartRows, drawParallelMark, drawSelectedMark } from './paintLayers';
import { drawArrows, drawChartSCurve, drawChartTodayLine, drawDependencyArrows, drawDragGhost } from './paintOverlays';
import type { GestureOverlayInput } from './paintGestures';
import { drawGestureOverlays } from './paintGestures';
import type { PaintContext } from './paintShapes';
import type { ChartPalette } from './palettes';
import type { GanttRow, HitRect } from './rowModel';
import type { ZoomMode } from './zoom';

export interface ChartPaintInput {
  width: number;
  height: number;
  dayWidth: number;
  dayCount: number;
  projectStart: string;
  viewMode: ZoomMode;
  colors: ChartPalette;
  today: Date;
  rows: readonly GanttRow[];
  hitRects: readonly HitRect[];
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  holidaySet: ReadonlySet<string>;
  saturdayWork: boolean;
  sundayWork: boolean;
  isPrint: boolean;
  critical: ReadonlySet<string> | null;
  selected: ReadonlySet<string>;
  parallelCandidates: ReadonlySet<string> | null;
  dayHighlight: DayHighlight | null;
  noteDays: ReadonlySet<string>;
  emphasis: readonly Emphasis[] | null;
  baseline: BaselineOverlay | null;
  showDependencies: boolean;
  showSCurve: boolean;
  curves: ProgressCurves | null;
  /** Bars and arrows laid out once per data change; without it arrows are laid out here. */
  index?: ChartIndex | null;
  gestures: Omit<GestureOverlayInput, 'selectedIds' | 'hitRects' | 'rows' | 'dayWidth' | 'width'>;
}

/** The group label of the drag ghost: a moved selection or a task with its followers. */
export function dragGroupOf(drag: BarDrag | null, selected: ReadonlySet<string>): DragGroup | null {
  if (!drag || drag.mode !== 'move') return null;
  if (drag.bulk) return { kind: 'selection', count: selected.size };
  if (drag.linkedIds.length > 0) return { kind: 'linked', count: drag.linkedIds.length };
  return null;
}

/**
 * Paints the region (chart coordinates) onto a context already mapped to it: everything, or
 * with layers "base" the body without the selection and gesture marks.
 */
export function paintChartRegion(ctx: PaintContext, input: ChartPaintInput, region: ChartView, layers: 'all' | 'base' = 'all'): void {
  const base = layers === 'base';
  const { colors, dayWidth, dayCount, projectStart, today } = input;
  const view = region;
  ctx.fillStyle = colors.bodyBg;
  ctx.fillRect(region.x, region.y, region.w, region.h);
  drawChartGrid(ctx, {
    totalHeight: input.height,
    dayWidth,
    dayCount,
    projectStart,
    saturdayWork: input.saturdayWork,
    sundayWork: input.sundayWork,
    holidaySet: input.holidaySet,
    today,
    colors,
    dayHighlight: input.dayHighlight,
    noteDays: input.noteDays,
    emphasis: input.emphasis,
    view,
  });
  // The header rows lie at the chart's top: a region below them has none to draw.
  if (region.y < chartLayout.headerHeight) {
    drawChartHeader(ctx, { width: input.width, dayWidth, dayCount, projectStart, viewMode: input.viewMode, colors, view });
  }
  drawChartRows(ctx, {
    width: input.width,
    rows: input.rows,
    dayWidth,
    dayCount,
    projectStart,
    colors,
    today,
    saturdayWork: input.saturdayWork,
    sundayWork: input.sundayWork,
    holidaySet: input.holidaySet,
    isPrint: input.isPrint,
    critical: input.critical,
    selected: base ? null : input.selected,
    parallelCandidates: base ? null : input.parallelCandidates,
    emphasis: input.emphasis,
    baseline: input.baseline,
    view,
  });
  drawChartEmphasisLabels(ctx, { dayWidth, dayCount, projectStart, colors, emphasis: input.emphasis });
  // Arrows run between bars, below the header rows: a region within those rows (the pinned
  // header's strip) has none to find.
  const belowHeader = region.y + region.h > chartLayout.headerHeight;
  if (belowHeader && (input.showDependencies || input.gestures.linkMode) && input.dependencies.length > 0) {
    // Grown by an arrowhead, so a region painted in parts gets the same arrows as painted whole.
    if (input.index) drawArrows(ctx, input.index.arrowsIn({ x: region.x - 8, y: region.y - 8, w: region.w + 16, h: region.h + 16 }), colors);
    else drawDependencyArrows(ctx, { rows: input.rows, dependencies: input.dependencies, dayWidth, projectStart, colors });
  }
  if (input.showSCurve && belowHeader) {
    drawChartSCurve(ctx, {
      totalHeight: input.height,
      width: dayCount * dayWidth,
      displayDayCount: dayCount,
      displayOffset: 0,
      fullTasks: input.tasks,
      fullProjectStart: projectStart,
      fullDayCount: dayCount,
      colors,
      curves: input.curves,
      today,
    }, region);
  }
  drawChartTodayLine(ctx, { totalHeight: input.height, dayWidth, projectStart, today, colors, view: region });
  if (base) return;
  const { drag } = input.gestures;
  drawDragGhost(ctx, {
    dragState: drag,
    hitRects: input.hitRects,
    dayWidth,
    projectStart,
    colors,
    group: dragGroupOf(drag, input.selected),
  });
  drawGestureOverlays(ctx, {
    ...input.gestures,
    selectedIds: input.selected,
    hitRects: input.hitRects,
    rows: input.rows,
    dayWidth,
    width: input.width,
  });
}

export type ChartMarksInput = Pick<
  ChartPaintInput,
  'width' | 'dayWidth' | 'projectStart' | 'colors' | 'rows' | 'selected' | 'parallelCandidates' | 'isPrint' | 'gestures'
> & { index: ChartIndex; hits: { readonly index: HitIndex } };

function meets(bar: { x0: number; x1: number; by: number }, region: ChartView): boolean {
  return bar.x1 + 4 >= region.x && bar.x0 - 4 <= region.x + region.w && bar.by + 24 >= region.y && bar.by - 6 <= region.y + region.h;
}

/** The selection and gesture marks over a region, on a cleared canvas above the body. */
export function paintChartMarks(ctx: PaintContext, input: ChartMarksInput, region: ChartView): void {
  const { index } = input;
  for (const id of input.selected) {
    const bar = index.bar(id);
    if (bar && meets(bar, region)) drawSelectedMark(ctx, bar);
  }
  if (input.parallelCandidates) {
    for (const id of input.parallelCandidates) {
      const bar = index.bar(id);
      if (bar && meets(bar, region)) drawParallelMark(ctx, bar, input.isPrint);
    }
  }
  const { drag } = input.gestures;
  if (drag) {
    const hits = input.hits.index;
    const own = drag.target === 'actual' ? hits.actual(drag.taskId) : hits.planned(drag.taskId);
    drawDragGhost(ctx, {
      dragState: drag,
      hitRects: own ? [own] : [],
      dayWidth: input.dayWidth,
      projectStart: input.projectStart,
      colors: input.colors,
      group: dragGroupOf(drag, input.selected),
    });
  }
  const g = input.gestures;
  if (!drag && !g.copyDrag && !g.marquee && !g.linkDrag && !g.pendingLink) return;
  drawGestureOverlays(ctx, {
    ...input.gestures,
    selectedIds: input.selected,
    hitRects: input.hits.index,
    rows: input.rows,
    dayWidth: input.dayWidth,
    width: input.width,
  });
}
