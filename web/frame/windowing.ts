// Windowing arithmetic for long lists: which items meet the visible band, from heights that are
// measured once an item has been on screen and estimated until then. Pure; no DOM.

/** Heights by item key: measured where known, else the mean of those measured, else a first guess. */
export class HeightBook {
  private readonly measured = new Map<string, number>();
  private sum = 0;

  constructor(private readonly guess: number) {}

  get estimate(): number {
    return this.measured.size === 0 ? this.guess : this.sum / this.measured.size;
  }

  height(key: string): number {
    return this.measured.get(key) ?? this.estimate;
  }

  /**
   * Records the first measured height of an item; true when it is new. Later measures are not
   * taken: in an auto-sized table a row's height follows the rows rendered with it, and taking
   * each new measure would move the window, which changes the rows, which changes the heights.
   * Zero (not laid out) is ignored.
   */
  record(key: string, height: number): boolean {
    if (!(height > 0) || this.measured.has(key)) return false;
    this.sum += height;
    this.measured.set(key, height);
    return true;
  }
}

export interface Span {
  /** First item in the band. */
  start: number;
  /** One past the last item in the band. */
  end: number;
  /** Total height of the items before `start`. */
  before: number;
  /** Total height of the items from `end` on. */
  after: number;
}

/** The items whose extent meets [top, bottom), items laid out one after another from 0. */
export function spanOf(heights: readonly number[], top: number, bottom: number): Span {
  let y = 0;
  let i = 0;
  while (i < heights.length && y + heights[i] <= top) y += heights[i++];
  const start = i;
  const before = y;
  while (i < heights.length && y < bottom) y += heights[i++];
  let after = 0;
  for (let k = i; k < heights.length; k++) after += heights[k];
  return { start, end: i, before, after };
}

/** Every item, for printing and for lists short enough to show whole. */
export function wholeSpan(count: number): Span {
  return { start: 0, end: count, before: 0, after: 0 };
}
