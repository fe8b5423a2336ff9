// What a large chart lays out once per data change rather than at every paint: each planned
// bar's box (for the selection marks) and every link arrow, indexed by the height bands it
// crosses, so a paint draws only the arrows that cross its region. The geometry lives in typed
// arrays; objects are made only for what a paint asks for.

import type { Dependency } from '../data/types';
import { isoDayNumber } from '../rules';
import type { DayInput } from './chartDays';
import { dayNumberOfInput } from './chartDays';
import { PLANNED_BAR_OFFSET } from './chartLayout';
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
  bar(taskId: string): BarBox | undefined;
  arrowCount: number;
  arrow(i: number): ArrowLayout;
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
  // Bars: task id → slot in three number arrays.
  const slot = new Map<string, number>();
  const bx0: number[] = [];
  const bx1: number[] = [];
  const bby: number[] = [];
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
      slot.set(task.id, bx0.length);
      bx0.push((start - first) * dayWidth);
      bx1.push((end - first + 1) * dayWidth);
      bby.push(by);
    }
  }

  // Arrows: from the predecessor's end (fx, fy) right to xm, down or up to ty, on to tx.
  const n = dependencies.length;
  const fx = new Float64Array(n);
  const fy = new Float64Array(n);
  const xm = new Float64Array(n);
  const ty = new Float64Array(n);
  const tx = new Float64Array(n);
  let count = 0;
  for (const link of dependencies) {
    const from = slot.get(link.predecessor_id);
    const to = slot.get(link.successor_id);
    if (from === undefined || to === undefined) continue;
    fx[count] = bx1[from];
    fy[count] = bby[from] + 9;
    tx[count] = bx0[to];
    ty[count] = bby[to] + 9;
    xm[count] = Math.max(bx0[to] - 6, bx1[from] + 6);
    count++;
  }
  const top = (i: number) => Math.min(fy[i], ty[i]) - 4;
  const bottom = (i: number) => Math.max(fy[i], ty[i]) + 4;
  const left = (i: number) => Math.min(fx[i], tx[i] - HEAD) - 1;
  const right = (i: number) => Math.max(xm[i], tx[i], fx[i]) + 1;

  // Height bands → arrows crossing them, as offsets into one list (counted, then filled).
  let bandCount = 0;
  for (let i = 0; i < count; i++) bandCount = Math.max(bandCount, Math.floor(bottom(i) / BAND) + 1);
  const starts = new Int32Array(bandCount + 1);
  for (let i = 0; i < count; i++) for (let b = Math.floor(top(i) / BAND); b <= Math.floor(bottom(i) / BAND); b++) starts[b + 1]++;
  for (let b = 0; b < bandCount; b++) starts[b + 1] += starts[b];
  const members = new Int32Array(starts[bandCount]);
  const fill = starts.slice(0, bandCount);
  for (let i = 0; i < count; i++) for (let b = Math.floor(top(i) / BAND); b <= Math.floor(bottom(i) / BAND); b++) members[fill[b]++] = i;

  const arrow = (i: number): ArrowLayout => ({
    points: [
      { x: fx[i], y: fy[i] },
      { x: xm[i], y: fy[i] },
      { x: xm[i], y: ty[i] },
      { x: tx[i], y: ty[i] },
    ],
    head: { x: tx[i], y: ty[i] },
  });

  return {
    bar(taskId) {
      const i = slot.get(taskId);
      return i === undefined ? undefined : { x0: bx0[i], x1: bx1[i], by: bby[i] };
    },
    arrowCount: count,
    arrow,
    arrowsIn(region) {
      const seen = new Set<number>();
      const r = region.x + region.w;
      const b = region.y + region.h;
      const last = Math.min(Math.floor(b / BAND), bandCount - 1);
      for (let band = Math.max(Math.floor(region.y / BAND), 0); band <= last; band++) {
        for (let k = starts[band]; k < starts[band + 1]; k++) {
          const i = members[k];
          if (right(i) >= region.x && left(i) <= r && bottom(i) >= region.y && top(i) <= b) seen.add(i);
        }
      }
      return [...seen].sort((x, y) => x - y).map(arrow);
    },
  };
}
