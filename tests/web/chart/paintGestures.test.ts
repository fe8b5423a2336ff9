import { describe, expect, it } from 'vitest';
import type { BarDrag } from '../../../web/chart/dragCommit';
import type { ChartPaintInput } from '../../../web/chart/paintChart';
import { dragGroupOf, paintChartRegion } from '../../../web/chart/paintChart';
import { drawGroupShadows, drawLinkOverlay } from '../../../web/chart/paintGestures';
import { chartColors } from '../../../web/chart/palettes';
import { buildChartRows, buildHitRects, rowsHeight } from '../../../web/chart/rowModel';
import type { CategoryMap } from '../../../web/data/types';
import { dated, RecordingContext, section } from './paintFixtures';
import { linkRecord } from '../../support/linkRecord';

const START = '2025-03-03';
const DW = 10;
const tasks = [dated('a', '2025-03-05', '2025-03-07', { sort_order: 1 }), dated('b', '2025-03-10', '2025-03-12', { sort_order: 2 })];
const rows = buildChartRows([section('s1', 1)], tasks, new Map() as CategoryMap);
const today = new Date(2025, 2, 4, 9);
const rects = buildHitRects(rows, START, DW, today); // a: x 20-50 y 74-104; b: x 70-100 y 108-138

const drag: BarDrag = {
  taskId: 'a',
  target: 'planned',
  mode: 'move',
  bulk: true,
  linkedIds: [],
  startOffsetDays: 1,
  originalStart: '2025-03-05',
  originalEnd: '2025-03-07',
  ghostStart: '2025-03-08',
  ghostEnd: '2025-03-10',
};

describe('gesture overlays', () => {
  it('the other bars of a group move by the ghost’s calendar shift', () => {
    for (const [kind, fill, frame] of [
      ['selection', 'rgba(239, 159, 39, 0.35)', '#EF9F27'],
      ['linked', 'rgba(56, 138, 221, 0.30)', '#378ADD'],
    ] as const) {
      const rec = new RecordingContext();
      drawGroupShadows(rec.ctx, drag, ['a', 'b'], rects, DW, kind);
      expect(rec.ops('fillRect').map((c) => [c.args, c.state.fillStyle])).toEqual([[[100, 108, 30, 30], fill]]);
      expect(rec.ops('strokeRect').map((c) => [c.args, c.state.strokeStyle, c.state.lineWidth])).toEqual([
        [[100.5, 108.5, 29, 29], frame, 1.5],
      ]);
    }
  });

  it('the link source and the target under the pointer are framed, with a dashed line between', () => {
    const rec = new RecordingContext();
    drawLinkOverlay(rec.ctx, rects, { fromId: 'a', x0: 50, y0: 89, x1: 85, y1: 120, downX: 35, downY: 89 }, null);
    expect(rec.ops('strokeRect').map((c) => c.args)).toEqual([
      [19, 73, 32, 32],
      [69, 107, 32, 32],
    ]);
    const line = rec.ops('stroke')[0];
    expect(line.state.dash).toEqual([5, 3]);
    expect(rec.ops('lineTo')[0].args).toEqual([85, 120]);

    const pending = new RecordingContext();
    drawLinkOverlay(pending.ctx, rects, null, 'b');
    expect(pending.ops('strokeRect').map((c) => c.args)).toEqual([[69, 107, 32, 32]]);
    expect(pending.ops('stroke')).toEqual([]);
  });

  it('the ghost is labelled with its group only for moves', () => {
    expect(dragGroupOf(drag, new Set(['a', 'b', 'c']))).toEqual({ kind: 'selection', count: 3 });
    expect(dragGroupOf({ ...drag, bulk: false, linkedIds: ['a', 'b'] }, new Set())).toEqual({ kind: 'linked', count: 2 });
    expect(dragGroupOf({ ...drag, mode: 'resize_end' }, new Set(['a', 'b']))).toBeNull();
    expect(dragGroupOf(null, new Set())).toBeNull();
  });
});

describe('a full paint of a region', () => {
  const height = rowsHeight(rows);
  const input = (over: Partial<ChartPaintInput> = {}): ChartPaintInput => ({
    width: 30 * DW + 240,
    height,
    dayWidth: DW,
    dayCount: 30,
    projectStart: START,
    viewMode: 'day',
    colors: chartColors(),
    today,
    rows,
    hitRects: rects,
    tasks,
    dependencies: [],
    holidaySet: new Set(),
    saturdayWork: false,
    sundayWork: false,
    isPrint: false,
    critical: null,
    selected: new Set(),
    parallelCandidates: null,
    dayHighlight: null,
    noteDays: new Set(),
    emphasis: null,
    baseline: null,
    showDependencies: false,
    showSCurve: true,
    curves: null,
    gestures: { drag: null, copyDrag: null, marquee: null, linkDrag: null, pendingLink: null, linkMode: false },
    ...over,
  });
  const texts = (rec: RecordingContext) => rec.ops('fillText').map((c) => c.args[0]);

  it('starts with the background of the region and leaves the S-curve off the header strip', () => {
    const body = new RecordingContext();
    paintChartRegion(body.ctx, input(), { x: 0, y: 0, w: 540, h: height });
    expect(body.calls[0]).toMatchObject({ op: 'fillRect', args: [0, 0, 540, height] });
    expect(texts(body)).toContain('計画累計');

    const header = new RecordingContext();
    paintChartRegion(header.ctx, input(), { x: 0, y: 0, w: 200, h: 44 });
    expect(header.calls[0]).toMatchObject({ op: 'fillRect', args: [0, 0, 200, 44] });
    expect(texts(header)).not.toContain('計画累計');
    expect(texts(header)).toContain('今日');
  });

  it('draws the arrows when they are shown and in link mode', () => {
    const dependencies = [linkRecord('a', 'b', { id: 'l' })];
    const arrowHeads = (over: Partial<ChartPaintInput>) => {
      const rec = new RecordingContext();
      paintChartRegion(rec.ctx, input({ showSCurve: false, dependencies, ...over }), { x: 0, y: 0, w: 540, h: height });
      return rec.ops('fill').filter((c) => c.state.globalAlpha === 0.6).length;
    };
    const linking = { ...input().gestures, linkMode: true };
    expect(arrowHeads({})).toBe(0);
    expect(arrowHeads({ showDependencies: true })).toBe(1);
    expect(arrowHeads({ gestures: linking })).toBe(1);
    expect(arrowHeads({ gestures: linking, dependencies: [] })).toBe(0);
  });

  it('ends with the marquee badge once the marquee has moved', () => {
    const rec = new RecordingContext();
    const marquee = { x0: 15, y0: 80, x1: 110, y1: 115, hitTaskId: null, additive: false, emptyDayIdx: 1 };
    paintChartRegion(rec.ctx, input({ showSCurve: false, gestures: { ...input().gestures, marquee } }), { x: 0, y: 0, w: 540, h: height });
    expect(texts(rec).at(-1)).toBe('2件を選択');
  });
});
