// Hit rectangles indexed once per data change: by height band for the pointer's hit tests and
// by task for the ghosts and group shadows, so neither walks every bar of a large project.

import type { HitRect } from './rowModel';

const BAND = 32;

export interface HitIndex {
  rects: readonly HitRect[];
  /** Rectangles that may contain a point at height y, in list order. */
  near(y: number): readonly HitRect[];
  planned(taskId: string): HitRect | undefined;
  actual(taskId: string): HitRect | undefined;
}

const NONE: readonly HitRect[] = [];

export function indexHitRects(rects: readonly HitRect[]): HitIndex {
  const bands = new Map<number, HitRect[]>();
  const planned = new Map<string, HitRect>();
  const actual = new Map<string, HitRect>();
  for (const r of rects) {
    const own = r.target === 'planned' ? planned : actual;
    if (!own.has(r.taskId)) own.set(r.taskId, r);
    const last = Math.floor((r.y + r.h) / BAND);
    for (let b = Math.floor(r.y / BAND); b <= last; b++) {
      const list = bands.get(b);
      if (list) list.push(r);
      else bands.set(b, [r]);
    }
  }
  return {
    rects,
    near: (y) => bands.get(Math.floor(y / BAND)) ?? NONE,
    planned: (id) => planned.get(id),
    actual: (id) => actual.get(id),
  };
}

export interface LazyHits {
  readonly rects: readonly HitRect[];
  readonly index: HitIndex;
}

/** Hit rectangles built on first use: a chart that is only looked at never needs them. */
export function lazyHits(build: () => HitRect[]): LazyHits {
  let rects: HitRect[] | null = null;
  let index: HitIndex | null = null;
  return {
    get rects() {
      return (rects ??= build());
    },
    get index() {
      return (index ??= indexHitRects(this.rects));
    },
  };
}
