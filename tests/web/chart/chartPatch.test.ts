// The chart's rows, index and hit rectangles after an edit are patched from the last ones; after
// every one of a few hundred random edits they must equal a full rebuild of the same data.
import { describe, expect, it } from 'vitest';
import { buildChartIndex, updateChartIndex, type ChartIndex } from '../../../web/chart/chartIndex';
import { rowHitsMaker } from '../../../web/chart/hitIndex';
import { buildChartRows, buildHitRects, chartRowsOf, rowsHeight, type HitRect } from '../../../web/chart/rowModel';
import type { CategoryMap, Dependency, Section, Task } from '../../../web/data/types';
import { linkRecord } from '../../support/linkRecord';
import { sectionRecord } from '../../support/sectionRecord';
import { mulberry32 } from '../../support/seededRandom';
import { taskRecord } from '../../support/taskRecord';

const START = '2025-04-01';

const REGIONS = [
  [0, 0, 400, 300],
  [100, 250, 900, 600],
  [0, 0, 5000, 5000],
];

/**
 * Everything a paint or the marks can ask of an index: the arrows of a few regions first, as the
 * first paint asks them of an index not laid out yet, then its bars and arrows.
 */
function indexView(index: ChartIndex, tasks: readonly Task[], more: number[][], regionsOnly = false) {
  const regions = [...REGIONS, ...more].map(([x, y, w, h]) => index.arrowsIn({ x, y, w, h }));
  if (regionsOnly) return { regions };
  return {
    regions,
    bars: tasks.map((t) => [t.id, index.bar(t.id)]),
    arrows: Array.from({ length: index.arrowCount }, (_, i) => index.arrow(i)),
  };
}

const TODAY = new Date('2025-04-15T00:00:00+09:00');

/** What the pointer can ask of the hit rectangles, at every height of the chart. */
function hitView(hits: ReturnType<ReturnType<typeof rowHitsMaker>>, tasks: readonly Task[], height: number) {
  const at = (rects: readonly HitRect[], y: number) => rects.filter((r) => y >= r.y && y <= r.y + r.h);
  return {
    rects: hits.rects,
    near: Array.from({ length: height }, (_, y) => at(hits.index.near(y), y)),
    byTask: tasks.map((t) => [hits.index.planned(t.id), hits.index.actual(t.id)]),
  };
}

function fullHitView(rects: readonly HitRect[], tasks: readonly Task[], height: number) {
  return {
    rects,
    near: Array.from({ length: height }, (_, y) => rects.filter((r) => y >= r.y && y <= r.y + r.h)),
    byTask: tasks.map((t) => [rects.find((r) => r.taskId === t.id && r.target === 'planned'), rects.find((r) => r.taskId === t.id && r.target === 'actual')]),
  };
}

describe('patched chart rows, index and hit rectangles', () => {
  it('equal a full rebuild after each of 400 random edits', () => {
    const random = mulberry32(20261217);
    const int = (n: number) => Math.floor(random() * n);
    const pick = <T,>(list: readonly T[]): T => list[int(list.length)];
    const day = () => `2025-04-${String(1 + int(28)).padStart(2, '0')}`;
    const categories: CategoryMap = new Map();
    let sections: Section[] = [0, 1, 2].map((s) => sectionRecord({ id: `s${s}`, label: `工区${s}`, sort_order: s + 1 }));
    let tasks: Task[] = Array.from({ length: 24 }, (_, k) => {
      const start = day();
      return taskRecord({ id: `t${k}`, section_id: `s${k % 3}`, name: `作業${k % 7}`, sort_order: k, planned_start: start, planned_end: start });
    });
    let links: Dependency[] = Array.from({ length: 20 }, (_, n) => linkRecord(`t${n}`, `t${n + 3}`, { id: `l${n}` }));
    let serial = 100;
    const replace = (id: string, patch: Partial<Task>) => {
      tasks = tasks.map((t) => (t.id === id ? { ...t, ...patch } : t));
    };

    const edits: Array<() => void> = [
      () => replace(pick(tasks).id, { name: `作業${int(9)}` }),
      () => {
        const start = day();
        replace(pick(tasks).id, { planned_start: start, planned_end: random() < 0.8 ? start : null });
      },
      () => replace(pick(tasks).id, { planned_start: null, planned_end: null }),
      () => replace(pick(tasks).id, { sort_order: int(30) }),
      () => replace(pick(tasks).id, { section_id: pick(sections).id }),
      () => replace(pick(tasks).id, { progress: random() }),
      () => replace(pick(tasks).id, { actual_start: day(), actual_end: random() < 0.5 ? day() : null }),
      () => {
        const moved = new Set(tasks.filter(() => random() < 0.3).map((t) => t.id));
        tasks = tasks.map((t) => (moved.has(t.id) && t.planned_start ? { ...t, planned_start: day(), planned_end: day() } : t));
      },
      () => {
        const start = day();
        tasks = [...tasks, taskRecord({ id: `t${serial++}`, section_id: pick(sections).id, name: `作業${int(9)}`, sort_order: int(30), planned_start: start, planned_end: start })];
      },
      () => {
        const gone = pick(tasks).id;
        tasks = tasks.filter((t) => t.id !== gone);
      },
      () => {
        links = [...links, linkRecord(pick(tasks).id, pick(tasks).id, { id: `l${serial++}` })];
      },
      () => {
        links = links.filter((_, i) => i !== int(links.length));
      },
      () => {
        const s = pick(sections);
        sections = sections.map((x) => (x === s ? { ...x, sort_order: int(5) } : x));
      },
      () => {
        const s = pick(sections);
        sections = sections.map((x) => (x === s ? { ...x, label: `工区${int(9)}` } : x));
      },
      // No change at all: a new list of the same records.
      () => {
        tasks = [...tasks];
      },
    ];

    let index: ChartIndex | null = null;
    const hitsOf = rowHitsMaker();
    for (let i = 0; i < 400; i++) {
      pick(edits)();
      const dayWidth = random() < 0.05 ? 12 : 24;
      const rows = chartRowsOf(sections, tasks, categories);
      expect(rows).toEqual(buildChartRows(sections, tasks, categories));
      index = updateChartIndex(index, rows, links, dayWidth, START);
      // Now and then only the arrows of regions, so the next edit meets an index not laid out.
      const regionsOnly = random() < 0.25;
      // Small regions anywhere, so their edges meet the arrows' bounds.
      const more = Array.from({ length: 8 }, () => [int(800) - 30, int(rowsHeight(rows)) - 30, 1 + int(120), 1 + int(60)]);
      expect(indexView(index, tasks, more, regionsOnly)).toEqual(indexView(buildChartIndex(rows, links, dayWidth, START), tasks, more, regionsOnly));
      const height = rowsHeight(rows);
      expect(hitView(hitsOf(rows, START, dayWidth, TODAY), tasks, height)).toEqual(
        fullHitView(buildHitRects(rows, START, dayWidth, TODAY), tasks, height),
      );
    }
  }, 120_000);

  it('keep the row records that did not change', () => {
    const sections = ['a', 'b'].map((id, s) => sectionRecord({ id, sort_order: s + 1 }));
    const tasks = ['a', 'a', 'b', 'b'].map((s, k) => taskRecord({ id: `t${k}`, section_id: s, name: `作業${k}`, sort_order: k }));
    const before = chartRowsOf(sections, tasks, new Map());
    const after = chartRowsOf(sections, tasks.map((t) => (t.id === 't3' ? { ...t, name: '改' } : t)), new Map());
    // Section a whole, and in section b its own row and the unrenamed task's.
    after.slice(0, 5).forEach((row, i) => expect(row).toBe(before[i]));
    expect(after[5]).not.toBe(before[5]);
    expect(after[5]).toMatchObject({ groupName: '改', indexInSection: 1 });
  });
});
