// Geometry and colours of the rows and their bars: where each bar, hole, connector, mark and
// label goes. The row painter draws exactly this.

import type { Task } from '../data/types';
import type { ClosedDayStyle, TaskKind } from '../rules';
import { actualSpan, closedDayStyle, closedSpans, dayNumberIso, parseIsoDate, parseOffDays, taskKind } from '../rules';
import { barColor } from './barColor';
import { barTextOf } from './barLabel';
import { dayNumberOfInput, type DayInput } from './chartDays';
import { chartLayout, PLANNED_BAR_OFFSET } from './chartLayout';
import { dateToX, plannedBarSpan } from './dayAxis';
import type { ChartPalette } from './palettes';
import type { BaselineOverlay, Emphasis } from './decorations';
import {
  BASELINE_PRINT_COLOR,
  BASELINE_SCREEN_COLOR,
  baselineLineY,
  emphasisFill,
  emphasisStroke,
  rowEmphases,
} from './decorations';
import type { ChartView } from './layersGrid';
import type { ClipRect, HoleRect } from './paintClosedDays';
import { closedSpanRects, MIN_CLOSED_DAY_PX } from './paintClosedDays';
import { hexAlpha, withAlpha } from './colorMath';
import type { GanttRow } from './rowModel';
import { rowHeightOf, rowTops } from './rowModel';

/** Rows this far outside the view are still laid out, so nothing pops in at the edges. */
const ROW_MARGIN = 24;
const BLOCK = 18;
const PRINT_CONNECTOR = 'rgba(0,0,0,0.8)';
const PRINT_HATCH = 'rgba(0,0,0,0.5)';
const SCREEN_HATCH = 'rgba(15,23,42,0.55)';

export interface RowsInput {
  width: number;
  rows: readonly GanttRow[];
  dayWidth: number;
  dayCount: number;
  projectStart: DayInput;
  colors: ChartPalette;
  today: Date;
  saturdayWork: boolean;
  sundayWork: boolean;
  holidaySet: ReadonlySet<string>;
  isPrint?: boolean;
  critical?: ReadonlySet<string> | null;
  selected?: ReadonlySet<string> | null;
  parallelCandidates?: ReadonlySet<string> | null;
  emphasis?: readonly Emphasis[] | null;
  baseline?: BaselineOverlay | null;
  view?: ChartView | null;
}

export interface Connector {
  hole: HoleRect;
  y: number;
  color: string;
  width: number;
}

export interface ActualBarLayout {
  x: number;
  w: number;
  color: string;
  /** No recorded actual end: drawn faint with a dashed frame. */
  estimated: boolean;
}

export interface BarLayout {
  task: Task;
  kind: TaskKind;
  /** Planned bar colour. */
  color: string;
  /** Left edge of the first day and right edge of the last day. */
  x0: number;
  x1: number;
  /** Top of the 18 px bar block. */
  by: number;
  /** Hatched waiting band after an application. */
  wait: HoleRect | null;
  style: ClosedDayStyle;
  /** Gap style: the closed days cut out of both bars, and the clip that cuts them. */
  holes: HoleRect[];
  clip: ClipRect | null;
  planned: { x: number; w: number };
  actual: ActualBarLayout | null;
  /** Dashed frame where the actual bar will go. */
  actualPlaceholder: boolean;
  connectors: Connector[];
  /** Hatch style: closed runs to hatch over the block. */
  hatches: HoleRect[];
  hatchColor: string;
  baseline: { x0: number; x1: number; y: number; color: string } | null;
  critical: boolean;
  selected: boolean;
  parallel: boolean;
}

export interface LabelLayout {
  text: string;
  x: number;
  /** Middle of the bar block. */
  y: number;
  align: 'left' | 'right';
}

export interface SectionRowLayout {
  kind: 'section';
  top: number;
  height: number;
  fill: string;
  borderColor: string;
}

export interface TaskRowLayout {
  kind: 'taskgroup';
  top: number;
  height: number;
  /** Zebra tint of odd rows. */
  tint: string | null;
  emphases: { fill: string; stroke: string }[];
  bars: BarLayout[];
  labels: LabelLayout[];
  /** The bottom line ends with the last day (or the canvas). */
  lineRight: number;
  lineColor: string;
}

export type RowLayout = SectionRowLayout | TaskRowLayout;

function hasTaskRow(rows: readonly GanttRow[], index: number): boolean {
  const next = rows[index + 1];
  return next !== undefined && next.kind === 'taskgroup' && next.section.id === rows[index].section.id;
}

function spanOf(baseline: BaselineOverlay | null | undefined, taskId: string): { start: string; end: string } | null {
  return baseline?.spans.get(taskId) ?? null;
}

/**
 * The clip that cuts the holes spans the planned bar and, when it reaches further, the actual
 * bar too: a clip of the planned extent alone would cut off an actual bar that started early
 * or ran late.
 */
function clipRect(x0: number, x1: number, by: number, blockH: number, actual: ActualBarLayout | null): ClipRect {
  const left = actual ? Math.min(x0, actual.x - 1) : x0;
  const right = actual ? Math.max(x1, actual.x + actual.w + 1) : x1;
  return { x: left, y: by - 2, w: right - left, h: blockH + 4 };
}

/**
 * Where days lie across: the chart's equal day columns, or a printout's timeline of day, week
 * or month columns. The chart and the printouts lay their bars out on it with one function.
 */
export interface BarAxis {
  /** Left edge of a day. */
  xOf(day: DayInput): number;
  /** Right edge of a day (the left edge of the next). */
  xAfter(day: DayInput): number;
  /** Width of one calendar day; closed days show on bars from MIN_CLOSED_DAY_PX. */
  dayWidth: number;
}

export function dayColumnAxis(projectStart: DayInput, dayWidth: number): BarAxis {
  return {
    xOf: (day) => dateToX(day, projectStart, dayWidth),
    xAfter: (day) => dateToX(day, projectStart, dayWidth) + dayWidth,
    dayWidth,
  };
}

/** Heights of a bar block: the planned bar, the gap under it and the actual bar. */
export interface BarBlock {
  plannedH: number;
  gap: number;
  actualH: number;
}

export const CHART_BAR_BLOCK: Readonly<BarBlock> = Object.freeze({
  plannedH: chartLayout.plannedBarHeight,
  gap: chartLayout.barGap,
  actualH: chartLayout.actualBarHeight,
});

export type BarInput = Pick<
  RowsInput,
  'projectStart' | 'colors' | 'today' | 'saturdayWork' | 'sundayWork' | 'holidaySet' | 'isPrint' | 'critical' | 'selected' | 'parallelCandidates' | 'baseline'
>;

/** Where a task's bar block lies across: its bars' ends, without their closed days and colours. */
interface BarFrame {
  span: { start: string; end: string };
  kind: TaskKind;
  x0: number;
  x1: number;
  wait: BarLayout['wait'];
  planned: BarLayout['planned'];
  actual: Omit<ActualBarLayout, 'color'> | null;
  baseline: { x0: number; x1: number } | null;
}

function barFrame(input: BarInput, task: Task, axis: BarAxis): BarFrame | null {
  const span = plannedBarSpan(task, input.projectStart);
  if (!span) return null;
  const { xOf } = axis;
  const x0 = xOf(span.start);
  const x1 = axis.xAfter(span.end);
  const kind = taskKind(task);
  const leadDays = task.lead_days > 0 ? task.lead_days : 0;
  const wait =
    kind === 'application' && leadDays > 0
      ? { x: x1, w: axis.xAfter(dayNumberIso(dayNumberOfInput(span.end) + leadDays)) - x1 }
      : null;
  const spanOfActual = actualSpan(task, input.today);
  let actual: BarFrame['actual'] = null;
  if (spanOfActual) {
    const ax0 = xOf(spanOfActual.start);
    const ax1 = axis.xAfter(spanOfActual.end);
    actual = { x: ax0 + 1, w: Math.max(ax1 - ax0 - 2, 3), estimated: spanOfActual.estimated };
  }
  const base = spanOf(input.baseline, task.id);
  return {
    span,
    kind,
    x0,
    x1,
    wait,
    planned: { x: x0 + 1, w: Math.max(x1 - x0 - 2, 3) },
    actual,
    baseline: base ? { x0: xOf(base.start), x1: axis.xAfter(base.end) } : null,
  };
}

/** The bar block of a task with its top at `by`, in a row whose top is `rowTop`. */
export function taskBarLayout(
  input: BarInput,
  task: Task,
  axis: BarAxis,
  rowTop: number,
  by: number,
  block: Readonly<BarBlock> = CHART_BAR_BLOCK,
): BarLayout | null {
  const frame = barFrame(input, task, axis);
  return frame && barLayoutOf(input, task, frame, axis, rowTop, by, block);
}

/** The bar block on its frame: closed days, colours, connectors and marks. */
function barLayoutOf(input: BarInput, task: Task, frame: BarFrame, axis: BarAxis, rowTop: number, by: number, block: Readonly<BarBlock>): BarLayout {
  const { colors, today } = input;
  const { span, kind, x0, x1, wait, planned } = frame;
  const print = !!input.isPrint;
  const xOf = axis.xOf;
  const blockH = block.plannedH + block.gap + block.actualH;
  const color = barColor(task, today, colors);

  const style: ClosedDayStyle = axis.dayWidth >= MIN_CLOSED_DAY_PX ? closedDayStyle(kind) : 'none';
  const runs =
    style === 'none'
      ? []
      : closedSpans(parseIsoDate(span.start), parseIsoDate(span.end), {
          holidaySet: input.holidaySet,
          saturdayWork: input.saturdayWork,
          sundayWork: input.sundayWork,
          offDays: parseOffDays(task),
        }).spans;
  const inner = closedSpanRects(runs, xOf, x0 + 1, x1 - 1);
  const holes = style === 'gap' ? inner : [];
  const hatches = style === 'hatch' ? inner : [];

  const actual: ActualBarLayout | null = frame.actual && {
    ...frame.actual,
    color: task.status === 'completed' ? colors.barComplete : colors.barActual,
  };

  const connectors: Connector[] = [];
  for (const hole of holes) {
    connectors.push({ hole, y: by + block.plannedH / 2, color: print ? PRINT_CONNECTOR : withAlpha(color, 0.9), width: 1.5 });
    if (actual) {
      const x = Math.max(hole.x, actual.x);
      const w = Math.min(hole.x + hole.w, actual.x + actual.w) - x;
      if (w > 2) {
        const y = by + block.plannedH + block.gap + block.actualH / 2;
        connectors.push({ hole: { x, w }, y, color: print ? PRINT_CONNECTOR : withAlpha(actual.color, 0.9), width: 1 });
      }
    }
  }

  const baseline = frame.baseline
    ? {
        ...frame.baseline,
        y: baselineLineY(rowTop, by, 2),
        color: print ? BASELINE_PRINT_COLOR : BASELINE_SCREEN_COLOR,
      }
    : null;

  return {
    task,
    kind,
    color,
    x0,
    x1,
    by,
    wait,
    style,
    holes,
    clip: holes.length > 0 ? clipRect(x0, x1, by, blockH, actual) : null,
    planned,
    actual,
    actualPlaceholder: !actual && kind !== 'note',
    connectors,
    hatches,
    hatchColor: print ? PRINT_HATCH : SCREEN_HATCH,
    baseline,
    critical: !!input.critical?.has(task.id),
    selected: !!input.selected?.has(task.id),
    parallel: !!input.parallelCandidates?.has(task.id),
  };
}

/**
 * Right of the bar (and of an application's waiting band) when it fits in the canvas, else
 * right-aligned left of the bar, but never ending left of its own width.
 */
export function labelLayout(bar: Pick<BarLayout, 'x0' | 'x1' | 'by' | 'wait' | 'task'>, text: string, textWidth: number, width: number, dayWidth: number): LabelLayout {
  const y = bar.by + BLOCK / 2;
  const e = bar.x1 + (bar.wait ? bar.task.lead_days * dayWidth + 4 : 0);
  if (e + 6 + textWidth < width) return { text, x: e + 6, y, align: 'left' };
  return { text, x: Math.max(bar.x0 - 6, textWidth + 2), y, align: 'right' };
}

/** Drawn beyond a bar's and its label's own bounds: mark frames, strokes and the label's halo. */
const BAR_REACH = 8;

/** The left and right end of everything a bar draws, its label included. */
function barReach(bar: BarFrame, label: LabelLayout, textWidth: number): [number, number] {
  // A planned bar narrower than its days is widened to the right only.
  let left = bar.x0;
  let right = Math.max(bar.x1, bar.planned.x + bar.planned.w);
  if (bar.wait) right = Math.max(right, bar.wait.x + bar.wait.w);
  if (bar.actual) {
    left = Math.min(left, bar.actual.x);
    right = Math.max(right, bar.actual.x + bar.actual.w);
  }
  if (bar.baseline) {
    left = Math.min(left, bar.baseline.x0);
    right = Math.max(right, bar.baseline.x1);
  }
  const [textLeft, textRight] = label.align === 'left' ? [label.x, label.x + textWidth] : [label.x - textWidth, label.x];
  return [Math.min(left, textLeft) - BAR_REACH, Math.max(right, textRight) + BAR_REACH];
}

/**
 * Layout of the rows that meet the view (with a 24 px margin), without the bars drawn wholly
 * beside it. `measure` gives a label's width in the bold 11 px chart font.
 */
export function rowsLayout(input: RowsInput, measure: (text: string) => number): RowLayout[] {
  const { rows, view, colors } = input;
  const axis = dayColumnAxis(input.projectStart, input.dayWidth);
  const out: RowLayout[] = [];
  const tops = rowTops(rows);
  const [first, end] = view ? rowsMeeting(rows, tops, view.y - ROW_MARGIN, view.y + view.h + ROW_MARGIN) : [0, rows.length];
  for (let index = first; index < end; index++) {
    const row = rows[index];
    const height = rowHeightOf(row);
    const rowTop = tops[index];
    if (row.kind === 'section') {
      const headerColor = row.section.color_header;
      out.push({
        kind: 'section',
        top: rowTop,
        height,
        fill: hasTaskRow(rows, index) ? headerColor : hexAlpha(headerColor, 0.22),
        borderColor: colors.sectionBorder,
      });
      continue;
    }
    const bars: BarLayout[] = [];
    const labels: LabelLayout[] = [];
    const by = rowTop + PLANNED_BAR_OFFSET;
    for (const task of row.tasks) {
      const frame = barFrame(input, task, axis);
      if (!frame) continue;
      const text = barTextOf(task);
      const textWidth = measure(text);
      const label = labelLayout({ x0: frame.x0, x1: frame.x1, by, wait: frame.wait, task }, text, textWidth, input.width, input.dayWidth);
      // A row's bars spread over the whole schedule, and a region shows a few weeks of it: the
      // bars drawn wholly beside the region are neither laid out nor drawn into its clip.
      if (view) {
        const [left, right] = barReach(frame, label, textWidth);
        if (right < view.x || left > view.x + view.w) continue;
      }
      bars.push(barLayoutOf(input, task, frame, axis, rowTop, by, CHART_BAR_BLOCK));
      labels.push(label);
    }
    out.push({
      kind: 'taskgroup',
      top: rowTop,
      height,
      tint: row.indexInSection % 2 === 1 ? hexAlpha(row.section.color_data, 0.15) : null,
      emphases: rowEmphases(input.emphasis, row.section.id, row.groupName, row.tasks).map((e) => ({
        fill: emphasisFill(e),
        stroke: emphasisStroke(e),
      })),
      bars,
      labels,
      lineRight: Math.min(input.dayCount * input.dayWidth, input.width),
      lineColor: colors.gridMinor,
    });
  }
  return out;
}

/** The rows from the first whose bottom reaches `y0` to the last whose top is at most `y1` (binary search). */
function rowsMeeting(rows: readonly GanttRow[], tops: readonly number[], y0: number, y1: number): [number, number] {
  let lo = 0;
  let hi = rows.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (tops[mid] + rowHeightOf(rows[mid]) < y0) lo = mid + 1;
    else hi = mid;
  }
  let end = lo;
  while (end < rows.length && tops[end] <= y1) end++;
  return [lo, end];
}
