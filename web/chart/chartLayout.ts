// Fixed geometry of the chart in CSS pixels, shared by the screen, the print renderer and the
// workbook image.

export const chartLayout = Object.freeze({
  /** Date header above the rows: month row 22 px, day row below it. */
  headerHeight: 44,
  sectionHeaderHeight: 28,
  rowHeight: 34,
  plannedBarHeight: 8,
  actualBarHeight: 8,
  /** Vertical gap between the planned and the actual bar. */
  barGap: 2,
  barRadius: 3,
  /** Empty width right of the last day, so that labels behind the last bars stay visible. */
  rightPadding: 240,
});

/** Height of the planned bar, the gap and the actual bar together. */
export const BAR_BLOCK_HEIGHT = chartLayout.plannedBarHeight + chartLayout.barGap + chartLayout.actualBarHeight;

/** The bar block is centred in a task row: planned bar 8 px below the row top, actual bar 18 px. */
export const PLANNED_BAR_OFFSET = (chartLayout.rowHeight - BAR_BLOCK_HEIGHT) / 2;
export const ACTUAL_BAR_OFFSET = PLANNED_BAR_OFFSET + chartLayout.plannedBarHeight + chartLayout.barGap;

/** Font family list of every text drawn on a chart canvas. */
export const CHART_FONT_FAMILY = '"Yu Gothic", "游ゴシック", Meiryo, sans-serif';

/** A canvas font text in the chart's family, e.g. chartFont(11, true) = "bold 11px …". */
export function chartFont(sizePx: number, bold = false): string {
  return (bold ? 'bold ' : '') + sizePx + 'px ' + CHART_FONT_FAMILY;
}
