// Rules of the chart screen that need no browser: its date range and list width, the month
// label, photo gestures, the arrow index, the waiting decoration saves and the edit queue.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Dependency, Task } from '../../../web/data/types';
import { buildChartIndex } from '../../../web/chart/chartIndex';
import { createChartEdits, type ChartEditState } from '../../../web/chart/chartEdits';
import { chartRangeOf, floatingMonthLabel, readLeftPanelWidth, saveLeftPanelWidth } from '../../../web/chart/chartRange';
import { popoverSide } from '../../../web/chart/ChartToolbar';
import { visibleRowRange } from '../../../web/chart/ChartTaskList';
import { chartDayCount } from '../../../web/chart/dayAxis';
import { selectionRowEmphases } from '../../../web/chart/EmphasisEditor';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { photoGestureEnd, photoWorkingBox, startPhotoGesture } from '../../../web/chart/photoGesture';
import { createPendingSave } from '../../../web/chart/projectBoundSave';
import { buildChartRows, rowTops } from '../../../web/chart/rowModel';
import { dated, section } from './paintFixtures';
import { linkRecord } from '../../support/linkRecord';
import { memoryStorage } from '../../support/memoryStorage';
import { projectRecord as project } from '../../support/projectRecord';

afterEach(() => {
  setLocalSettingsStorage(undefined);
  vi.useRealTimers();
});

describe('chart range and list width', () => {
  it('runs 180 days on without a planned end and widens to every task date', () => {
    const empty = chartRangeOf(project(), []);
    expect(chartDayCount(empty.startISO, empty.endISO)).toBe(181);
    const wide = chartRangeOf(project({ planned_end: '2025-06-30' }), [
      dated('a', '2025-04-10', '2025-07-15', { actual_start: '2025-03-28' }),
      dated('b', '2025-05-01', '2025-05-02', { actual_end: '2025-08-01' }),
    ]);
    expect(wide).toEqual({ startISO: '2025-03-28', endISO: '2025-08-01' });
  });

  it.each([
    [null, 300],
    ['179', 300],
    ['180', 180],
    ['520', 520],
    ['521', 300],
    ['250.5', 300],
    ['abc', 300],
  ])('a stored width of %s opens at %d', (stored, width) => {
    setLocalSettingsStorage(memoryStorage(stored === null ? {} : { 'plinvoro.leftPanelWidth': stored }));
    expect(readLeftPanelWidth()).toBe(width);
  });

  it('stores a dragged width as a whole number within the limits', () => {
    const storage = memoryStorage();
    setLocalSettingsStorage(storage);
    saveLeftPanelWidth(250.6);
    expect(storage.items.get('plinvoro.leftPanelWidth')).toBe('251');
    saveLeftPanelWidth(900);
    expect(readLeftPanelWidth()).toBe(520);
  });

  it.each<[number, string | null]>([
    [0, null], // at the start nothing has scrolled out
    [24 * 5, '2025年4月'], // April's own label is gone, most of April remains
    [24 * 27, null], // under 104 px of April left
    [24 * 30 + 1, null], // May's own label still shows at the edge
    [24 * 31, '2025年5月'],
  ])('scrolled %d px at 24 px a day: %s', (left, label) => {
    expect(floatingMonthLabel(left, '2025-04-01', 24)).toBe(label);
  });
});

describe('photo gestures', () => {
  const photo = { dx: 10, y: 20, width: 400, height: 100 };

  it('a resize keeps the aspect and never goes below 40 × 40', () => {
    const g = startPhotoGesture('resize', photo, 500, 500);
    const box = photoWorkingBox(g, 120, 900);
    expect(box).toMatchObject({ width: 40, height: 40 });
    expect(photoGestureEnd(g, box, '2025-04-03', '2025-04-01', 24)).toEqual({ width: 40, height: 40 });
    expect(photoWorkingBox(g, 600, 0)).toMatchObject({ width: 500, height: 125 });
  });

  it('an unchanged gesture reports nothing', () => {
    for (const kind of ['move', 'resize'] as const) {
      const g = startPhotoGesture(kind, photo, 300, 300);
      expect(photoGestureEnd(g, photoWorkingBox(g, 300, 300), '2025-04-03', '2025-04-01', 24)).toBeNull();
    }
  });

  it.each([
    // anchor 4/3 = 48 px, + dx 10 = 58; moved 50 → 108 = day 4 (4/5) + 12
    [50, 5, { anchor_date: '2025-04-05', dx: 12, y: 25 }],
    // moved left of the chart's first day: anchored before it
    [-70, 0, { anchor_date: '2025-03-31', dx: 12, y: 20 }],
    [14, 0, { anchor_date: '2025-04-04', dx: 0, y: 20 }],
  ])('a move by %d, %d is anchored to the day under the left edge', (dx, dy, patch) => {
    const g = startPhotoGesture('move', photo, 300, 300);
    expect(photoGestureEnd(g, photoWorkingBox(g, 300 + dx, 300 + dy), '2025-04-03', '2025-04-01', 24)).toEqual(patch);
  });
});

describe('arrow index', () => {
  // Rows: s (44-72), a (72-106), b (106-140), c (140-174); 10 px a day from 2025-03-03.
  const tasks = [
    dated('a', '2025-03-03', '2025-03-04', { section_id: 's', sort_order: 1 }),
    dated('b', '2025-03-10', '2025-03-11', { section_id: 's', sort_order: 2 }),
    dated('c', '2025-06-01', '2025-06-02', { section_id: 's', sort_order: 3 }),
  ];
  const rows = buildChartRows([section('s', 1)], tasks, new Map());
  const link = (from: string, to: string) => ({ predecessor_id: from, successor_id: to });
  const index = buildChartIndex(rows, [link('a', 'b'), link('b', 'c'), link('a', 'x')], 10, '2025-03-03');

  it('lays out one arrow per link with both bars, from the end of one to the start of the other', () => {
    expect(index.arrowCount).toBe(2);
    expect(index.arrow(0).points).toEqual([
      { x: 20, y: 89 },
      { x: 64, y: 89 },
      { x: 64, y: 123 },
      { x: 70, y: 123 },
    ]);
    expect(index.bar('c')).toEqual({ x0: 900, x1: 920, by: 148 });
  });

  it.each([
    [{ x: 0, y: 44, w: 100, h: 100 }, [0, 1]], // both start near b
    [{ x: 500, y: 44, w: 100, h: 200 }, [1]], // the long leg to c
    [{ x: 0, y: 300, w: 1000, h: 100 }, []], // below every arrow
    [{ x: 95, y: 44, w: 3, h: 10 }, []], // above b's arrow, right of a's
  ])('draws only arrows that cross %o', (region, which) => {
    expect(index.arrowsIn(region)).toEqual(which.map((i) => index.arrow(i)));
  });
});

describe('list rows in view', () => {
  const tasks = Array.from({ length: 200 }, (_, i) => dated('t' + i, '2025-03-03', '2025-03-04', { section_id: 's', name: 'n' + i, sort_order: i }));
  const rows = buildChartRows([section('s', 1)], tasks, new Map());
  const tops = rowTops(rows).map((y) => y - 44);

  it('mounts the rows meeting the band, and all of them when printing', () => {
    const [first, end] = visibleRowRange(rows, tops, 3400, 600, false);
    expect(tops[first]).toBeLessThanOrEqual(3400);
    expect(tops[first] + 34).toBeGreaterThan(3400);
    expect(tops[end - 1]).toBeLessThan(4000);
    expect(tops[end]).toBeGreaterThanOrEqual(4000);
    expect(visibleRowRange(rows, tops, 3400, 600, true)).toEqual([0, rows.length]);
  });
});

describe('toolbar popovers and emphases', () => {
  it.each<[Parameters<typeof popoverSide>[0], number, number, 'left' | 'right']>([
    ['tips', 100, 140, 'left'],
    ['tips', 700, 740, 'right'], // 700 + 336 passes a 1000 px window
    ['emphasis', 300, 392, 'left'],
    ['emphasis', 300, 393, 'right'],
    ['dayColor', 200, 264, 'left'],
    ['dayColor', 200, 265, 'right'],
  ])('%s at %d–%d opens to the %s', (kind, left, right, side) => {
    expect(popoverSide(kind, { left, right }, 1000)).toBe(side);
  });

  it('adding the selected rows twice adds nothing the second time', () => {
    const tasks = [
      dated('a', '2025-03-03', '2025-03-04', { section_id: 's', name: '配筋' }),
      dated('b', '2025-03-05', '2025-03-06', { section_id: 's', name: '配筋' }),
      dated('c', '2025-03-05', '2025-03-06', { section_id: 's', name: '型枠' }),
    ];
    const first = selectionRowEmphases([], tasks, new Set(['a', 'b', 'c']));
    expect(first.map((e) => (e.kind === 'row' ? e.rowName : ''))).toEqual(['配筋', '型枠']);
    expect(selectionRowEmphases(first, tasks, new Set(['a', 'c']))).toEqual([]);
  });
});

describe('decoration saves that wait for a pause', () => {
  it('writes the last value once after the pause, and at once for the project it belongs to', () => {
    vi.useFakeTimers();
    const writes: [string, string][] = [];
    const save = createPendingSave<string>(350, (value, id) => writes.push([value, id]));
    save.schedule('p1', 'a');
    save.schedule('p1', 'b');
    vi.advanceTimersByTime(349);
    expect(writes).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(writes).toEqual([['b', 'p1']]);
    save.schedule('p1', 'c');
    save.schedule('p2', 'd'); // another project: the first one's value goes out now
    expect(writes).toEqual([['b', 'p1'], ['c', 'p1']]);
    save.dispose(); // leaving the screen within the pause still saves
    expect(writes).toEqual([['b', 'p1'], ['c', 'p1'], ['d', 'p2']]);
    vi.advanceTimersByTime(1000);
    expect(writes).toHaveLength(3);
  });
});

describe('edit queue', () => {
  /** A store whose batch write takes a while and then holds the new dates. */
  function storeOf(tasks: Task[], dependencies: Dependency[], fail = false) {
    const calls: string[] = [];
    const state: ChartEditState = {
      project: project({ start_date: '2025-03-03' }),
      tasks,
      dependencies,
      holidays: [],
      patchTask: async () => undefined,
      patchTasksBatch: async (patches) => {
        calls.push(patches.map((p) => p.id + ':' + p.patch.planned_start).join(','));
        await new Promise((r) => setTimeout(r, 5));
        if (fail) throw new Error('disk full');
        state.tasks = state.tasks.map((t) => {
          const p = patches.find((x) => x.id === t.id);
          return p ? { ...t, ...p.patch } : t;
        });
      },
      applyLinkChanges: async (changes) => {
        calls.push('links +' + changes.add.map((l) => l.predecessor_id + l.successor_id).join(',') + ' -' + changes.removeIds.join(','));
        state.dependencies = [
          ...state.dependencies.filter((d) => !changes.removeIds.includes(d.id)),
          ...changes.add.map((l) => link(l.predecessor_id, l.successor_id)),
        ];
      },
      reloadProjectData: async () => void calls.push('reload'),
      runEdit: (edit) => edit(),
    };
    return { store: { getState: () => state }, calls, state };
  }
  const link = (from: string, to: string) => linkRecord(from, to, { id: from + to });
  const notices: string[] = [];
  const dialogs = { notify: async (m: string) => void notices.push(m), confirm: async () => false };

  it('computes a second drop from the state after the first, and skips a drop onto the same dates', async () => {
    const { store, calls, state } = storeOf(
      [dated('a', '2025-03-03', '2025-03-04'), dated('b', '2025-03-05', '2025-03-06'), dated('c', '2025-03-07', '2025-03-07')],
      [link('a', 'b'), link('b', 'c')],
    );
    const edits = createChartEdits(store, dialogs);
    const first = edits.moveTaskWithCascade('a', '2025-03-10', '2025-03-11');
    // With nothing queued the write starts at once, within the drop's own event.
    expect(calls).toHaveLength(1);
    // Dropped while the first write runs: b's cascade must see a already moved.
    const second = edits.moveTaskWithCascade('b', '2025-03-12', '2025-03-13');
    const same = edits.moveTaskWithCascade('c', '2025-03-14', '2025-03-14');
    await Promise.all([first, second, same]);
    expect(calls).toEqual(['a:2025-03-10,b:2025-03-12,c:2025-03-14']);
    expect(state.tasks.map((t) => t.planned_start)).toEqual(['2025-03-10', '2025-03-12', '2025-03-14']);
    const later = edits.moveTaskWithCascade('c', '2025-03-17', '2025-03-17');
    expect(calls).toHaveLength(2);
    await later;
  });

  it.each<[string, Dependency[], string, string, boolean, string[], RegExp | null]>([
    ['an existing link is removed when the user agrees', [link('a', 'b')], 'a', 'b', true, ['links + -ab'], /矢印を外しますか/],
    ['an existing link stays with そのまま', [link('a', 'b')], 'a', 'b', false, [], /矢印を外しますか/],
    ['a cycle is refused with its reason', [link('a', 'b')], 'b', 'a', true, [], /輪になります/],
    ['a successor that starts too early stays with このまま', [], 'b', 'c', false, ['links +bc -'], /開始日を合わせる|前の作業の終わりより前/],
    ['a successor that starts too early moves keeping its length', [], 'b', 'c', true, ['links +bc -', 'c:2025-03-12'], /前の作業の終わりより前/],
  ])('%s', async (_name, links, from, to, answer, expected, told) => {
    notices.length = 0;
    const asked: string[] = [];
    // a 3/3–3/4, b 3/5–3/11 (Wed–Tue), c 3/10–3/11: c starts before b ends.
    const { store, calls, state } = storeOf(
      [dated('a', '2025-03-03', '2025-03-04'), dated('b', '2025-03-05', '2025-03-11'), dated('c', '2025-03-10', '2025-03-11')],
      links,
    );
    const edits = createChartEdits(store, { notify: dialogs.notify, confirm: async (m) => (asked.push(m), answer) });
    await edits.linkOrUnlinkTasks(from, to);
    expect(calls).toEqual(expected);
    expect([...asked, ...notices].join('\n')).toMatch(told!);
    if (expected.includes('c:2025-03-12')) expect(state.tasks.find((t) => t.id === 'c')).toMatchObject({ planned_start: '2025-03-12', planned_end: '2025-03-13' });
  });

  it('places a task in parallel at the next working day of the target, keeping its length', async () => {
    const { store, state } = storeOf([dated('a', '2025-03-03', '2025-03-05'), dated('b', '2025-03-08', '2025-03-12')], []);
    await createChartEdits(store, dialogs).pickParallelTarget('a', 'b');
    // b starts on a Saturday: a starts Monday and keeps its three working days.
    expect(state.tasks[0]).toMatchObject({ planned_start: '2025-03-10', planned_end: '2025-03-12' });
  });

  it('tells a failed edit and reloads what is stored', async () => {
    notices.length = 0;
    const { store, calls } = storeOf([dated('a', '2025-03-03', '2025-03-04')], [], true);
    await createChartEdits(store, dialogs).moveTaskWithCascade('a', '2025-03-10', '2025-03-11');
    expect(calls).toEqual(['a:2025-03-10', 'reload']);
    expect(notices).toEqual(['disk full']);
  });
});
