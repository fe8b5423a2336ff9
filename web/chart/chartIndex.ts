// What a large chart lays out once per data change rather than at every paint: each planned
// bar's box (for the selection marks) and every link arrow, indexed by the height bands it
// crosses, so a paint draws only the arrows that cross its region.

import type { Dependency } from '../data/types';
import type { DayInput } from './chartDays';
import { PLANNED_BAR_OFFSET } from './chartLayout';
import { isoDayNumber } from '../rules';
import { dayNumberOfInput } from './chartDays';
import type { ChartView } from './layersGrid';
import type { ArrowLayout } from './layersOverlays';
import type { GanttRow } from './rowModel';
import { rowTops } from './rowModel';

/** Left edge of the first day, right edge of the last, top of the 18 px bar block. */
export interface BarBox {
  x0: number;
  x1: number;
  by: number;
}

export interface ChartIndex {
  bars: ReadonlyMap<string, BarBox>;
  arrows: readonly ArrowLayout[];
  /** The arrows whose bounds meet the region, in link order. */
  arrowsIn(region: ChartView): ArrowLayout[];
}

const BAND = 256;
/** The arrow head reaches 5 px left of its tip and 3 px above and below. */
const HEAD = 5;

export function buildChartIndex(
  rows: readonly GanttRow[],
  dependencies: readonly Pick<Dependency, 'predecessor_id' | 'successor_id'>[],
  dayWidth: number,
  projectStart: DayInput,
): ChartIndex {
  const bars = new Map<string, BarBox>();
  const tops = rowTops(rows);
  const first = dayNumberOfInput(projectStart);
  // Day numbers straight from the texts: this runs over every task at every data change.
  for (let index = 0; index < rows.length; index++) {
    const row = rows[index];
    if (row.kind !== 'taskgroup') continue;
    const by = tops[index] + PLANNED_BAR_OFFSET;
    for (const task of row.tasks) {
      if (!task.planned_start) continue;
      let start = isoDayNumber(task.planned_start);
      const end = task.planned_end ? isoDayNumber(task.planned_end) : start;
      if (start < first) start = first;
      bars.set(task.id, { x0: (start - first) * dayWidth, x1: (end - first + 1) * dayWidth, by });
    }
  }
  const arrows: ArrowLayout[] = [];
  const bounds: { left: number; right: number; top: number; bottom: number }[] = [];
  const bands = new Map<number, number[]>();
  for (const link of dependencies) {
    const from = bars.get(link.predecessor_id);
    const to = bars.get(link.successor_id);
    if (!from || !to) continue;
    const fromY = from.by + 9;
    const toY = to.by + 9;
    const xm = Math.max(to.x0 - 6, from.x1 + 6);
    arrows.push({
      points: [
        { x: from.x1, y: fromY },
        { x: xm, y: fromY },
        { x: xm, y: toY },
        { x: to.x0, y: toY },
      ],
      head: { x: to.x0, y: toY },
    });
    const top = Math.min(fromY, toY) - 4;
    const bottom = Math.max(fromY, toY) + 4;
    bounds.push({ left: Math.min(from.x1, to.x0 - HEAD) - 1, right: Math.max(xm, to.x0, from.x1) + 1, top, bottom });
    const i = arrows.length - 1;
    for (let b = Math.floor(top / BAND); b <= Math.floor(bottom / BAND); b++) {
      const list = bands.get(b);
      if (list) list.push(i);
      else bands.set(b, [i]);
    }
  }
  return {
    bars,
    arrows,
    arrowsIn(region) {
      const seen = new Set<number>();
      const right = region.x + region.w;
      const bottom = region.y + region.h;
      for (let b = Math.floor(region.y / BAND); b <= Math.floor(bottom / BAND); b++) {
        for (const i of bands.get(b) ?? []) {
          const r = bounds[i];
          if (r.right >= region.x && r.left <= right && r.bottom >= region.y && r.top <= bottom) seen.add(i);
        }
      }
      return [...seen].sort((a, b) => a - b).map((i) => arrows[i]);
    },
  };
}
