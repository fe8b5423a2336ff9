import { describe, expect, it } from 'vitest';
import { baselineLineY, drawBaselineBar } from '../../../web/chart/baselineBar';
import { baselineLegend, buildBaselineOverlay, mergeSpans } from '../../../web/chart/baselineOverlay';

function snapshot(tasks: { id: string; sectionId: string; start: string | null; end: string | null }[]): string {
  return JSON.stringify({
    v: 1,
    projectStart: '2025-04-01',
    contractEnd: null,
    tasks: tasks.map((t, i) => ({ ...t, sectionName: '', name: 't' + i, barText: null, sectionOrder: 0, sortOrder: i })),
  });
}

describe('mergeSpans', () => {
  it.each<[string, { start: string; end: string }[], { start: string; end: string }[]]>([
    ['adjacent spans join', [{ start: '2025-04-06', end: '2025-04-08' }, { start: '2025-04-01', end: '2025-04-05' }], [{ start: '2025-04-01', end: '2025-04-08' }]],
    ['a one-day gap keeps them apart', [{ start: '2025-04-01', end: '2025-04-05' }, { start: '2025-04-07', end: '2025-04-08' }], [{ start: '2025-04-01', end: '2025-04-05' }, { start: '2025-04-07', end: '2025-04-08' }]],
    ['a contained span does not shorten', [{ start: '2025-04-01', end: '2025-04-30' }, { start: '2025-04-03', end: '2025-04-04' }, { start: '2025-05-01', end: '2025-05-02' }], [{ start: '2025-04-01', end: '2025-05-02' }]],
    ['across a month end', [{ start: '2025-03-20', end: '2025-03-31' }, { start: '2025-04-01', end: '2025-04-02' }], [{ start: '2025-03-20', end: '2025-04-02' }]],
    ['reversed spans are dropped', [{ start: '2025-04-05', end: '2025-04-01' }], []],
  ])('%s', (_, spans, expected) => {
    const copy = structuredClone(spans);
    expect(mergeSpans(spans)).toEqual(expected);
    expect(spans).toEqual(copy);
  });
});

describe('buildBaselineOverlay', () => {
  const baselines = [
    {
      id: 'b1',
      name: '着工前',
      created_at: '2025-03-31T16:30:00.000Z', // 2025-04-01 in Tokyo
      snapshot: snapshot([
        { id: 't1', sectionId: 'S', start: '2025-04-01', end: '2025-04-03' },
        { id: 't2', sectionId: 'S', start: '2025-04-04', end: '2025-04-06' },
        { id: 'gone', sectionId: 'S', start: '2025-04-10', end: '2025-04-11' },
        { id: 't3', sectionId: 'T', start: '2025-04-02', end: null },
      ]),
    },
    { id: 'empty', name: '空', created_at: '2025-04-01T00:00:00.000Z', snapshot: snapshot([{ id: 't1', sectionId: 'S', start: null, end: null }]) },
    { id: 'broken', name: '壊れ', created_at: '2025-04-01T00:00:00.000Z', snapshot: '{' },
  ];
  const tasks = [{ id: 't1' }, { id: 't2' }, { id: 't3' }];

  it('builds spans, merged section spans and the missing count', () => {
    const o = buildBaselineOverlay(baselines, 'b1', tasks)!;
    expect(o.savedISO).toBe('2025-04-01');
    expect([...o.spans.keys()]).toEqual(['t1', 't2', 'gone']);
    expect(o.sectionSpans.get('S')).toEqual([
      { start: '2025-04-01', end: '2025-04-06' },
      { start: '2025-04-10', end: '2025-04-11' },
    ]);
    expect(o.sectionSpans.has('T')).toBe(false);
    expect(o.missing).toBe(1);
    expect(baselineLegend(o)).toBe('基準工程「着工前」（2025/04/01 保存）の期間');
  });

  it.each([[null], ['nope'], ['empty'], ['broken']])('gives no overlay for %j', (id) => {
    expect(buildBaselineOverlay(baselines, id, tasks)).toBeNull();
  });
});

describe('baseline bar', () => {
  it('draws a line with a tick at each end', () => {
    const rects: number[][] = [];
    const ctx = { fillStyle: '' as unknown, fillRect: (...r: number[]) => void rects.push(r) };
    drawBaselineBar(ctx as never, 10, 58, 46, '#8B5CF6');
    expect(ctx.fillStyle).toBe('#8B5CF6');
    expect(rects).toEqual([
      [11, 45, 46, 2],
      [11, 44, 1.5, 4],
      [55.5, 44, 1.5, 4],
    ]);
    rects.length = 0;
    drawBaselineBar(ctx as never, 10, 10, 46, '#000', 1);
    expect(rects[0]).toEqual([11, 45.5, 2, 1]);
    expect(rects[1]).toEqual([11, 44, 1, 4]);
  });

  it.each([
    [44, 52, 2, 48],
    [0, 3, 2, 1.5],
    [0, 1, 2, 1.5],
    [0, 6, 4, 3],
  ])('baselineLineY(%s, %s, %s) = %s', (rowTop, barTop, t, expected) => {
    expect(baselineLineY(rowTop, barTop, t)).toBe(expected);
  });
});
