// What a large chart lays out once per data change rather than at every paint: each planned
// bar's box (for the selection marks) and every link arrow, indexed by the height bands it
// crosses, so a paint draws only the arrows that cross its region. The geometry lives in typed
// arrays; objects are made only for what a paint asks for. After an edit the previous index is
// patched: only the bars of changed tasks or moved rows, and the arrows at them, are laid out
// again. An index built afresh is laid out on first need: until then a paint finds its arrows in
// one pass over the links.

import type { Dependency, Task } from '../data/types';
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

type Links = readonly Pick<Dependency, 'predecessor_id' | 'successor_id'>[];

/** Everything an index was built from and holds, kept for the next patch. */
interface IndexState {
  rows: readonly GanttRow[];
  tops: readonly number[];
  dependencies: Links;
  dayWidth: number;
  first: number;
  /** Task id → slot of its bar; each slot's task record and box. */
  slot: Map<string, number>;
  taskAt: Task[];
  bx0: Float64Array;
  bx1: Float64Array;
  bby: Float64Array;
  /** Per arrow (placed links, in link order): its bars' slots and its polyline. */
  from: Int32Array;
  to: Int32Array;
  fx: Float64Array;
  fy: Float64Array;
  xm: Float64Array;
  ty: Float64Array;
  tx: Float64Array;
  /** The arrows by height band, kept while no arrow moved. */
  bands?: Bands;
}

interface Bands {
  count: number;
  /** Band b holds `members[starts[b]]` up to `members[starts[b + 1]]`. */
  starts: Int32Array;
  members: Int32Array;
}

const BAND = 256;
/** The arrow head reaches 5 px left of its tip and 3 px above and below. */
const HEAD = 5;

// The arrays behind each index, kept while the index lives; the next index is patched from copies.
const states = new WeakMap<ChartIndex, IndexState>();

function barSpan(task: Task, first: number, dayWidth: number): [number, number] {
  // Day numbers straight from the texts: this runs over every task at every full build.
  let start = isoDayNumber(task.planned_start!);
  const end = task.planned_end ? isoDayNumber(task.planned_end) : start;
  if (start < first) start = first;
  return [(start - first) * dayWidth, (end - first + 1) * dayWidth];
}

function layArrow(s: IndexState, i: number): void {
  const from = s.from[i];
  const to = s.to[i];
  s.fx[i] = s.bx1[from];
  s.fy[i] = s.bby[from] + 9;
  s.tx[i] = s.bx0[to];
  s.ty[i] = s.bby[to] + 9;
  s.xm[i] = Math.max(s.bx0[to] - 6, s.bx1[from] + 6);
}

export function buildChartIndex(rows: readonly GanttRow[], dependencies: Links, dayWidth: number, projectStart: DayInput): ChartIndex {
  return indexFromBars(rows, barRowsOf(rows), dependencies, dayWidth, projectStart);
}

function indexFromBars(rows: readonly GanttRow[], bars: BarRows, dependencies: Links, dayWidth: number, projectStart: DayInput): ChartIndex {
  const { slot, taskAt, tops } = bars;
  const first = dayNumberOfInput(projectStart);
  const n0 = taskAt.length;
  const bx0 = new Float64Array(n0);
  const bx1 = new Float64Array(n0);
  for (let i = 0; i < n0; i++) [bx0[i], bx1[i]] = barSpan(taskAt[i], first, dayWidth);
  const from: number[] = [];
  const to: number[] = [];
  for (const link of dependencies) {
    const f = slot.get(link.predecessor_id);
    const t = slot.get(link.successor_id);
    if (f === undefined || t === undefined) continue;
    from.push(f);
    to.push(t);
  }
  const n = from.length;
  const state: IndexState = {
    rows, tops, dependencies, dayWidth, first, slot, taskAt,
    bx0, bx1, bby: Float64Array.from(bars.by),
    from: Int32Array.from(from), to: Int32Array.from(to),
    fx: new Float64Array(n), fy: new Float64Array(n), xm: new Float64Array(n), ty: new Float64Array(n), tx: new Float64Array(n),
  };
  for (let i = 0; i < n; i++) layArrow(state, i);
  return indexOf(state);
}

/** Each dated task's bar top, without its days: what finding the arrows of a region needs first. */
interface BarRows {
  tops: readonly number[];
  slot: Map<string, number>;
  taskAt: Task[];
  by: number[];
}

function barRowsOf(rows: readonly GanttRow[]): BarRows {
  const slot = new Map<string, number>();
  const taskAt: Task[] = [];
  const by: number[] = [];
  const tops = rowTops(rows);
  for (let index = 0; index < rows.length; index++) {
    const row = rows[index];
    if (row.kind !== 'taskgroup') continue;
    const y = tops[index] + PLANNED_BAR_OFFSET;
    for (const task of row.tasks) {
      if (!task.planned_start) continue;
      slot.set(task.id, taskAt.length);
      taskAt.push(task);
      by.push(y);
    }
  }
  return { tops, slot, taskAt, by };
}

/**
 * The arrows whose bounds meet the region, in link order, as `arrowsIn` of the built index finds
 * them: only the links that cross the region's height are laid out.
 */
function arrowsCrossing(bars: BarRows, dependencies: Links, dayWidth: number, first: number, region: ChartView): ArrowLayout[] {
  const { slot, taskAt, by } = bars;
  const r = region.x + region.w;
  const b = region.y + region.h;
  const found: ArrowLayout[] = [];
  for (const link of dependencies) {
    const f = slot.get(link.predecessor_id);
    const t = slot.get(link.successor_id);
    if (f === undefined || t === undefined) continue;
    const fy = by[f] + 9;
    const ty = by[t] + 9;
    if (Math.max(fy, ty) + 4 < region.y || Math.min(fy, ty) - 4 > b) continue;
    const fx = barSpan(taskAt[f], first, dayWidth)[1];
    const tx = barSpan(taskAt[t], first, dayWidth)[0];
    const xm = Math.max(tx - 6, fx + 6);
    if (Math.max(xm, tx, fx) + 1 < region.x || Math.min(fx, tx - HEAD) - 1 > r) continue;
    found.push({
      points: [
        { x: fx, y: fy },
        { x: xm, y: fy },
        { x: xm, y: ty },
        { x: tx, y: ty },
      ],
      head: { x: tx, y: ty },
    });
  }
  return found;
}

/** The index of the input, laid out when first asked for a bar or an arrow by number. */
function deferredChartIndex(rows: readonly GanttRow[], dependencies: Links, dayWidth: number, projectStart: DayInput): ChartIndex {
  let built: ChartIndex | null = null;
  let bars: BarRows | null = null;
  const full = (): ChartIndex => {
    if (!built) {
      built = indexFromBars(rows, (bars ??= barRowsOf(rows)), dependencies, dayWidth, projectStart);
      // From now on the next index is patched from this one.
      states.set(index, states.get(built)!);
    }
    return built;
  };
  const index: ChartIndex = {
    bar: (taskId) => full().bar(taskId),
    get arrowCount() {
      return full().arrowCount;
    },
    arrow: (i) => full().arrow(i),
    arrowsIn: (region) => (built ? built.arrowsIn(region) : arrowsCrossing((bars ??= barRowsOf(rows)), dependencies, dayWidth, dayNumberOfInput(projectStart), region)),
  };
  return index;
}

/**
 * The index of `rows`, patched from `previous` where it can be: the same links, day width and
 * start, and the same dated tasks, and the previous index laid out. Otherwise built afresh, on
 * first need. Equals `buildChartIndex` of the same input either way.
 */
export function updateChartIndex(
  previous: ChartIndex | null,
  rows: readonly GanttRow[],
  dependencies: Links,
  dayWidth: number,
  projectStart: DayInput,
): ChartIndex {
  const last = previous ? states.get(previous) : undefined;
  const first = dayNumberOfInput(projectStart);
  if (!last || last.dependencies !== dependencies || last.dayWidth !== dayWidth || last.first !== first) {
    return deferredChartIndex(rows, dependencies, dayWidth, projectStart);
  }
  if (last.rows === rows) return previous!;
  const next: IndexState = {
    ...last,
    rows,
    tops: rowTops(rows),
    taskAt: last.taskAt.slice(),
    bx0: last.bx0.slice(),
    bx1: last.bx1.slice(),
    bby: last.bby.slice(),
  };
  const dirty = new Uint8Array(last.taskAt.length);
  let anyDirty = false;
  // The height bands hold while every bar keeps its height: a drop moves bars sideways only.
  let movedDown = false;
  let placed = 0;
  for (let index = 0; index < rows.length; index++) {
    const row = rows[index];
    if (row.kind !== 'taskgroup') continue;
    const top = next.tops[index];
    // A row record that stands where it stood holds the same tasks: its bars did not move.
    if (last.rows[index] === row && last.tops[index] === top) {
      for (const task of row.tasks) if (task.planned_start) placed++;
      continue;
    }
    const y = top + PLANNED_BAR_OFFSET;
    for (const task of row.tasks) {
      if (!task.planned_start) continue;
      const i = last.slot.get(task.id);
      if (i === undefined) return deferredChartIndex(rows, dependencies, dayWidth, projectStart);
      placed++;
      if (next.taskAt[i] === task && next.bby[i] === y) continue;
      const [a, b] = barSpan(task, first, dayWidth);
      next.taskAt[i] = task;
      if (next.bx0[i] === a && next.bx1[i] === b && next.bby[i] === y) continue;
      if (next.bby[i] !== y) movedDown = true;
      next.bx0[i] = a;
      next.bx1[i] = b;
      next.bby[i] = y;
      dirty[i] = 1;
      anyDirty = true;
    }
  }
  // A bar gone (a task removed or its start cleared) changes which links are drawn.
  if (placed !== last.taskAt.length) return deferredChartIndex(rows, dependencies, dayWidth, projectStart);
  if (!anyDirty) next.bands = last.bands;
  else {
    next.bands = movedDown ? undefined : last.bands;
    next.fx = last.fx.slice();
    next.fy = last.fy.slice();
    next.xm = last.xm.slice();
    next.ty = last.ty.slice();
    next.tx = last.tx.slice();
    for (let i = 0; i < next.from.length; i++) if (dirty[next.from[i]] || dirty[next.to[i]]) layArrow(next, i);
  }
  return indexOf(next);
}

/** Each arrow listed under every height band its bounds cross. */
function bandsOf(count: number, top: (i: number) => number, bottom: (i: number) => number): Bands {
  let bandCount = 0;
  for (let i = 0; i < count; i++) bandCount = Math.max(bandCount, Math.floor(bottom(i) / BAND) + 1);
  const starts = new Int32Array(bandCount + 1);
  for (let i = 0; i < count; i++) for (let b = Math.floor(top(i) / BAND); b <= Math.floor(bottom(i) / BAND); b++) starts[b + 1]++;
  for (let b = 0; b < bandCount; b++) starts[b + 1] += starts[b];
  const members = new Int32Array(starts[bandCount]);
  const fill = starts.slice(0, bandCount);
  for (let i = 0; i < count; i++) for (let b = Math.floor(top(i) / BAND); b <= Math.floor(bottom(i) / BAND); b++) members[fill[b]++] = i;
  return { count: bandCount, starts, members };
}

/** The queries over one state; its height bands are counted and filled unless kept from the last. */
function indexOf(s: IndexState): ChartIndex {
  const { fx, fy, xm, ty, tx } = s;
  const count = s.from.length;
  const top = (i: number) => Math.min(fy[i], ty[i]) - 4;
  const bottom = (i: number) => Math.max(fy[i], ty[i]) + 4;
  const left = (i: number) => Math.min(fx[i], tx[i] - HEAD) - 1;
  const right = (i: number) => Math.max(xm[i], tx[i], fx[i]) + 1;

  const bands = (s.bands ??= bandsOf(count, top, bottom));
  const { starts, members } = bands;
  const bandCount = bands.count;

  const arrow = (i: number): ArrowLayout => ({
    points: [
      { x: fx[i], y: fy[i] },
      { x: xm[i], y: fy[i] },
      { x: xm[i], y: ty[i] },
      { x: tx[i], y: ty[i] },
    ],
    head: { x: tx[i], y: ty[i] },
  });

  const index: ChartIndex = {
    bar(taskId) {
      const i = s.slot.get(taskId);
      return i === undefined ? undefined : { x0: s.bx0[i], x1: s.bx1[i], by: s.bby[i] };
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
  states.set(index, s);
  return index;
}
