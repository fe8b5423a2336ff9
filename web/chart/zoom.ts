// Zoom presets of the chart: how many pixels one calendar day takes and how the header
// labels the day axis. The toolbar shows them left to right in this order.

export type ZoomMode = 'day' | 'week' | 'month' | 'quarter';

export interface ZoomLevel {
  /** Button label. */
  readonly name: string;
  readonly mode: ZoomMode;
  /** Pixels per calendar day. */
  readonly dayWidth: number;
}

const presets: ZoomLevel[] = [
  { name: '日', mode: 'day', dayWidth: 40 },
  { name: '日(詳)', mode: 'day', dayWidth: 24 },
  { name: '週', mode: 'week', dayWidth: 14 },
  { name: '週(詳)', mode: 'week', dayWidth: 10 },
  { name: '月', mode: 'month', dayWidth: 6 },
  { name: '月(詳)', mode: 'month', dayWidth: 4 },
  { name: '四半期', mode: 'quarter', dayWidth: 2 },
  { name: '半年', mode: 'quarter', dayWidth: 1.2 },
  { name: '年', mode: 'quarter', dayWidth: 0.8 },
];

export const zoomLevels: readonly ZoomLevel[] = Object.freeze(presets.map((level) => Object.freeze(level)));

/** Every chart screen opens at "日(詳)"; the zoom is not stored. */
export const DEFAULT_ZOOM_INDEX = 1;
