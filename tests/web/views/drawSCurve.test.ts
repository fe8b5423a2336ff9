import { describe, expect, it } from 'vitest';
import { chartColors } from '../../../web/chart/palettes';
import { BAND_FILL_COLOR, paintSCurve } from '../../../web/views/drawSCurve';
import type { SCurveSeries } from '../../../web/views/sCurveSeries';
import { RecordingContext } from '../chart/paintFixtures';

// 30 days from 2025-04-01 on a 400 × 300 canvas: plot x 44 … 382.
const ramp = (n: number, to: number) => Array.from({ length: n }, (_, i) => (to * i) / (n - 1));
const series = (fields: Partial<SCurveSeries> = {}): SCurveSeries => ({
  startDate: '2025-04-01',
  endDate: '2025-04-30',
  dayCount: 30,
  planned: ramp(30, 1),
  actual: ramp(30, 0.8),
  total: 3,
  plannedToday: 0,
  actualToday: 0,
  early: null,
  late: null,
  ...fields,
});

function paint(s: SCurveSeries, today: string): RecordingContext {
  const rec = new RecordingContext();
  paintSCurve(rec.ctx, 400, 300, s, chartColors(false), today);
  return rec;
}

const texts = (rec: RecordingContext) => rec.ops('fillText').map((c) => c.args[0] as string);
const todayLabel = (rec: RecordingContext) => rec.ops('fillText').find((c) => String(c.args[0]).startsWith('本日'))!;

describe('paintSCurve', () => {
  it('puts the today label right of the line, or left of it near the right edge', () => {
    const inside = todayLabel(paint(series(), '2025-04-11'));
    expect(inside.args).toEqual(['本日 28%', 44 + (10 / 29) * 338 + 9, expect.any(Number)]);
    expect(inside.state.textAlign).toBe('left');
    const after = todayLabel(paint(series(), '2025-06-01'));
    expect(after.args.slice(0, 2)).toEqual(['本日 80%', 382 - 9]);
    expect(after.state.textAlign).toBe('right');
  });

  it('labels the axes and the half-month values, actual ones only up to today', () => {
    const rec = paint(series(), '2025-04-20');
    expect(texts(rec)).toEqual(expect.arrayContaining(['0%', '100%', '2025/4', '今日']));
    // Planned at the 1st and the 16th; actual only at the 16th (0 on the 1st is left out).
    const values = rec.ops('fillText').filter((c) => c.state.font.startsWith('bold 10px'));
    expect(values.map((c) => [c.args[0], c.state.fillStyle])).toEqual([
      ['0%', '#3B82F6'],
      ['52%', '#3B82F6'],
      ['41%', '#EF4444'],
    ]);
    const late = paint(series(), '2025-04-10').ops('fillText').filter((c) => c.state.font.startsWith('bold 10px'));
    expect(late.map((c) => c.args[0])).toEqual(['0%', '52%']);
  });

  it('fills the curve areas without a band, and the band with its labels otherwise', () => {
    const plain = paint(series(), '2025-04-11');
    const fills = plain.ops('fill').map((c) => c.state.fillStyle);
    expect(fills).toEqual(expect.arrayContaining(['rgba(59, 130, 246, 0.08)', 'rgba(239, 68, 68, 0.08)']));
    expect(fills).not.toContain(BAND_FILL_COLOR);

    const band = paint(series({ early: ramp(30, 1).map((v) => Math.min(v * 1.5, 1)), late: ramp(30, 1).map((v) => v * v) }), '2025-04-11');
    const bandFills = band.ops('fill').map((c) => c.state.fillStyle);
    expect(bandFills).toContain(BAND_FILL_COLOR);
    expect(bandFills).not.toContain('rgba(59, 130, 246, 0.08)');
    expect(texts(band)).toEqual(expect.arrayContaining(['最早', '最遅']));
    const dashed = band.ops('stroke').filter((c) => c.state.dash.join() === '6,4');
    expect(dashed).toHaveLength(2);
  });
});
