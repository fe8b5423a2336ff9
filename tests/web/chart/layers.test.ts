import { describe, expect, it } from 'vitest';
import type { CategoryMap } from '../../../web/data/types';
import { chartColors } from '../../../web/chart/palettes';
import { monthStarts, weekStarts } from '../../../web/chart/dayAxis';
import type { Emphasis } from '../../../web/chart/decorations';
import { axisMarksInWindow, gridLayout, headerLayout, visibleColumns, type GridInput } from '../../../web/chart/layersGrid';
import { rowsLayout, type RowsInput, type TaskRowLayout } from '../../../web/chart/layersRows';
import { arrowLayout, copyGhostLayout, dragGhostLayout, todayLineX, type DragState } from '../../../web/chart/layersOverlays';
import { sCurveLayout } from '../../../web/chart/layersSCurve';
import { buildChartRows, buildHitRects, type GanttRow } from '../../../web/chart/rowModel';
import { dated, section, task } from './paintFixtures';

const colors = chartColors();
const measure = (text: string) => text.length * 7;
const categories: CategoryMap = new Map();
// 2025-04-01 is a Tuesday; 04-05/06 and 04-12/13 are weekends.
const START = '2025-04-01';
const TODAY = new Date(2025, 3, 10, 9, 0);

describe('visibleColumns', () => {
  it.each([
    [null, 10, 50, [0, 50]],
    [{ x: 0, y: 0, w: 100, h: 10 }, 0, 50, [0, 50]],
    [{ x: 95, y: 0, w: 100, h: 10 }, 10, 50, [8, 21]],
    [{ x: 95, y: 0, w: 100, h: 10 }, 10, 15, [8, 15]],
    [{ x: 900, y: 0, w: 100, h: 10 }, 10, 50, [89, 89]],
  ])('view %j at %s px over %s days → %j', (view, dw, n, expected) => {
    expect(visibleColumns(view, dw, n)).toEqual(expected);
  });
});

describe('axisMarksInWindow', () => {
  it('matches the full list inside the window and starts at the real start of the first week or month', () => {
    const count = 120;
    for (const [kind, full] of [
      ['month', monthStarts(START, count)],
      ['week', weekStarts(START, count)],
    ] as const) {
      for (const [first, end] of [[0, 10], [3, 40], [29, 31], [30, 90], [61, 120]]) {
        const marks = axisMarksInWindow(kind, START, first, end);
        const inside = full.filter((m) => m.index >= first && m.index <= end);
        const before = full.filter((m) => m.index <= first).at(-1)!;
        expect(marks.filter((m) => m.index >= first), `${kind} ${first}`).toEqual(inside);
        expect(marks[0], `${kind} ${first}`).toEqual(before);
      }
    }
  });
});

describe('gridLayout', () => {
  const base: GridInput = {
    totalHeight: 300,
    dayWidth: 10,
    dayCount: 60,
    projectStart: START,
    saturdayWork: false,
    sundayWork: true,
    holidaySet: new Set(['2025-04-29']),
    today: TODAY,
    colors,
    dayHighlight: {},
    noteDays: new Set(['2025-04-02']),
    emphasis: [],
  };
  const fills = (input: GridInput) =>
    gridLayout(input).shapes.flatMap((s) => (s.type === 'fill' ? [[s.x, s.w, s.color]] : []));
  const lines = (input: GridInput, color: string) =>
    gridLayout(input).shapes.flatMap((s) => (s.type === 'line' && s.color === color ? [s.x] : []));

  it('colours unworked weekends, holidays, note days and today, only in the view', () => {
    const view = { x: 0, y: 0, w: 150, h: 100 };
    expect(fills({ ...base, view })).toEqual([
      [40, 10, colors.weekend], // Saturday 04-05; Sunday is worked
      [110, 10, colors.weekend],
      [10, 10, 'rgba(56, 189, 248, 0.2)'],
      [90, 10, colors.today],
    ]);
    expect(fills({ ...base, view: { x: 250, y: 0, w: 100, h: 100 } })).toEqual([
      [250, 10, colors.weekend],
      [280, 10, colors.holiday],
      [320, 10, colors.weekend],
      [90, 10, colors.today],
    ]);
  });

  it('draws day lines over the view, week lines from column 0 and month lines after the first month', () => {
    const view = { x: 0, y: 0, w: 100, h: 100 };
    expect(lines({ ...base, view }, colors.gridMinor)).toEqual([10.5, 20.5, 30.5, 40.5, 50.5, 60.5, 70.5, 80.5, 90.5, 100.5, 110.5]);
    expect(lines({ ...base, view }, colors.gridMajor)).toEqual([0.5, 60.5]);
    expect(lines(base, colors.headerBorder)).toEqual([300.5]);
  });

  it('clips range emphases to the chart and skips those outside it', () => {
    const range = (start: string, end: string): Emphasis => ({
      id: start, kind: 'range', color: '#F59E0B', opacity: 0.2, enabled: true, label: null, start, end,
    });
    const shapes = gridLayout({
      ...base,
      emphasis: [range('2025-03-20', '2025-04-02'), range('2025-06-10', '2025-06-20'), range('2025-05-29', '2025-07-01')],
    }).shapes.filter((s) => s.color.startsWith('rgba(245, 158, 11'));
    expect(shapes).toEqual([
      { type: 'fill', x: 0, w: 20, color: 'rgba(245, 158, 11, 0.2)' },
      { type: 'line', x: 0.75, color: 'rgba(245, 158, 11, 0.55)', width: 1.5 },
      { type: 'line', x: 19.25, color: 'rgba(245, 158, 11, 0.55)', width: 1.5 },
      { type: 'fill', x: 580, w: 20, color: 'rgba(245, 158, 11, 0.2)' },
      { type: 'line', x: 580.75, color: 'rgba(245, 158, 11, 0.55)', width: 1.5 },
      { type: 'line', x: 599.25, color: 'rgba(245, 158, 11, 0.55)', width: 1.5 },
    ]);
  });
});

describe('headerLayout', () => {
  const header = (start: string, dayWidth: number, viewMode: 'day' | 'week' | 'month' | 'quarter', dayCount = 60) =>
    headerLayout({ width: 2000, dayWidth, dayCount, projectStart: start, viewMode, colors }, measure);

  it('writes the year when the month has room, the month alone when it has 20 px, else nothing', () => {
    expect(header(START, 24, 'day').monthLabels.map((l) => [l.text, l.x])).toEqual([
      ['2025年4月', 6],
      ['2025年5月', 726],
    ]);
    expect(header(START, 2, 'quarter').monthLabels.map((l) => l.text)).toEqual(['4月', '5月']);
    expect(header('2025-04-29', 4, 'month').monthLabels.map((l) => l.text)).toEqual(['2025年5月', '2025年6月']);
    expect(header(START, 24, 'day').monthSeparators).toEqual([720.5]);
  });

  it('labels days by zoom: every day, Mondays, or firsts of months; weeks at month zooms', () => {
    const wide = header(START, 24, 'day', 7).dayLabels;
    expect(wide.map((l) => [l.text, l.x, l.color])).toEqual([
      ['1', 12, colors.headerText],
      ['2', 36, colors.headerText],
      ['3', 60, colors.headerText],
      ['4', 84, colors.headerText],
      ['5', 108, '#3B82F6'],
      ['6', 132, '#EF4444'],
      ['7', 156, colors.headerText],
    ]);
    expect(header(START, 14, 'week', 20).dayLabels.map((l) => l.text)).toEqual(['7', '14']);
    expect(header(START, 6, 'day', 60).dayLabels.map((l) => l.text)).toEqual(['1', '1']);
    expect(header(START, 4, 'month', 14).dayLabels.map((l) => [l.text, l.x])).toEqual([
      ['4/1', 14],
      ['4/7', 38],
      ['4/14', 66],
    ]);
    expect(header(START, 2, 'quarter').dayLabels).toEqual([]);
  });
});

describe('region layouts', () => {
  it('add no line or label that the whole chart lacks, also for a view in the padding right of the last day', () => {
    // 30 days at 10 px end at x = 300; the canvas is 540 px wide.
    const common = { dayWidth: 10, dayCount: 30, projectStart: START, colors };
    const grid = (view?: { x: number; y: number; w: number; h: number }) =>
      gridLayout({
        ...common, totalHeight: 200, saturdayWork: false, sundayWork: false, holidaySet: new Set(), today: TODAY,
        dayHighlight: {}, noteDays: new Set(), emphasis: [], view,
      }).shapes.filter((s) => s.type === 'line');
    const header = (viewMode: 'day' | 'month', view?: { x: number; y: number; w: number; h: number }) => {
      const h = headerLayout({ ...common, width: 540, viewMode, view }, measure);
      return [...h.monthLabels, ...h.dayLabels, ...h.monthSeparators];
    };
    for (const x of [0, 150, 290, 320, 400, 520]) {
      const view = { x, y: 0, w: 20, h: 100 };
      expect(grid(), `grid at ${x}`).toEqual(expect.arrayContaining(grid(view)));
      for (const mode of ['day', 'month'] as const) {
        expect(header(mode), `${mode} header at ${x}`).toEqual(expect.arrayContaining(header(mode, view)));
      }
    }
  });
});

function rowsInput(rows: GanttRow[], fields: Partial<RowsInput> = {}): RowsInput {
  return {
    width: 60 * 10 + 240,
    rows,
    dayWidth: 10,
    dayCount: 60,
    projectStart: START,
    colors,
    today: TODAY,
    saturdayWork: false,
    sundayWork: false,
    holidaySet: new Set(),
    ...fields,
  };
}

function taskRows(input: RowsInput): TaskRowLayout[] {
  return rowsLayout(input, measure).filter((r): r is TaskRowLayout => r.kind === 'taskgroup');
}

describe('rowsLayout', () => {
  it('tints an empty section at 22 % and odd task rows with the data colour; undated rows get no bar', () => {
    const rows = buildChartRows(
      [section('a', 0), section('empty', 1)],
      [task('x', { section_id: 'a', name: 'x' }), task('y', { section_id: 'a', name: 'y' })],
      categories,
    );
    const layout = rowsLayout(rowsInput(rows), measure);
    expect(layout.map((r) => (r.kind === 'section' ? r.fill : r.tint))).toEqual([
      '#336699',
      null,
      'rgba(204, 221, 238, 0.15)',
      'rgba(51, 102, 153, 0.22)',
    ]);
    expect(layout.flatMap((r) => (r.kind === 'taskgroup' ? [...r.bars, ...r.labels] : []))).toEqual([]);
  });

  it('cuts closed days out of bars from 3 px per day on, and hatches curing bars instead', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [
        dated('work', '2025-04-03', '2025-04-08', { section_id: 's', name: 'a' }),
        dated('cure', '2025-04-03', '2025-04-08', { section_id: 's', name: 'b', step_type: 'curing' }),
        dated('note', '2025-04-03', '2025-04-08', { section_id: 's', name: 'c', step_type: 'note' }),
      ],
      categories,
    );
    const at = (dayWidth: number) => taskRows(rowsInput(rows, { dayWidth })).map((r) => r.bars[0]);
    const [work, cure, note] = at(4);
    expect(work.holes).toEqual([{ x: 16, w: 8 }]);
    expect(work.clip).toEqual({ x: 8, y: 72 + 8 - 2, w: 24, h: 22 });
    expect(work.connectors).toEqual([{ hole: { x: 16, w: 8 }, y: 84, color: 'rgba(220, 38, 38, 0.9)', width: 1.5 }]); // overdue red
    expect([cure.holes, cure.hatches]).toEqual([[], [{ x: 16, w: 8 }]]);
    expect([note.holes, note.hatches, note.actualPlaceholder]).toEqual([[], [], false]);
    expect(at(2).map((b) => [b.holes, b.hatches])).toEqual([[[], []], [[], []], [[], []]]);
  });

  it('keeps an actual bar that runs past the planned end inside the clip and bridges its holes too', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [
        dated('late', '2025-04-03', '2025-04-08', {
          section_id: 's',
          actual_start: '2025-04-03',
          actual_end: '2025-04-15',
          status: 'completed',
        }),
      ],
      categories,
    );
    const [bar] = taskRows(rowsInput(rows)).flatMap((r) => r.bars);
    expect(bar.actual).toEqual({ x: 21, w: 128, color: colors.barComplete, estimated: false });
    expect(bar.clip!.x + bar.clip!.w).toBeGreaterThanOrEqual(bar.actual!.x + bar.actual!.w);
    expect(bar.connectors.map((c) => [c.hole, c.y, c.width])).toEqual([
      [{ x: 40, w: 20 }, 84, 1.5],
      [{ x: 40, w: 20 }, 94, 1],
    ]);
  });

  it('puts the waiting band after an application and its label beyond the band', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [dated('app', '2025-04-03', '2025-04-04', { section_id: 's', name: '建築確認申請', step_type: 'application', lead_days: 5 })],
      categories,
    );
    const [row] = taskRows(rowsInput(rows));
    expect(row.bars[0].wait).toEqual({ x: 40, w: 50 });
    expect(row.bars[0].holes).toEqual([]);
    expect(row.labels[0]).toEqual({ text: '建築確認申請', x: 40 + 50 + 4 + 6, y: 72 + 8 + 9, align: 'left' });
  });

  it('places a label left of its bar when it does not fit, never ending left of its own width', () => {
    const rows = buildChartRows(
      [section('s', 0)],
      [
        dated('end', '2025-05-25', '2025-05-30', { section_id: 's', name: 'ラベル長い作業' }),
        dated('edge', '2025-04-01', '2025-05-30', { section_id: 's', name: 'x', bar_text: '左端に寄る作業名' }),
      ],
      categories,
    );
    const labels = taskRows(rowsInput(rows, { width: 620 })).map((r) => r.labels[0]);
    expect(labels).toEqual([
      { text: 'ラベル長い作業', x: 540 - 6, y: 89, align: 'right' },
      { text: '左端に寄る作業名', x: 8 * 7 + 2, y: 123, align: 'right' },
    ]);
  });

  it('lays out only rows within 24 px of the view', () => {
    const sections = Array.from({ length: 10 }, (_, i) => section('s' + i, i));
    const rows = buildChartRows(sections, [], categories);
    // Section rows are 28 px: 44, 72, 100, 128, 156, … 296.
    const cases: Array<[y: number, h: number, tops: number[]]> = [
      [150, 10, [100, 128, 156, 184]],
      [0, 10, []],
      [300, 100, [268, 296]],
      [600, 10, []],
    ];
    for (const [y, h, tops] of cases) {
      expect(rowsLayout(rowsInput(rows, { view: { x: 0, y, w: 100, h } }), measure).map((r) => r.top)).toEqual(tops);
    }
  });

  it('leaves out the bars drawn wholly beside the view, keeping those whose label, actual or baseline bar reaches it', () => {
    // One row of three bars: 04-01–02 (x 0–20, baseline 04-08–09 at x 70–90), 04-20–21 (x 190–210,
    // actual to 04-25 at x 250) and 05-10–11 (x 390–410, label 416–437).
    const rows = buildChartRows(
      [section('s', 0)],
      [
        dated('early', '2025-04-01', '2025-04-02', { section_id: 's', name: 'g', bar_text: 'abc' }),
        dated('mid', '2025-04-20', '2025-04-21', { section_id: 's', name: 'g', bar_text: 'abc', actual_start: '2025-04-20', actual_end: '2025-04-25' }),
        dated('late', '2025-05-10', '2025-05-11', { section_id: 's', name: 'g', bar_text: 'abc' }),
      ],
      categories,
    );
    const baseline = {
      id: 'b', name: 'b', savedISO: '2025-03-01', missing: 0, sectionSpans: new Map(),
      spans: new Map([['early', { start: '2025-04-08', end: '2025-04-09' }]]),
    };
    const cases: Array<[x: number, w: number, ids: string[]]> = [
      [0, 30, ['early']],
      [85, 10, ['early']], // its baseline
      [120, 10, []],
      [245, 10, ['mid']], // its actual bar
      [380, 5, ['late']],
      [440, 5, ['late']], // its label's halo
      [450, 5, []],
      [0, 1000, ['early', 'mid', 'late']],
    ];
    for (const [x, w, ids] of cases) {
      const layout = taskRows(rowsInput(rows, { baseline, view: { x, y: 0, w, h: 400 } }));
      expect(layout.flatMap((r) => r.bars.map((b) => b.task.id)), `view at ${x}`).toEqual(ids);
      expect(layout.flatMap((r) => r.labels).length).toBe(ids.length);
    }
  });

  it('marks critical, selected and candidate tasks and places the baseline above the bar', () => {
    const rows = buildChartRows([section('s', 0)], [dated('t', '2025-04-02', '2025-04-03', { section_id: 's' })], categories);
    const [bar] = taskRows(
      rowsInput(rows, {
        critical: new Set(['t']),
        selected: new Set(['t']),
        parallelCandidates: new Set(['other']),
        isPrint: true,
        baseline: {
          id: 'b', name: 'b', savedISO: '2025-03-01', missing: 0, sectionSpans: new Map(),
          spans: new Map([['t', { start: '2025-04-01', end: '2025-04-02' }]]),
        },
      }),
    ).flatMap((r) => r.bars);
    expect([bar.critical, bar.selected, bar.parallel]).toEqual([true, true, false]);
    expect(bar.baseline).toEqual({ x0: 0, x1: 20, y: 76, color: '#5B21B6' });
  });
});

describe('overlay layouts', () => {
  const rows = buildChartRows(
    [section('s', 0)],
    [
      dated('pred', '2025-04-02', '2025-04-06', { section_id: 's', name: 'a', sort_order: 0 }),
      dated('succ', '2025-04-04', '2025-04-05', { section_id: 's', name: 'b', sort_order: 1 }),
    ],
    categories,
  );

  it('draws a link to a successor that starts early with the leg 6 px right of the predecessor and a leftward last leg', () => {
    const [arrow] = arrowLayout(rows, [{ predecessor_id: 'pred', successor_id: 'succ' }, { predecessor_id: 'pred', successor_id: 'x' }], 10, START);
    expect(arrow.points).toEqual([
      { x: 60, y: 89 },
      { x: 66, y: 89 },
      { x: 66, y: 123 },
      { x: 30, y: 123 },
    ]);
  });

  it('puts the today line in the middle of today on a whole pixel and nowhere before the chart', () => {
    expect(todayLineX(TODAY, START, 7)).toBe(67.5);
    expect(todayLineX(new Date(2025, 2, 30), START, 10)).toBeNull();
  });

  it('captions a group drag with its count and signed shift', () => {
    const drag: DragState = {
      taskId: 'pred', target: 'planned', mode: 'move', bulk: true, linkedIds: [], startOffsetDays: 0,
      originalStart: '2025-04-02', originalEnd: '2025-04-06', ghostStart: '2025-03-31', ghostEnd: '2025-04-04',
    };
    const hits = buildHitRects(rows, START, 10, TODAY);
    const ghost = dragGhostLayout(drag, hits, 10, START, colors, { kind: 'selection', count: 3 });
    expect(ghost).toMatchObject({
      rect: { x: -9, y: 74, w: 48, h: 30 },
      color: colors.todayLine,
      text: '2025-03-31 〜 2025-04-04\u3000▦ 選んだ3件を −2日',
    });
    expect(dragGhostLayout({ ...drag, ghostStart: '2025-04-02' }, hits, 10, START, colors, { kind: 'linked', count: 2 })?.text)
      .toBe('2025-04-02 〜 2025-04-04\u3000🔗 後工程を含む2件を ±0日');
    expect(dragGhostLayout({ ...drag, target: 'actual' }, hits, 10, START, colors)).toBeNull();
  });

  it('shows a copy ghost only over a row', () => {
    const copy = { taskId: 'pred', spanDays: 2, grabOffsetDays: 0, dropDayIdx: 3, dropY: 80 };
    expect(copyGhostLayout(copy, rows, 10)).toMatchObject({ rect: { x: 31, y: 76, w: 28, h: 26 }, textY: 75 });
    expect(copyGhostLayout({ ...copy, dropY: 20 }, rows, 10)).toBeNull();
    expect(copyGhostLayout({ ...copy, dropY: 500 }, rows, 10)).toBeNull();
  });
});

describe('sCurveLayout', () => {
  const tasks = [dated('a', '2025-04-01', '2025-04-10', { progress: 0.5, actual_start: '2025-04-01', status: 'active' })];
  const base = {
    totalHeight: 244,
    width: 1000,
    displayDayCount: 11,
    displayOffset: 0,
    fullTasks: tasks,
    fullProjectStart: START,
    fullDayCount: 11,
    colors,
    today: new Date(2025, 3, 6, 12),
  };

  it('needs 50 px of body and at least one task', () => {
    expect(sCurveLayout({ ...base, totalHeight: 93 })).toBeNull();
    expect(sCurveLayout({ ...base, fullTasks: [] })).toBeNull();
  });

  it('maps days across the width and draws the actual curve up to today', () => {
    const layout = sCurveLayout(base)!;
    expect(layout.planned).toHaveLength(11);
    expect(layout.planned[0].x).toBe(0);
    expect(layout.planned[10].x).toBe(1000);
    expect(layout.planned[10].y).toBeCloseTo(44);
    expect(layout.actual).toHaveLength(6);
    expect(layout.today).toMatchObject({ x: 500, align: 'left', textX: 509, plannedText: '計画 60%' });
    // Within 120 px of the right edge the texts go left of the dots.
    expect(sCurveLayout({ ...base, width: 200 })!.today).toMatchObject({ x: 100, align: 'right', textX: 91 });
    expect(layout.scale.map((s) => [s.y, s.text])).toContainEqual([244, '0%']);
  });

  it('keeps the legend figures but no today marks when today is not shown', () => {
    const layout = sCurveLayout({ ...base, displayOffset: 8, displayDayCount: 3 })!;
    expect(layout.today).toBeNull();
    expect(layout.actual).toEqual([]);
    expect(layout.plannedPct).toBe(60);
  });
});
