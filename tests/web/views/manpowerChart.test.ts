import { describe, expect, it } from 'vitest';
import { chartColors } from '../../../web/chart/palettes';
import type { Section } from '../../../web/data/types';
import type { ManpowerLoading } from '../../../web/schedule/analysisTypes';
import {
  barWidth,
  manpowerScale,
  niceStep,
  paintManpowerChart,
  shownSections,
  stackOrder,
  UNKNOWN_SECTION_COLOR,
} from '../../../web/views/manpowerChart';
import { RecordingContext } from '../chart/paintFixtures';
import { sectionRecord } from '../../support/sectionRecord';

class RotatingContext extends RecordingContext {
  translate() {}
  rotate() {}
}

const section = (id: string, sort_order: number, color_header: string): Section =>
  sectionRecord({ id, category_id: 1, label: id, sort_order, color_header, color_data: '#fff' });

function loading(bySection: Record<string, number[]>, fields: Partial<ManpowerLoading> = {}): ManpowerLoading {
  const map = new Map(Object.entries(bySection));
  const dayCount = Math.max(...[...map.values()].map((v) => v.length));
  return {
    startISO: '2025-04-01', dayCount, total: [], bySection: map, peak: { value: 0, iso: null }, totalManDays: 0,
    averageOnWorkingDays: 0, tasks: [], unknown: [], counts: { manual: 0, rate: 0, unknown: 0 }, ...fields,
  };
}

describe('manpower chart scale and geometry', () => {
  it.each([
    [0.8, 0.5, 1],
    [7, 2, 8],
    [23, 5, 25],
    [0, 0.5, 1],
    [120, 50, 150],
  ])('a peak of %s gives step %s and top %s', (peak, step, top) => {
    expect(manpowerScale(peak)).toEqual({ step, top });
  });

  it.each([
    [0, 1],
    [-3, 1],
    [0.03, 0.5],
    [1.4, 2],
    [3, 5],
    [7, 10],
  ])('niceStep(%s) is %s', (t, want) => expect(niceStep(t)).toBe(want));

  it('leaves a gap only between wide bars and never draws bars thinner than half a pixel', () => {
    expect(barWidth(10)).toBe(9);
    expect(barWidth(3)).toBe(3);
    expect(barWidth(0.2)).toBe(0.5);
  });

  it('stacks the shown sections by sort order and unknown ids last in grey, off the legend', () => {
    const sections = [section('b', 2, '#00FF00'), section('a', 1, '#FF0000'), section('idle', 0, '#000000')];
    const l = loading({ ghost: [1], b: [2], a: [3] }, { peak: { value: 6, iso: '2025-04-01' } });
    const shown = shownSections(sections, l);
    expect(shown.map((s) => s.id)).toEqual(['a', 'b']);
    expect(stackOrder(shown, l.bySection)).toEqual(['a', 'b', 'ghost']);

    const rec = new RotatingContext();
    paintManpowerChart(rec.ctx as never, 400, 240, l, shown, chartColors(false), '2025-03-01');
    const bars = rec.ops('fillRect').slice(1); // the first fills the background
    expect(bars.map((b) => b.state.fillStyle)).toEqual(['#FF0000', '#00FF00', UNKNOWN_SECTION_COLOR]);
    // Each bar sits on the one below it.
    const [ra, rb, rg] = bars.map((b) => b.args as number[]);
    expect(rb[1] + rb[3]).toBeCloseTo(ra[1]);
    expect(rg[1] + rg[3]).toBeCloseTo(rb[1]);
    expect(rec.ops('fillText').map((c) => c.args[0])).toContain('最大 6人');
  });

  it('leaves no gap between the bars of a long period', () => {
    const l = loading({ a: Array.from({ length: 2000 }, () => 1) }, { peak: { value: 1, iso: '2025-04-01' } });
    const rec = new RotatingContext();
    paintManpowerChart(rec.ctx as never, 800, 240, l, [section('a', 1, '#123456')], chartColors(false), '2025-03-01');
    const bars = rec.ops('fillRect').slice(1).map((b) => b.args as number[]);
    expect(bars).toHaveLength(2000);
    for (let i = 1; i < bars.length; i++) expect(bars[i - 1][0] + bars[i - 1][2]).toBeGreaterThanOrEqual(bars[i][0] - 1e-9);
    expect(Math.min(...bars.map((b) => b[2]))).toBeGreaterThanOrEqual(0.5);
  });
});
