// Painting a screen-sized region of a long chart versus the whole chart, on a context that
// draws nothing. Prints milliseconds per paint; asserts nothing about time.

import { test } from 'vitest';
import type { Section, Task } from '../../web/data/types';
import { chartColors } from '../../web/chart/palettes';
import { drawChartGrid, drawChartHeader, drawChartRows } from '../../web/chart/paintLayers';
import type { PaintContext } from '../../web/chart/paintShapes';
import { buildChartRows, rowsHeight } from '../../web/chart/rowModel';
import type { ChartView } from '../../web/chart/layersGrid';
import { dated } from '../web/schedule/fixtures';
import { sectionRecord } from '../support/sectionRecord';

const noop = () => {};
const ctx = new Proxy({} as Record<string, unknown>, {
  get: (_, key) => (key === 'measureText' ? (t: string) => ({ width: t.length * 7 }) : noop),
  set: () => true,
}) as unknown as PaintContext;

function project(sections: number, tasksPerSection: number, days: number) {
  const list: Section[] = [];
  const tasks: Task[] = [];
  const iso = (n: number) => {
    const d = new Date(2025, 0, 1 + n);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  };
  for (let s = 0; s < sections; s++) {
    list.push(sectionRecord({ id: 's' + s, label: '工種' + s, sort_order: s, color_header: '#336699', color_data: '#CCDDEE' }));
    for (let t = 0; t < tasksPerSection; t++) {
      const start = (s * 7 + t * 5) % (days - 20);
      tasks.push(dated(`t${s}-${t}`, iso(start), iso(start + 3 + (t % 12)), { section_id: 's' + s, name: '作業' + t, sort_order: t }));
    }
  }
  return { sections: list, tasks };
}

test('chart layers: region paint versus full paint', () => {
  const days = 3 * 365;
  const dayWidth = 24;
  const { sections, tasks } = project(100, 20, days);
  const rows = buildChartRows(sections, tasks, new Map());
  const totalHeight = rowsHeight(rows);
  const width = days * dayWidth + 240;
  const colors = chartColors();
  const common = { dayWidth, dayCount: days, projectStart: '2025-01-01', colors };
  const paint = (view: ChartView | null) => {
    drawChartGrid(ctx, {
      ...common, totalHeight, saturdayWork: false, sundayWork: false, holidaySet: new Set(), today: new Date(2025, 5, 1),
      dayHighlight: {}, noteDays: new Set(), emphasis: [], view,
    });
    drawChartHeader(ctx, { ...common, width, viewMode: 'day', view });
    drawChartRows(ctx, {
      ...common, width, rows, today: new Date(2025, 5, 1), saturdayWork: false, sundayWork: false, holidaySet: new Set(), view,
    });
  };
  const time = (view: ChartView | null, runs: number) => {
    paint(view);
    const t0 = performance.now();
    for (let i = 0; i < runs; i++) paint(view);
    return (performance.now() - t0) / runs;
  };
  const region = time({ x: 12000, y: 20000, w: 1200 + 640, h: 700 + 640 }, 50);
  const full = time(null, 3);
  console.log(
    `chart layers (${tasks.length} tasks, ${rows.length} rows, ${days} days): region ${region.toFixed(2)} ms, ` +
      `full ${full.toFixed(1)} ms, ratio ${(full / region).toFixed(0)}×`,
  );
});
