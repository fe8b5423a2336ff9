// Hit rectangles by row: the pointer's hit tests look in the one row under the pointer, and the
// ghosts and group shadows look bars up by task, so neither walks every bar of a large project.
// A row's rectangles are kept while its record and its top stay, so after an edit only the rows
// it changed are laid out again.

import type { DayInput } from './chartDays';
import type { GanttRow, HitRect } from './rowModel';
import { rowHeightOf, rowHitRects, rowTops } from './rowModel';

export interface HitIndex {
  rects: readonly HitRect[];
  /** Rectangles that may contain a point at height y, in list order. */
  near(y: number): readonly HitRect[];
  planned(taskId: string): HitRect | undefined;
  actual(taskId: string): HitRect | undefined;
}

export interface LazyHits {
  readonly rects: readonly HitRect[];
  readonly index: HitIndex;
}

const NONE: readonly HitRect[] = [];

/** The index over each row's rectangles; the lookups by task are made on first use. */
function indexOfRows(rows: readonly GanttRow[], tops: readonly number[], perRow: ReadonlyArray<readonly HitRect[]>): HitIndex {
  let all: HitRect[] | null = null;
  let byTask: { planned: Map<string, HitRect>; actual: Map<string, HitRect> } | null = null;
  const rects = () => (all ??= perRow.flat());
  const lookups = () => {
    if (byTask) return byTask;
    byTask = { planned: new Map(), actual: new Map() };
    for (const r of rects()) {
      const own = r.target === 'planned' ? byTask.planned : byTask.actual;
      if (!own.has(r.taskId)) own.set(r.taskId, r);
    }
    return byTask;
  };
  return {
    get rects() {
      return rects();
    },
    near(y) {
      // The last row starting at or above y; its rectangles stay inside its band.
      let lo = 0;
      let hi = tops.length - 1;
      if (hi < 0 || !(y >= tops[0])) return NONE;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (tops[mid] <= y) lo = mid;
        else hi = mid - 1;
      }
      return y < tops[lo] + rowHeightOf(rows[lo]) ? perRow[lo] : NONE;
    },
    planned: (id) => lookups().planned.get(id),
    actual: (id) => lookups().actual.get(id),
  };
}

/**
 * The hit rectangles of a chart, built on first use (a chart that is only looked at never needs
 * them). One maker per chart: it keeps each row's rectangles for the next rows it is given.
 */
export function rowHitsMaker(): (rows: readonly GanttRow[], start: DayInput, dayWidth: number, today: Date) => LazyHits {
  let kept: { start: DayInput; dayWidth: number; today: Date; byRow: WeakMap<GanttRow, { top: number; rects: HitRect[] }> } | null = null;
  return (rows, start, dayWidth, today) => {
    let index: HitIndex | null = null;
    const build = (): HitIndex => {
      if (!kept || kept.start !== start || kept.dayWidth !== dayWidth || kept.today !== today) {
        kept = { start, dayWidth, today, byRow: new WeakMap() };
      }
      const { byRow } = kept;
      const tops = rowTops(rows);
      const perRow = rows.map((row, i) => {
        if (row.kind !== 'taskgroup') return NONE;
        const old = byRow.get(row);
        if (old && old.top === tops[i]) return old.rects;
        const rects = rowHitRects(row, tops[i], start, dayWidth, today);
        byRow.set(row, { top: tops[i], rects });
        return rects;
      });
      return indexOfRows(rows, tops, perRow);
    };
    return {
      get rects() {
        return this.index.rects;
      },
      get index() {
        return (index ??= build());
      },
    };
  };
}
