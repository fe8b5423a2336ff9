// What the body background and the date header hold, computed for the visible day columns
// only, so a paint costs in proportion to the region and not to the project's length.

import { dayNumberIso } from '../rules';
import type { ChartPalette } from './palettes';
import type { DayInput } from './chartDays';
import { datePartsOfDayNumber, dayNumberOfInput, weekdayOfDayNumber } from './chartDays';
import { chartLayout } from './chartLayout';
import { monthStarts, weekStarts, type AxisMark } from './dayAxis';
import type { ZoomMode } from './zoom';
import type { DayHighlight, Emphasis, RangeEmphasis } from './decorations';
import { dayColumnColor, emphasisFill, emphasisStroke, noteBandColor, rangeEmphases } from './decorations';

/** The region being painted, in chart coordinates. */
export interface ChartView {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** [first, end) of the day columns to paint; every column without a view. */
export function visibleColumns(view: ChartView | null | undefined, dayWidth: number, dayCount: number): [number, number] {
  if (!view || !(dayWidth > 0)) return [0, dayCount];
  const first = Math.max(Math.floor(view.x / dayWidth) - 1, 0);
  const end = Math.min(Math.ceil((view.x + view.w) / dayWidth) + 1, dayCount);
  return [first, Math.max(end, first)];
}

/** A vertical line on whole pixels, so a 1 px line stays sharp. */
export function crispX(x: number): number {
  return Math.round(x) + 0.5;
}

function daysInMonth(year: number, month: number): number {
  return new Date(year, month, 0).getDate();
}

/**
 * Month or week starts that matter for columns first … end: the starts inside that window,
 * with the window's first mark moved back to the real start of its month or week (or to
 * column 0), as the full list would have it.
 */
export function axisMarksInWindow(
  kind: 'month' | 'week',
  start: DayInput,
  first: number,
  end: number,
): AxisMark[] {
  const s0 = dayNumberOfInput(start);
  if (s0 !== s0 || end < first) return [];
  const windowStart = dayNumberIso(s0 + first);
  const marks = (kind === 'month' ? monthStarts : weekStarts)(windowStart, end - first).map((m) => ({
    index: m.index + first,
    date: m.date,
  }));
  const n = s0 + first;
  const back = kind === 'month' ? datePartsOfDayNumber(n).day - 1 : (weekdayOfDayNumber(n) + 6) % 7;
  const index = Math.max(first - back, 0);
  marks[0] = { index, date: dayNumberIso(s0 + index) };
  return marks;
}

export type GridShape =
  | { type: 'fill'; x: number; w: number; color: string }
  | { type: 'line'; x: number; color: string; width: number };

export interface GridInput {
  totalHeight: number;
  dayWidth: number;
  dayCount: number;
  projectStart: DayInput;
  saturdayWork: boolean;
  sundayWork: boolean;
  holidaySet: ReadonlySet<string>;
  today: Date;
  colors: ChartPalette;
  dayHighlight: DayHighlight | null;
  noteDays: ReadonlySet<string>;
  emphasis: readonly Emphasis[] | null;
  view?: ChartView | null;
}

export interface GridLayout {
  top: number;
  bottom: number;
  /** In painting order; fills and lines span the body from top to bottom. */
  shapes: GridShape[];
}

export function gridLayout(input: GridInput): GridLayout {
  const { dayWidth: dw, dayCount, colors } = input;
  const s0 = dayNumberOfInput(input.projectStart);
  const [first, end] = visibleColumns(input.view, dw, dayCount);
  const shapes: GridShape[] = [];
  const column = (i: number, color: string) => shapes.push({ type: 'fill', x: i * dw, w: dw, color });

  for (let i = first; i < end; i++) {
    const color = dayColumnColor(dayNumberIso(s0 + i), {
      holidaySet: input.holidaySet,
      saturdayWork: input.saturdayWork,
      sundayWork: input.sundayWork,
      dayHighlight: input.dayHighlight,
      palette: colors,
    });
    if (color) column(i, color);
  }

  const noteColor = noteBandColor(input.dayHighlight);
  if (noteColor && input.noteDays.size > 0) {
    for (let i = first; i < end; i++) if (input.noteDays.has(dayNumberIso(s0 + i))) column(i, noteColor);
  }

  const todayIndex = dayNumberOfInput(input.today) - s0;
  if (todayIndex >= 0 && todayIndex <= dayCount - 1) column(todayIndex, colors.today);

  for (const band of rangeBands(input.emphasis, input.projectStart, dayCount)) {
    const x = band.first * dw;
    const right = (band.last + 1) * dw;
    shapes.push({ type: 'fill', x, w: right - x, color: emphasisFill(band.emphasis) });
    const stroke = emphasisStroke(band.emphasis);
    shapes.push({ type: 'line', x: Math.round(x) + 0.75, color: stroke, width: 1.5 });
    shapes.push({ type: 'line', x: Math.round(right) - 0.75, color: stroke, width: 1.5 });
  }

  // A view in the padding right of the last day has columns past the chart: no lines there.
  for (let i = Math.max(first, 1); i <= Math.min(end, dayCount); i++) {
    shapes.push({ type: 'line', x: crispX(i * dw), color: colors.gridMinor, width: 1 });
  }
  for (const mark of axisMarksInWindow('week', input.projectStart, first, end)) {
    if (mark.index >= first && mark.index <= dayCount) {
      shapes.push({ type: 'line', x: crispX(mark.index * dw), color: colors.gridMajor, width: 1 });
    }
  }
  for (const mark of axisMarksInWindow('month', input.projectStart, first, end)) {
    if (mark.index > 0 && mark.index >= first && mark.index <= dayCount) {
      shapes.push({ type: 'line', x: crispX(mark.index * dw), color: colors.headerBorder, width: 1 });
    }
  }
  return { top: chartLayout.headerHeight, bottom: input.totalHeight, shapes };
}

export interface RangeBand {
  emphasis: RangeEmphasis;
  /** First and last day column covered, both inside the chart. */
  first: number;
  last: number;
}

/** Enabled range emphases cut to the chart's days; ranges wholly outside are left out. */
export function rangeBands(list: readonly Emphasis[] | null | undefined, projectStart: DayInput, dayCount: number): RangeBand[] {
  const s0 = dayNumberOfInput(projectStart);
  const bands: RangeBand[] = [];
  for (const emphasis of rangeEmphases(list)) {
    const first = Math.max(dayNumberOfInput(emphasis.start) - s0, 0);
    const last = Math.min(dayNumberOfInput(emphasis.end) - s0, dayCount - 1);
    if (!(last >= 0) || !(first <= dayCount - 1) || last < first) continue;
    bands.push({ emphasis, first, last });
  }
  return bands;
}

export interface HeaderText {
  text: string;
  x: number;
  y: number;
  color: string;
}

export interface HeaderInput {
  width: number;
  dayWidth: number;
  dayCount: number;
  projectStart: DayInput;
  viewMode: ZoomMode;
  colors: ChartPalette;
  view?: ChartView | null;
}

export interface HeaderLayout {
  height: number;
  /** Bold 11 px, left-aligned, vertically centred on y. */
  monthLabels: HeaderText[];
  /** x of the 1 px separators over the month row. */
  monthSeparators: number[];
  /** 11 px, centred on x and y. */
  dayLabels: HeaderText[];
}

const MONTH_ROW = 22;
const SUNDAY_TEXT = '#EF4444';
const SATURDAY_TEXT = '#3B82F6';

/** `measure` gives the width of a month label in the bold 11 px chart font. */
export function headerLayout(input: HeaderInput, measure: (text: string) => number): HeaderLayout {
  const { dayWidth: dw, dayCount, colors } = input;
  const s0 = dayNumberOfInput(input.projectStart);
  const [first, end] = visibleColumns(input.view, dw, dayCount);
  const monthLabels: HeaderText[] = [];
  const monthSeparators: number[] = [];
  for (const mark of axisMarksInWindow('month', input.projectStart, first, end)) {
    if (mark.index > dayCount) continue;
    const { year, month, day } = datePartsOfDayNumber(s0 + mark.index);
    const next = Math.min(mark.index + daysInMonth(year, month) - day + 1, dayCount);
    const space = (next - mark.index) * dw;
    const x = mark.index * dw;
    const full = year + '年' + month + '月';
    const text = space > measure(full) + 12 ? full : space > 20 ? month + '月' : '';
    if (text) monthLabels.push({ text, x: x + 6, y: MONTH_ROW / 2, color: colors.headerText });
    if (mark.index > 0) monthSeparators.push(crispX(x));
  }

  const dayLabels: HeaderText[] = [];
  const dayY = MONTH_ROW + (chartLayout.headerHeight - MONTH_ROW) / 2;
  if (input.viewMode === 'day' || input.viewMode === 'week') {
    for (let i = first; i < end; i++) {
      const n = s0 + i;
      const weekday = weekdayOfDayNumber(n);
      const date = datePartsOfDayNumber(n).day;
      const shown = dw >= 20 || (dw >= 10 ? weekday === 1 : date === 1);
      if (!shown) continue;
      const color = weekday === 0 ? SUNDAY_TEXT : weekday === 6 ? SATURDAY_TEXT : colors.headerText;
      dayLabels.push({ text: String(date), x: (i + 0.5) * dw, y: dayY, color });
    }
  } else if (7 * dw > 16) {
    // A week label reaches 3.5 days right of its Monday, so weeks starting before the window count.
    for (const mark of axisMarksInWindow('week', input.projectStart, Math.max(first - 7, 0), end)) {
      if (mark.index > dayCount) continue;
      const { month, day } = datePartsOfDayNumber(s0 + mark.index);
      dayLabels.push({ text: month + '/' + day, x: (mark.index + 3.5) * dw, y: dayY, color: colors.headerText });
    }
  }
  return { height: chartLayout.headerHeight, monthLabels, monthSeparators, dayLabels };
}
