import { describe, expect, it } from 'vitest';
import type { CategoryMap } from '../../../web/data/types';
import { chartColors, printColors } from '../../../web/chart/palettes';
import type { Emphasis } from '../../../web/chart/decorations';
import { closedSpanRects, clipOutClosedDays, drawGapConnector } from '../../../web/chart/paintClosedDays';
import {
  drawInspectionMarks,
  fillHatchedBar,
  fillRoundedBar,
  hatchClosedSpan,
} from '../../../web/chart/paintShapes';
import { drawChartEmphasisLabels, drawChartGrid, drawChartHeader, drawChartRows } from '../../../web/chart/paintLayers';
import {
  drawChartSCurve,
  drawChartTodayLine,
  drawCopyGhost,
  drawDependencyArrows,
  drawDragGhost,
} from '../../../web/chart/paintOverlays';
import { buildChartRows, buildHitRects } from '../../../web/chart/rowModel';
import { addDays, parseIsoDate } from '../../../web/rules';
import { dated, RecordingContext, section } from './paintFixtures';

const colors = chartColors();
const START = '2025-04-01';
const TODAY = new Date(2025, 3, 10, 9);
const categories: CategoryMap = new Map();

describe('shapes', () => {
  it('draw nothing when too narrow', () => {
    const rec = new RecordingContext();
    fillRoundedBar(rec.ctx, 0, 0, 0.9, 8, 3, '#000');
    fillHatchedBar(rec.ctx, 0, 0, 0.9, 8, '#000', '#111');
    hatchClosedSpan(rec.ctx, 0, 0, 0.5, 8, '#000');
    expect(rec.calls).toEqual([]);
  });

  it('outline a rounded bar only when an outline colour is given', () => {
    const rec = new RecordingContext();
    fillRoundedBar(rec.ctx, 0, 0, 20, 8, 3, '#111');
    fillRoundedBar(rec.ctx, 0, 0, 20, 8, 3, '#111', '#222');
    expect(rec.ops('fill').map((c) => c.state.fillStyle)).toEqual(['#111', '#111']);
    expect(rec.ops('stroke').map((c) => [c.state.strokeStyle, c.state.lineWidth])).toEqual([['#222', 1]]);
    expect(rec.depth).toBe(0);
  });

  it('hatch inside a clip and frame the waiting band with a dashed line', () => {
    const rec = new RecordingContext();
    fillHatchedBar(rec.ctx, 10, 0, 12, 18, 'fill', 'line');
    // Lines start every 6 px from -h to w + h: k = -18 … 30.
    expect(rec.ops('moveTo').map((c) => c.args[0])).toEqual([-8, -2, 4, 10, 16, 22, 28, 34, 40]);
    expect(rec.ops('moveTo').every((c) => c.state.clipped && c.state.lineWidth === 0.8)).toBe(true);
    expect(rec.ops('strokeRect')).toMatchObject([{ args: [10.5, 0.5, 11, 17], state: { dash: [3, 2], clipped: false } }]);
  });

  it('mark an inspection bar at both ends only when it is wide enough', () => {
    const count = (w: number) => {
      const rec = new RecordingContext();
      drawInspectionMarks(rec.ctx, 0, 0, w, 8, '#000');
      return rec.ops('fill').length;
    };
    // u = 8/3, so a second mark needs more than 10.67 px.
    expect([count(10), count(11)]).toEqual([1, 2]);
  });
});

describe('closed-day primitives', () => {
  const runs = [
    { start: parseIsoDate('2025-04-05'), end: parseIsoDate('2025-04-06') },
    { start: parseIsoDate('2025-04-12'), end: parseIsoDate('2025-04-12') },
  ];
  const xOf = (day: Date) => (day.getTime() - parseIsoDate(START).getTime()) / 86_400_000 * 4;

  it.each([
    [0, 100, [{ x: 16, w: 8 }, { x: 44, w: 4 }]],
    [18, 44.4, [{ x: 18, w: 6 }]],
    [20, 47.5, [{ x: 20, w: 4 }, { x: 44, w: 3.5 }]],
  ])('cut to %s … %s', (minX, maxX, expected) => {
    expect(closedSpanRects(runs, xOf, minX, maxX)).toEqual(expected);
  });

  it('clip the holes out of the rectangle with the even-odd rule', () => {
    const rec = new RecordingContext();
    clipOutClosedDays(rec.ctx, { x: 10, y: 0, w: 30, h: 22 }, [{ x: 5, w: 10 }, { x: 20, w: 4 }, { x: 45, w: 4 }]);
    expect(rec.ops('rect').map((c) => c.args)).toEqual([
      [10, 0, 30, 22],
      [10, 0, 5, 22],
      [20, 0, 4, 22],
    ]);
    expect(rec.ops('clip').map((c) => c.args)).toEqual([['evenodd']]);
  });

  it('bridge a hole with a dotted line 1 px inside its edges, not a hole of 2 px or less', () => {
    const rec = new RecordingContext();
    drawGapConnector(rec.ctx, { x: 10, w: 2 }, 5, 'red');
    expect(rec.calls).toEqual([]);
    drawGapConnector(rec.ctx, { x: 10, w: 8 }, 5, 'red');
    expect(rec.ops('moveTo')[0].args).toEqual([11, 5]);
    expect(rec.ops('lineTo')[0].args).toEqual([17, 5]);
    expect(rec.ops('stroke')[0].state).toMatchObject({ dash: [2, 3], lineWidth: 1.5, strokeStyle: 'red' });
  });
});

describe('drawChartRows', () => {
  const rows = buildChartRows(
    [section('s', 0)],
    [dated('t', '2025-04-03', '2025-04-08', { section_id: 's', status: 'active', actual_start: '2025-04-03', bar_text: '1F' })],
    categories,
  );
  const input = {
    width: 60 * 4 + 240,
    rows,
    dayWidth: 4,
    dayCount: 60,
    projectStart: START,
    colors,
    today: TODAY,
    saturdayWork: false,
    sundayWork: false,
    holidaySet: new Set<string>(),
    critical: new Set(['t']),
  };

  it('draws both bars inside the closed-day clip and the connectors outside it', () => {
    const rec = new RecordingContext();
    drawChartRows(rec.ctx, input);
    const fills = rec.ops('fill');
    // Active with an actual start: planned bar in barActual, estimated actual bar at 30 %.
    expect(fills.map((c) => [c.state.fillStyle, c.state.clipped])).toEqual([
      [colors.barActual, true],
      ['rgba(249, 115, 22, 0.3)', true],
    ]);
    const dotted = rec.ops('stroke').filter((c) => c.state.dash.join() === '2,3');
    expect(dotted.map((c) => [c.state.clipped, c.state.lineWidth])).toEqual([
      [false, 1.5],
      [false, 1],
    ]);
    expect(rec.depth).toBe(0);
  });

  it('draws the waiting band of an application outside the clip, so closed days do not cut it', () => {
    const app = buildChartRows(
      [section('s', 0)],
      [dated('a', '2025-04-02', '2025-04-09', { section_id: 's', name: '申請', step_type: 'application', lead_days: 5 })],
      categories,
    );
    const rec = new RecordingContext();
    drawChartRows(rec.ctx, { ...input, rows: app, critical: undefined });
    const band = rec.ops('fillRect').find((c) => c.state.fillStyle === colors.barApplicationWait);
    expect(band).toMatchObject({ args: [36, 80, 20, 18], state: { clipped: false } });
    // Its end has passed, so the bar itself is overdue red and cut by the weekend.
    expect(rec.ops('fill').find((c) => c.state.fillStyle === colors.barOverdue)?.state.clipped).toBe(true);
  });

  it('frames a critical bar and writes its label with a halo', () => {
    const rec = new RecordingContext();
    drawChartRows(rec.ctx, input);
    expect(rec.ops('strokeRect').find((c) => c.state.strokeStyle === '#DC2626')?.args).toEqual([8.5, 78.5, 23, 21]);
    const halo = rec.ops('strokeText')[0];
    const text = rec.ops('fillText')[0];
    expect(halo).toMatchObject({ args: ['1F', 38, 89], state: { strokeStyle: colors.bodyBg, lineWidth: 3, textAlign: 'left' } });
    expect(text).toMatchObject({ args: ['1F', 38, 89], state: { fillStyle: colors.rowText } });
  });
});

describe('painters', () => {
  it('leave the context as they found it', () => {
    const rows = buildChartRows(
      [section('s', 0), section('e', 1)],
      [
        dated('a', '2025-04-02', '2025-04-09', { section_id: 's', name: '申請', step_type: 'application', lead_days: 3 }),
        dated('b', '2025-04-03', '2025-04-12', { section_id: 's', name: '養生', step_type: 'curing', progress: 0.5 }),
        dated('c', '2025-04-03', '2025-04-12', { section_id: 's', name: '検査', step_type: 'inspection', sort_order: 2 }),
      ],
      categories,
    );
    const emphasis: Emphasis[] = [
      { id: 'r', kind: 'range', color: '#F59E0B', opacity: 0.2, enabled: true, label: '足場', start: '2025-04-02', end: '2025-04-04' },
    ];
    const hitRects = buildHitRects(rows, START, 10, TODAY);
    const rec = new RecordingContext();
    const common = { dayWidth: 10, dayCount: 60, projectStart: START, colors: printColors() };
    drawChartGrid(rec.ctx, {
      ...common, totalHeight: 200, saturdayWork: false, sundayWork: false, holidaySet: new Set(), today: TODAY,
      dayHighlight: {}, noteDays: new Set(), emphasis,
    });
    drawChartHeader(rec.ctx, { ...common, width: 840, viewMode: 'day' });
    drawChartRows(rec.ctx, {
      ...common, width: 840, rows, today: TODAY, saturdayWork: false, sundayWork: false, holidaySet: new Set(),
      isPrint: true, selected: new Set(['a']), parallelCandidates: new Set(['b']), emphasis,
    });
    drawChartEmphasisLabels(rec.ctx, { ...common, emphasis });
    drawDependencyArrows(rec.ctx, { ...common, rows, dependencies: [{ predecessor_id: 'a', successor_id: 'b' }] });
    drawChartSCurve(rec.ctx, {
      totalHeight: 200, width: 600, displayDayCount: 60, displayOffset: 0, fullTasks: rows.flatMap((r) => (r.kind === 'taskgroup' ? r.tasks : [])),
      fullProjectStart: START, fullDayCount: 60, colors: common.colors, today: TODAY,
    });
    drawChartTodayLine(rec.ctx, { ...common, totalHeight: 200, today: TODAY });
    drawDragGhost(rec.ctx, {
      ...common, hitRects, group: null,
      dragState: {
        taskId: 'a', target: 'planned', mode: 'move', bulk: false, linkedIds: [], startOffsetDays: 0,
        originalStart: '2025-04-02', originalEnd: '2025-04-09', ghostStart: '2025-04-03', ghostEnd: addDays(parseIsoDate('2025-04-09'), 1),
      },
    });
    drawCopyGhost(rec.ctx, { rows, dayWidth: 10, copyDrag: { taskId: 'a', spanDays: 2, grabOffsetDays: 0, dropDayIdx: 4, dropY: 80 } });
    expect(rec.calls.length).toBeGreaterThan(100);
    expect(rec.depth).toBe(0);
    expect(rec.calls.at(-1)?.state.clipped).toBe(false);
  });

  it('draw the today line dashed through the middle of today with its tag', () => {
    const rec = new RecordingContext();
    drawChartTodayLine(rec.ctx, { totalHeight: 300, dayWidth: 24, projectStart: START, today: TODAY, colors });
    expect(rec.ops('moveTo')[0]).toMatchObject({ args: [228.5, 0], state: { dash: [4, 3], lineWidth: 1.5 } });
    expect(rec.ops('fillText')[0]).toMatchObject({ args: ['今日', 228.5, 9], state: { fillStyle: colors.todayLine } });
  });

  it.each([
    // part of the chart, where the line starts, where it ends, whether the tag is drawn
    [{ x: 0, y: 0, w: 400, h: 100 }, 0, 102, true],
    [{ x: 100, y: 1000, w: 400, h: 100 }, 994, 1102, false], // starts on a whole dash period
    [{ x: 100, y: 340000, w: 400, h: 20000 }, 339997, 350000, false], // stops at the chart's bottom
  ])('draw the today line over the part %o only, its dashes where the whole line has them', (view, top, bottom, tag) => {
    const rec = new RecordingContext();
    drawChartTodayLine(rec.ctx, { totalHeight: 350000, dayWidth: 24, projectStart: START, today: TODAY, colors, view });
    expect(rec.ops('moveTo')[0].args).toEqual([228.5, top]);
    expect(rec.ops('lineTo')[0].args).toEqual([228.5, bottom]);
    expect(top % 7).toBe(0);
    expect(rec.ops('fillText').length).toBe(tag ? 1 : 0);
  });

  it('draw the S-curve\'s dashed scale lines over the part only, from a whole dash period', () => {
    const rec = new RecordingContext();
    const curve = {
      totalHeight: 1044, width: 600, displayDayCount: 60, displayOffset: 0, fullTasks: [dated('a', '2025-04-02', '2025-04-09')],
      fullProjectStart: START, fullDayCount: 60, colors, today: TODAY,
    };
    // The scale's lines lie at y 44, 244, …, 1044: only the 40 % line at 644 meets this part.
    drawChartSCurve(rec.ctx, curve, { x: 103, y: 600, w: 200, h: 100 });
    const dashed = rec.ops('lineTo').filter((c) => c.state.dash.join() === '2,3');
    expect(dashed.map((c) => c.args)).toEqual([[305, 644]]);
    expect(rec.ops('moveTo').filter((c) => c.state.dash.join() === '2,3').map((c) => c.args)).toEqual([[100, 644]]);
    // Their captions stand right of the day area.
    expect(rec.ops('fillText').filter((c) => c.args[1] === 604).map((c) => c.args[0])).toEqual(['40%']);
  });

  it('draw no today line in a part away from today', () => {
    const rec = new RecordingContext();
    drawChartTodayLine(rec.ctx, { totalHeight: 300, dayWidth: 24, projectStart: START, today: TODAY, colors, view: { x: 300, y: 0, w: 200, h: 300 } });
    expect(rec.calls.length).toBe(0);
  });

  it('box a range caption to its measured width', () => {
    const rec = new RecordingContext();
    const emphasis: Emphasis[] = [
      { id: 'r', kind: 'range', color: '#3B82F6', opacity: 0.2, enabled: true, label: '足場', start: '2025-04-03', end: '2025-04-05' },
      { id: 'n', kind: 'range', color: '#3B82F6', opacity: 0.2, enabled: true, label: null, start: '2025-04-03', end: '2025-04-05' },
    ];
    drawChartEmphasisLabels(rec.ctx, { dayWidth: 10, dayCount: 60, projectStart: START, colors, emphasis });
    expect(rec.ops('fillRect')).toMatchObject([{ args: [22, 46, 22, 16], state: { globalAlpha: 0.9 } }]);
    expect(rec.ops('strokeRect')[0].args).toEqual([22.5, 46.5, 21, 15]);
    expect(rec.ops('fillText')).toMatchObject([{ args: ['足場', 26, 48], state: { fillStyle: 'rgba(59, 130, 246, 0.55)' } }]);
  });
});
