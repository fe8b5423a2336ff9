import { describe, expect, it } from 'vitest';
import type { CategoryMap, Task } from '../../../web/data/types';
import { autoScrollStep, barHitAt, hasMoved, marqueeHits } from '../../../web/chart/pointerHits';
import type { PointerCapabilities, PointerContext, PointerReport, PointerState } from '../../../web/chart/pointerMachine';
import {
  clearLinking,
  hoverAt,
  idlePointerState,
  pointerCancel,
  pointerDown,
  pointerMove,
  pointerUp,
} from '../../../web/chart/pointerMachine';
import { buildChartRows, buildHitRects } from '../../../web/chart/rowModel';
import { isoDayNumber } from '../../../web/rules';
import { dated, section } from './paintFixtures';

// Chart from Monday 2025-03-03 at 10 px a day; Thursday 2025-03-20 is a public holiday.
// Rows: s1 (y 44-72), a (72-106), b (106-140), c (140-174), d (174-208), empty s2 (208-236).
const START = '2025-03-03';
const DW = 10;
const a = dated('a', '2025-03-05', '2025-03-07', { sort_order: 1 }); // x 20-50, y 74-104
const b = dated('b', '2025-03-10', '2025-03-12', { sort_order: 2 }); // x 70-100, y 108-138
const c = dated('c', '2025-03-17', '2025-03-17', { sort_order: 3 }); // x 140-150, narrow
const d = dated('d', '2025-03-03', '2025-03-06', {
  sort_order: 4,
  actual_start: '2025-03-04',
  actual_end: '2025-03-05',
}); // planned y 176-191, actual x 10-30 y 191-206
const TASKS: Task[] = [a, b, c, d];
const ALL: PointerCapabilities = {
  selectionChange: true,
  taskDrop: true,
  actualDrop: true,
  bulkMove: true,
  taskClick: true,
  toggleOffDay: true,
  emptyClick: true,
  taskCopy: true,
  parallelPick: true,
  linkCreate: true,
};

interface Setup {
  selected?: string[];
  linkMode?: boolean;
  candidates?: string[];
  linkedMove?: boolean;
  holidayWork?: boolean;
  can?: Partial<PointerCapabilities>;
}

function context(setup: Setup = {}): PointerContext {
  const rows = buildChartRows([section('s1', 1), section('s2', 2)], TASKS, new Map() as CategoryMap);
  const today = new Date(2025, 2, 10, 9);
  return {
    rows,
    hitRects: buildHitRects(rows, START, DW, today),
    tasks: TASKS,
    tasksById: new Map(TASKS.map((t) => [t.id, t])),
    chartStart: isoDayNumber(START),
    dayWidth: DW,
    today,
    rules: { saturdayWork: false, sundayWork: false, holidayWork: !!setup.holidayWork, holidays: new Set(['2025-03-20']) },
    selectedIds: new Set(setup.selected ?? []),
    linkMode: !!setup.linkMode,
    parallelCandidateIds: setup.candidates ? new Set(setup.candidates) : null,
    linkedMove: !!setup.linkedMove,
    can: { ...ALL, ...setup.can },
  };
}

type Point = [number, number];
interface Press {
  button?: number;
  shift?: boolean;
  alt?: boolean;
}

/** Press at the first point, move through the others, release at the last. */
function gesture(ctx: PointerContext, points: Point[], press: Press = {}, from: PointerState = idlePointerState) {
  const [x, y] = points[0];
  const down = pointerDown(from, ctx, { x, y, button: press.button ?? 0, shift: !!press.shift, alt: !!press.alt });
  let state = down.state;
  for (const [mx, my] of points.slice(1)) state = pointerMove(state, ctx, mx, my);
  const [ux, uy] = points[points.length - 1];
  const up = pointerUp(state, ctx, ux, uy);
  return { down, during: state, state: up.state, reports: [...down.reports, ...up.reports] };
}

const drop = (taskId: string, start: string, end: string, mode = 'move'): PointerReport => ({
  kind: 'taskDrop',
  taskId,
  start,
  end,
  mode: mode as 'move',
});

describe('bar hit test', () => {
  const rects = context().hitRects;
  it.each([
    [21, 89, 'a', 'resize_start'],
    [15, 89, 'a', 'resize_start'], // 5 px left of the bar still finds it
    [26, 89, 'a', 'resize_start'],
    [35, 89, 'a', 'move'],
    [44, 89, 'a', 'resize_end'],
    [56, 89, 'a', 'resize_end'],
    [141, 157, 'c', 'move'], // narrower than 20 px: never resized
    [149, 157, 'c', 'move'],
    [20, 186, 'd', 'move'],
    [12, 198, 'd', 'resize_start'], // the actual bar, below the planned one
  ])('(%d, %d) hits %s for %s', (x, y, id, mode) => {
    const hit = barHitAt(rects, x, y);
    expect(hit?.rect.taskId).toBe(id);
    expect(hit?.mode).toBe(mode);
  });

  it.each([
    [45, 'n2', 'resize_start'], // inside the second bar, within the first bar's slack
    [41, 'n1', 'resize_end'], // between the bars: the nearer end
    [43, 'n2', 'resize_start'],
    [38, 'n1', 'resize_end'],
  ])('in a merged row, (%d) hits %s', (x, id, mode) => {
    const rect = (taskId: string, x1: number, x2: number) => ({ taskId, target: 'planned' as const, x1, x2, y: 10, h: 30 });
    const hit = barHitAt([rect('n1', 0, 40), rect('n2', 44, 80)], x, 20);
    expect([hit?.rect.taskId, hit?.mode]).toEqual([id, mode]);
  });

  it('finds nothing beyond the tolerance, in the header or on a section row', () => {
    expect(barHitAt(rects, 13, 89)).toBeNull();
    expect(barHitAt(rects, 57, 89)).toBeNull();
    expect(barHitAt(rects, 35, 30)).toBeNull();
    expect(barHitAt(rects, 35, 60)).toBeNull();
  });
});

describe('bar drags', () => {
  it.each<[string, Setup, Point[], PointerReport[]]>([
    ['a move by whole working days', {}, [[35, 89], [85, 89]], [drop('a', '2025-03-10', '2025-03-12')]],
    ['a start dropped on Saturday goes to Monday, keeping three working days', {}, [[35, 89], [65, 89]], [drop('a', '2025-03-10', '2025-03-12')]],
    ['a Mon-Wed bar whose end lands on Sunday keeps its length', {}, [[85, 123], [125, 123]], [drop('b', '2025-03-14', '2025-03-18')]],
    ['a move over the holiday keeps the working days', {}, [[85, 123], [175, 123]], [drop('b', '2025-03-19', '2025-03-24')]],
    ['a move that snaps back onto its own dates does nothing', {}, [[85, 123], [65, 123]], []],
    ['a one-day bar dropped on Sunday stays one day', {}, [[145, 157], [205, 157]], [drop('c', '2025-03-24', '2025-03-24')]],
    ['a holiday is skipped', {}, [[145, 157], [175, 157]], [drop('c', '2025-03-21', '2025-03-21')]],
    ['a worked holiday is kept', { holidayWork: true }, [[145, 157], [175, 157]], [drop('c', '2025-03-20', '2025-03-20')]],
    [
      'the start dragged past the end leaves the end day',
      {},
      [[21, 89], [95, 89]],
      [drop('a', '2025-03-07', '2025-03-07', 'resize_start')],
    ],
    [
      'the end dragged before the start leaves the start day',
      {},
      [[48, 89], [0, 89]],
      [drop('a', '2025-03-05', '2025-03-05', 'resize_end')],
    ],
    ['the end extended onto a weekend snaps back to Friday: nothing changes', {}, [[48, 89], [65, 89]], []],
    ['the end extended past the weekend snaps only the end', {}, [[48, 89], [95, 89]], [drop('a', '2025-03-05', '2025-03-12', 'resize_end')]],
    [
      'an actual bar moves by calendar days without snapping',
      {},
      [[20, 198], [50, 198]],
      [{ kind: 'actualDrop', taskId: 'd', start: '2025-03-07', end: '2025-03-08', mode: 'move' }],
    ],
    [
      'resizing the actual start keeps its end',
      {},
      [[12, 198], [72, 198]],
      [{ kind: 'actualDrop', taskId: 'd', start: '2025-03-05', end: '2025-03-05', mode: 'resize_start' }],
    ],
    ['a press and release is a click', {}, [[35, 89]], [{ kind: 'taskClick', task: a }]],
    ['moving away and back is a click', {}, [[35, 89], [95, 89], [-30, 89], [38, 95]], [{ kind: 'taskClick', task: a }]],
    [
      'without drag editing every drag is a click',
      { can: { taskDrop: false, actualDrop: false } },
      [[35, 89], [95, 89]],
      [{ kind: 'taskClick', task: a }],
    ],
    [
      'a bulk move commits the shift of the snapped start',
      { selected: ['a', 'b'] },
      [[35, 89], [65, 89]],
      [{ kind: 'bulkMove', ids: ['a', 'b'], shift: 5 }],
    ],
    ['a bulk move whose start snaps back commits nothing', { selected: ['b', 'c'] }, [[145, 157], [135, 157]], []],
    [
      'resizing a selected bar changes only that bar',
      { selected: ['a', 'b'] },
      [[48, 89], [98, 89]],
      [drop('a', '2025-03-05', '2025-03-12', 'resize_end')],
    ],
    [
      'linked move takes the later tasks without actual dates',
      { linkedMove: true },
      [[35, 89], [45, 89]],
      [{ kind: 'bulkMove', ids: ['a', 'b', 'c'], shift: 1 }],
    ],
    [
      'linked move gives way to a multi-selection',
      { linkedMove: true, selected: ['a', 'c'] },
      [[35, 89], [45, 89]],
      [{ kind: 'bulkMove', ids: ['a', 'c'], shift: 1 }],
    ],
    [
      'grabbing an unselected bar clears the selection',
      { selected: ['b'] },
      [[35, 89], [45, 89]],
      [{ kind: 'selectionChange', ids: new Set() }, drop('a', '2025-03-06', '2025-03-10')],
    ],
  ])('%s', (_name, setup, points, reports) => {
    const result = gesture(context(setup), points);
    expect(result.down.capture).toBe(true);
    expect(result.reports).toEqual(reports);
    expect(result.state.drag).toBeNull();
  });

  it('the ghost follows the pointer on calendar days; linked ids ride along', () => {
    const ctx = context({ linkedMove: true });
    const { during } = gesture(ctx, [[35, 89], [65, 89]]);
    expect(during.drag).toMatchObject({ ghostStart: '2025-03-08', ghostEnd: '2025-03-10', linkedIds: ['a', 'b', 'c'] });
  });

  it('a bar without a drop callback keeps its ghost still', () => {
    const { during } = gesture(context({ can: { taskDrop: false } }), [[35, 89], [95, 89]]);
    expect(during.drag).toMatchObject({ ghostStart: '2025-03-05', ghostEnd: '2025-03-07' });
  });
});

describe('presses that start no drag', () => {
  it('Alt toggles the off day under the pointer and starts nothing', () => {
    const r = gesture(context(), [[41, 89]], { alt: true });
    expect(r.down.capture).toBe(false);
    expect(r.reports).toEqual([{ kind: 'toggleOffDay', task: a, date: '2025-03-07' }]);
    expect(gesture(context(), [[200, 89]], { alt: true }).reports).toEqual([]);
    // In the slack left of the bar: no day of the task, nothing toggles.
    expect(gesture(context(), [[16, 89]], { alt: true }).reports).toEqual([]);
  });

  it('other buttons do nothing', () => {
    const r = pointerDown(idlePointerState, context(), { x: 35, y: 89, button: 1, shift: false, alt: false });
    expect(r).toEqual({ state: idlePointerState, reports: [], capture: false });
  });
});

describe('copy drag', () => {
  it.each<[string, Point, PointerReport[]]>([
    ['onto another row', [125, 125], [{ kind: 'taskCopy', taskId: 'a', sectionId: 's1', date: '2025-03-14' }]],
    ['onto an empty section', [45, 220], [{ kind: 'taskCopy', taskId: 'a', sectionId: 's2', date: '2025-03-06' }]],
    ['onto the header', [125, 20], []],
    ['below the last row', [125, 300], []],
    ['before the chart start', [5, 125], []],
    ['a right click that stays put', [35, 89], []],
    ['a wobble under 5 px on the same day', [38, 92], []],
    ['a short move onto the next day', [41, 89], [{ kind: 'taskCopy', taskId: 'a', sectionId: 's1', date: '2025-03-06' }]],
  ])('%s', (_name, to, reports) => {
    expect(gesture(context(), [[35, 89], to], { button: 2 }).reports).toEqual(reports);
  });

  it('needs the copy callback and a planned bar', () => {
    expect(gesture(context({ can: { taskCopy: false } }), [[35, 89], [125, 125]], { button: 2 }).down.capture).toBe(false);
    expect(gesture(context(), [[20, 198], [125, 125]], { button: 2 }).down.capture).toBe(false);
  });
});

describe('marquee and clicks on empty space', () => {
  it.each<[string, Setup, Point[], Press, PointerReport[]]>([
    ['a click on empty space', {}, [[205, 80]], {}, [{ kind: 'emptyClick', sectionId: 's1', date: '2025-03-23' }]],
    ['a wobble under 5 px is a click', {}, [[205, 80], [209, 84]], {}, [{ kind: 'emptyClick', sectionId: 's1', date: '2025-03-23' }]],
    [
      'a click clears the selection first',
      { selected: ['a'] },
      [[205, 230]],
      {},
      [{ kind: 'selectionChange', ids: new Set() }, { kind: 'emptyClick', sectionId: 's2', date: '2025-03-23' }],
    ],
    ['a click below the rows reports nothing', {}, [[205, 300]], {}, []],
    ['a drag selects what it touches', {}, [[110, 115], [15, 80]], {}, [{ kind: 'selectionChange', ids: new Set(['a', 'b']) }]],
    ['Shift click adds a bar', { selected: ['b'] }, [[35, 89]], { shift: true }, [{ kind: 'selectionChange', ids: new Set(['b', 'a']) }]],
    ['Shift click removes a bar', { selected: ['a', 'b'] }, [[35, 89]], { shift: true }, [{ kind: 'selectionChange', ids: new Set(['b']) }]],
    [
      'a Shift drag adds to the selection',
      { selected: ['c'] },
      [[0, 100], [25, 200]],
      { shift: true },
      [{ kind: 'selectionChange', ids: new Set(['c', 'a', 'd']) }],
    ],
    ['a Shift click on empty space keeps the selection', { selected: ['c'] }, [[300, 89]], { shift: true }, [{ kind: 'selectionChange', ids: new Set(['c']) }]],
  ])('%s', (_name, setup, points, press, reports) => {
    expect(gesture(context(setup), points, press).reports).toEqual(reports);
  });

  it('a press on the header starts nothing', () => {
    const r = gesture(context({ selected: ['a'] }), [[205, 20]]);
    expect(r.down.capture).toBe(false);
    expect(r.reports).toEqual([{ kind: 'selectionChange', ids: new Set() }]);
  });

  it('marquee hits and movement', () => {
    const rects = context().hitRects;
    expect(marqueeHits({ x0: 75, y0: 205, x1: 25, y1: 100 }, rects)).toEqual(new Set(['a', 'b', 'd']));
    expect(marqueeHits({ x0: 101, y0: 100, x1: 139, y1: 139 }, rects)).toEqual(new Set());
    expect(hasMoved({ x0: 0, y0: 0, x1: 4, y1: -4 })).toBe(false);
    expect(hasMoved({ x0: 0, y0: 0, x1: 0, y1: -5 })).toBe(true);
  });
});

describe('link mode', () => {
  const ctx = context({ linkMode: true });
  const link = (from: string, to: string): PointerReport => ({ kind: 'linkCreate', predecessorId: from, successorId: to });

  it('a drag from one bar to another links them', () => {
    const r = gesture(ctx, [[35, 89], [85, 123]]);
    expect(r.during.linkDrag).toMatchObject({ fromId: 'a', x0: 50, y0: 89, x1: 85, y1: 123 });
    expect(r.reports).toEqual([link('a', 'b')]);
    expect(r.state).toEqual(idlePointerState);
  });

  it('a drag back onto the source or onto nothing links nothing', () => {
    expect(gesture(ctx, [[35, 89], [45, 95]]).reports).toEqual([]);
    expect(gesture(ctx, [[35, 89], [300, 89]]).reports).toEqual([]);
  });

  it('two clicks link the first to the second; clicking the pending bar again drops it', () => {
    const first = gesture(ctx, [[35, 89]]);
    expect(first.state.pendingLink).toBe('a');
    const second = gesture(ctx, [[85, 123]], {}, first.state);
    expect(second.reports).toEqual([link('a', 'b')]);
    expect(second.state.pendingLink).toBeNull();
    expect(gesture(ctx, [[35, 89]], {}, first.state).state.pendingLink).toBeNull();
  });

  it('a press on empty space, leaving link mode and Escape clear the pending bar; a cancel keeps it', () => {
    const pending = gesture(ctx, [[35, 89]]).state;
    expect(gesture(ctx, [[300, 89]], {}, pending).state.pendingLink).toBeNull();
    expect(clearLinking(pending).pendingLink).toBeNull();
    const dragging = pointerDown(pending, ctx, { x: 85, y: 123, button: 0, shift: false, alt: false }).state;
    expect(pointerCancel(dragging)).toEqual({ ...idlePointerState, pendingLink: 'a' });
  });

  it('uses the narrower link tolerance and ignores the secondary button', () => {
    expect(pointerDown(idlePointerState, ctx, { x: 16, y: 89, button: 0, shift: false, alt: false }).capture).toBe(false);
    expect(pointerDown(idlePointerState, ctx, { x: 35, y: 89, button: 2, shift: false, alt: false }).capture).toBe(false);
  });
});

describe('parallel pick', () => {
  const ctx = context({ candidates: ['b'], selected: ['a'] });
  it.each<[string, Point[], PointerReport[]]>([
    ['a click on a candidate picks it', [[85, 123], [89, 119]], [{ kind: 'parallelPick', taskId: 'b' }]],
    ['a drag from a candidate picks nothing', [[85, 123], [90, 123]], []],
    ['a click on another bar picks nothing', [[35, 89]], []],
    ['a click on empty space keeps the selection', [[300, 89]], []],
  ])('%s', (_name, points, reports) => {
    expect(gesture(ctx, points).reports).toEqual(reports);
  });
});

describe('hover', () => {
  it.each<[string, Setup, Point, string, string | null]>([
    ['a bar body', {}, [35, 89], 'grab', 'a'],
    ['a bar end', {}, [48, 89], 'ew-resize', 'a'],
    ['empty space', {}, [300, 89], 'default', null],
    ['a bar without drag editing', { can: { taskDrop: false } }, [48, 89], 'grab', 'a'],
    ['a bar with nothing to do', { can: { taskDrop: false, taskClick: false } }, [48, 89], 'default', 'a'],
    ['a candidate', { candidates: ['b'] }, [85, 123], 'pointer', 'b'],
    ['no candidate', { candidates: ['b'] }, [35, 89], 'not-allowed', 'a'],
    ['a link target', { linkMode: true }, [35, 89], 'pointer', null],
    ['no link target', { linkMode: true }, [300, 89], 'default', null],
  ])('%s', (_name, setup, [x, y], cursor, taskId) => {
    expect(hoverAt(context(setup), x, y)).toEqual({ cursor, taskId });
  });
});

describe('auto-scroll step', () => {
  it.each([
    [100, 100, 171, 0], // too small for two zones
    [100, 100, 500, -14],
    [135, 100, 500, -1],
    [-100, 100, 500, -28],
    [300, 100, 500, 0],
    [464, 100, 500, 0],
    [482, 100, 500, 7],
    [500, 100, 500, 14],
    [900, 100, 500, 28],
  ])('pointer %d between %d and %d scrolls %d', (p, lo, hi, expected) => {
    expect(autoScrollStep(p, lo, hi)).toBe(expected);
  });
});
