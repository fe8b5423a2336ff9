import { describe, expect, it } from 'vitest';
import type { CategoryMap, WorkCategory } from '../../../web/data/types';
import {
  buildChartRows,
  buildHitRects,
  linkTargetAt,
  rowAtY,
  rowTops,
  type GanttTaskRow,
  type HitRect,
} from '../../../web/chart/rowModel';
import { dated, section, task } from './paintFixtures';

const categories: CategoryMap = new Map([[1019, { id: 1019, name: '諸口工事' } as WorkCategory]]);

describe('buildChartRows', () => {
  it('stacks sections by sort order, each with its task rows grouped by name', () => {
    const sections = [section('b', 2), section('a', 1), section('empty', 2), section('c', 0)];
    const tasks = [
      task('t1', { section_id: 'a', name: '配筋', sort_order: 3, planned_start: '2025-04-10' }),
      task('t2', { section_id: 'a', name: '型枠', sort_order: 1 }),
      task('t3', { section_id: 'a', name: '配筋', sort_order: 2, planned_start: '2025-04-01' }),
      task('t4', { section_id: 'a', name: '配筋', sort_order: 4 }),
      task('t5', { section_id: 'a', name: '配筋 ', sort_order: 5 }),
      task('t6', { section_id: 'b', name: 'x', sort_order: 0 }),
      task('orphan', { section_id: 'gone', name: 'x' }),
    ];
    const rows = buildChartRows(sections, tasks, categories);
    expect(rows.map((r) => (r.kind === 'section' ? `S:${r.section.id}` : `${r.groupName}#${r.indexInSection}`))).toEqual([
      'S:c',
      'S:a',
      '型枠#0',
      '配筋#1',
      '配筋 #2',
      'S:b',
      'x#0',
      'S:empty',
    ]);
    // Undated first, then by planned start.
    expect((rows[3] as GanttTaskRow).tasks.map((t) => t.id)).toEqual(['t4', 't3', 't1']);
  });

  it.each([
    ['own label', { label: '基礎工事' }, '基礎工事'],
    ['category name', { label: null }, '諸口工事'],
    ['unknown category', { label: null, category_id: 77 }, '工種 #77'],
  ])('names a section row by its %s', (_, fields, name) => {
    const [row] = buildChartRows([section('s', 0, fields)], [], categories);
    expect(row).toMatchObject({ kind: 'section', categoryName: name });
  });
});

describe('rowAtY and rowTops', () => {
  const rows = buildChartRows([section('a', 0), section('b', 1)], [task('t', { section_id: 'a' })], categories);

  it('stacks rows from the header without gaps', () => {
    expect(rowTops(rows)).toEqual([44, 72, 106]);
  });

  it.each([
    [43.9, null],
    [44, 0],
    [71.9, 0],
    [72, 1],
    [105.9, 1],
    [106, 2],
    [133.9, 2],
    [134, null],
  ])('y %s → row %s', (y, index) => {
    expect(rowAtY(rows, y)?.index ?? null).toBe(index);
  });
});

describe('buildHitRects', () => {
  const start = '2025-04-01';
  const today = new Date(2025, 3, 10, 9);

  it('gives a whole-row rectangle without an actual bar and splits the row with one', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [
        dated('plain', '2025-04-02', '2025-04-03', { section_id: 's', sort_order: 0 }),
        dated('started', '2025-04-05', '2025-04-08', {
          section_id: 's',
          sort_order: 1,
          actual_start: '2025-04-04',
          status: 'active',
        }),
      ],
      categories,
    );
    // Section row 44 … 72, first task row at 72, second at 106.
    expect(buildHitRects(rows, start, 10, today)).toEqual<HitRect[]>([
      { taskId: 'plain', target: 'planned', x1: 10, x2: 30, y: 74, h: 30 },
      { taskId: 'started', target: 'planned', x1: 40, x2: 80, y: 108, h: 15 },
      { taskId: 'started', target: 'actual', x1: 30, x2: 100, y: 123, h: 15 },
    ]);
  });

  it('leaves out undated tasks and tasks that start before the chart', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [
        task('undated', { section_id: 's' }),
        task('startOnly', { section_id: 's', planned_start: '2025-04-02' }),
        dated('early', '2025-03-30', '2025-04-03', { section_id: 's' }),
      ],
      categories,
    );
    expect(buildHitRects(rows, start, 10, today)).toEqual([]);
  });
});

describe('linkTargetAt', () => {
  const rects: HitRect[] = [
    { taskId: 'a', target: 'actual', x1: 0, x2: 100, y: 0, h: 40 },
    { taskId: 'b', target: 'planned', x1: 50, x2: 51, y: 0, h: 20 },
  ];

  it.each([
    // A 1 px bar counts as 3 px wide, plus 3 px of slack: 47 … 56.
    [56, 10, 'b'],
    [56.5, 10, null],
    [47, 10, 'b'],
    [46.9, 10, null],
    [52, 20, 'b'],
    [52, 20.5, null],
  ])('(%s, %s) → %s', (x, y, id) => {
    expect(linkTargetAt(rects, x, y)?.taskId ?? null).toBe(id);
  });
});
