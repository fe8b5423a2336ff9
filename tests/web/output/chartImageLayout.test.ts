import { describe, expect, it } from 'vitest';
import {
  buildPrintRows,
  buildSectionSummaries,
  imageGeometry,
  imagePixelRatio,
  normalDayWidth,
  printPeriod,
} from '../../../web/output/chartImageLayout';
import { parseIsoDate } from '../../../web/rules';
import type { CategoryMap } from '../../../web/data/types';
import { dated, section, task } from '../chart/paintFixtures';

const start = parseIsoDate('2025-04-01');
const categories: CategoryMap = new Map([[1019, { id: 1019, name: '諸口工事' } as never]]);

describe('period and normal layout', () => {
  it('prints 60 days without an end; 60 days at 18 px and 61 at 8 px', () => {
    expect(printPeriod({ projectStartISO: '2025-04-01' })).toMatchObject({ dayCount: 60, filtered: false });
    expect(printPeriod({ projectStartISO: '2025-04-01', projectEndISO: '2025-04-10' }).dayCount).toBe(30);
    expect(printPeriod({ projectStartISO: '2025-04-01', rangeStartISO: '2025-05-01', rangeEndISO: '2025-05-07' })).toMatchObject({
      startISO: '2025-05-01',
      dayCount: 7,
      filtered: true,
    });
    expect([60, 61, 180, 181, 365, 366, 730, 731].map(normalDayWidth)).toEqual([18, 8, 8, 4, 4, 2.5, 2.5, 1.6]);
  });

  it('sizes the normal image from fixed rows, panel and margin', () => {
    const rows = buildPrintRows([section('s1', 0)], [task('a'), task('b')], categories);
    const g = imageGeometry({ kind: 'normal', start, dayCount: 60, hasTitle: false, rows, summaryRows: 0 });
    expect(g).toMatchObject({ width: 240 + 60 * 18 + 80, height: 44 + 28 + 2 * 34, leftPanelW: 240 });
  });
});

describe('summary layout', () => {
  const summary = (n: number) => imageGeometry({ kind: 'summary', start, dayCount: 120, hasTitle: false, rows: [], summaryRows: n });

  it.each([
    [30, 790 / 30, 5, 834, 1180],
    [3, 52, 10, 200, 1180],
    [60, 16, 5, 1004, 1420],
  ])('%i sections: rows %f px, bars %i px, image %i × %i', (n, rowH, barH, height, width) => {
    const g = summary(n);
    expect(g.metrics.rowH).toBeCloseTo(rowH, 9);
    expect(g.metrics.plannedH).toBe(barH);
    expect(g.height).toBeCloseTo(height, 9);
    expect(g.leftPanelW + g.timeline.totalWidth + g.rightMargin).toBeCloseTo(width, 6);
  });
});

describe('fit layout', () => {
  it('widens an overflowing image in the sheet proportions and picks the unit for that width', () => {
    const sections = Array.from({ length: 10 }, (_, i) => section('s' + i, i));
    const tasks = sections.flatMap((s) => Array.from({ length: 8 }, (_, k) => task(s.id + k, { section_id: s.id, name: 'n' + k })));
    const rows = buildPrintRows(sections, tasks, categories);
    const g = imageGeometry({ kind: 'fit', paper: 'A3', start, dayCount: 100, hasTitle: false, rows, summaryRows: 0 });
    expect(g.height).toBeGreaterThan(834);
    expect(g.width / g.height).toBeCloseTo(420 / 297, 2);
    expect(g.timeline.unit).toBe('week');
    expect(g.timeline.totalWidth).toBeCloseTo(g.width - 200, 6);
  });

  it('adds a title strip on A4 and keeps a short print on the sheet', () => {
    const g = imageGeometry({ kind: 'fit', paper: 'A4', start, dayCount: 30, hasTitle: true, rows: [], summaryRows: 0 });
    expect(g).toMatchObject({ titleH: 30, width: 834, height: 590 });
  });
});

describe('rows', () => {
  it('names section rows by label, then category, else empty; summaries fall back to 工種', () => {
    const sections = [section('a', 0), section('b', 1, { label: null }), section('c', 2, { label: null, category_id: 9 })];
    const rows = buildPrintRows(sections, [], categories);
    expect(rows.map((r) => (r.kind === 'section' ? r.categoryName : ''))).toEqual(['a', '諸口工事', '']);
    const summaries = buildSectionSummaries(sections, [], categories, new Set(), null, start);
    expect(summaries.map((s) => [s.name, s.plannedDays])).toEqual([['a', 0], ['諸口工事', 0], ['工種', 0]]);
  });

  it('spans a section over its planned, actual and critical extents', () => {
    const tasks = [
      dated('x', '2025-04-03', '2025-04-05', { section_id: 'a' }),
      task('y', { section_id: 'a', planned_start: '2025-04-10', actual_start: '2025-04-02', actual_end: '2025-04-04', progress: 1 }),
      task('z', { section_id: 'a', planned_start: 'bad' }),
    ];
    const [s] = buildSectionSummaries([section('a', 0)], tasks, categories, new Set(['x']), null, start);
    expect(s).toMatchObject({
      plannedStart: '2025-04-03',
      plannedEnd: '2025-04-10',
      plannedDays: 8,
      actualStart: '2025-04-02',
      actualEnd: '2025-04-04',
      criticalStart: '2025-04-03',
      criticalEnd: '2025-04-05',
    });
  });
});

describe('pixel ratio', () => {
  it('draws at 2 unless the canvas would pass the side or area limit', () => {
    expect(imagePixelRatio(1180, 834)).toBe(2);
    expect(imagePixelRatio(20000, 1000)).toBeCloseTo(1.47, 2);
    expect(imagePixelRatio(12000, 12000)).toBeCloseTo(Math.sqrt((16384 * 16384 * 0.9) / 144e6), 9);
  });
});
