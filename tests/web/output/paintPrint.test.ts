import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RecordingContext, dated, section, task } from '../chart/paintFixtures';
import { printColors } from '../../../web/chart/palettes';
import { dayColumnAxis, taskBarLayout } from '../../../web/chart/layersRows';
import { timelineColumns } from '../../../web/chart/timeline';
import { parseIsoDate } from '../../../web/rules';
import type { CategoryMap, Task } from '../../../web/data/types';
import { drawTimeHeader } from '../../../web/output/paintPrintHeader';
import { barLabelPlace, drawDayShading, drawTaskBody, type TaskBodyInput } from '../../../web/output/paintPrintBody';
import { drawSCurveOverlay } from '../../../web/output/paintPrintOverlays';
import { ellipsize, wrapToLines } from '../../../web/output/printText';
import { buildPrintRows, NORMAL_METRICS } from '../../../web/output/chartImageLayout';
import {
  paintChartImage,
  planChartImage,
  renderChartImage,
  type ChartImageOptions,
  type ImageContext,
} from '../../../web/output/renderChartImage';

const colors = printColors();
const d = parseIsoDate;
const categories: CategoryMap = new Map();
const texts = (rc: RecordingContext) => rc.ops('fillText').map((c) => c.args[0]);

describe('text helpers', () => {
  const rc = new RecordingContext(); // 7 px a character
  it.each([
    ['abcdef', 42, 'abcdef'],
    ['abcdef', 41, 'abcd…'],
    ['abcdef', 34, 'abc…'],
    ['abcdef', 6, '…'],
  ])('ellipsize(%s, %i)', (text, width, expected) => {
    expect(ellipsize(rc.ctx, text, width)).toBe(expected);
  });

  it('wraps between code points and ellipsizes the last allowed line', () => {
    expect(wrapToLines(rc.ctx, 'あいうえおかきく', 21, 2)).toEqual(['あいう', 'えお…']);
    expect(wrapToLines(rc.ctx, 'あいうえ', 21, 2)).toEqual(['あいう', 'え']);
  });
});

describe('time header', () => {
  // 2025-09-01 is a Monday; 2025-09-06 a Saturday.
  const header = (colWidth: number, weekdayRow = false, days = 35) => {
    const rc = new RecordingContext();
    drawTimeHeader(rc.ctx, {
      width: colWidth * days,
      timeline: timelineColumns('2025-08-25', days, colWidth, 'day'),
      projectStart: d('2025-08-25'),
      dayCount: days,
      colors,
      headerH: weekdayRow ? 54 : 44,
      weekdayRow,
      holidays: new Set(['2025-09-15']),
    });
    return rc;
  };
  const dayNumbers = (rc: RecordingContext) =>
    rc.ops('fillText').filter((c) => /^\d+$/.test(String(c.args[0]))).map((c) => Number(c.args[0]));

  it.each([
    [5, [1]],
    [8, [25, 1, 8, 15, 22]],
  ])('columns of %i px number only some days', (w, expected) => {
    expect(dayNumbers(header(w))).toEqual(expected);
  });

  it('numbers every day from 14 px and colours the weekday row by day kind', () => {
    const rc = header(20, true);
    expect(dayNumbers(rc)).toHaveLength(35);
    const colourOf = (label: string, n: number) => rc.ops('fillText').filter((c) => c.args[0] === label)[n].state.fillStyle;
    expect(colourOf('6', 0)).toBe('#1D4ED8'); // Saturday, also when worked
    expect(colourOf('7', 0)).toBe('#B91C1C');
    expect(colourOf('15', 0)).toBe('#B91C1C'); // holiday on a Monday
    expect(colourOf('16', 0)).toBe(colors.headerText);
    expect(texts(rc).filter((t) => t === '土')).toHaveLength(5);
  });
});

describe('day shading', () => {
  const base = {
    projectStart: d('2025-09-01'),
    saturdayWork: true,
    sundayWork: false,
    today: d('2030-01-01'),
    colors,
  };

  it('shades a week column over the share of its closed days in the holiday colour', () => {
    const rc = new RecordingContext();
    const timeline = timelineColumns('2025-09-15', 7, 70, 'week');
    drawDayShading(rc.ctx, { ...base, projectStart: d('2025-09-15'), timeline, dayCount: 7, holidays: new Set(['2025-09-15', '2025-09-16']) }, 100, false);
    expect(rc.ops('fillRect').map((c) => [c.args[2], c.state.fillStyle])).toEqual([[30, colors.holiday]]);
  });

  it('leaves a worked Saturday unshaded in day columns', () => {
    const rc = new RecordingContext();
    const timeline = timelineColumns('2025-09-01', 7, 20, 'day');
    drawDayShading(rc.ctx, { ...base, timeline, dayCount: 7, holidays: new Set() }, 100, false);
    expect(rc.ops('fillRect').map((c) => c.args[0])).toEqual([120]); // only Sunday 9/7
  });
});

describe('task body', () => {
  const body = (tasks: Task[], o: Partial<TaskBodyInput> & { unit?: string; colWidth?: number; days?: number } = {}) => {
    const days = o.days ?? 28;
    const colWidth = o.colWidth ?? 20;
    const timeline = timelineColumns('2025-09-01', days, colWidth, o.unit ?? 'day');
    const rows = buildPrintRows([section('s1', 0)], tasks, categories);
    const rc = new RecordingContext();
    drawTaskBody(rc.ctx, {
      width: timeline.totalWidth,
      height: 200,
      rows,
      timeline,
      projectStart: d('2025-09-01'),
      dayCount: days,
      saturdayWork: false,
      sundayWork: false,
      holidays: new Set(),
      today: d('2030-01-01'),
      colors,
      metrics: NORMAL_METRICS,
      blankRows: 0,
      ...o,
    });
    return rc;
  };

  it('hatches an application lead of 5 days right of the bar and starts the label after it', () => {
    const rc = body([dated('申請', '2025-09-02', '2025-09-03', { step_type: 'application', lead_days: 5 })]);
    // Bar 9/2-9/3 → x 20…60; lead to 9/9 → 60…160.
    expect(rc.ops('rect').some((c) => c.args.join() === [60, 28 + 8, 100, 18].join())).toBe(true);
    const label = rc.ops('fillText').find((c) => c.args[0] === '申請')!;
    expect(label.args[1]).toBe(163);
  });

  it('cuts closed days out of work bars with connectors, hatches them on curing bars, and ignores them in weeks', () => {
    const work = body([dated('w', '2025-09-05', '2025-09-09')]);
    expect(work.ops('clip').some((c) => c.args[0] === 'evenodd')).toBe(true);
    expect(work.ops('stroke').some((c) => c.state.strokeStyle === 'rgba(0,0,0,0.8)')).toBe(true);
    const curing = body([dated('c', '2025-09-05', '2025-09-09', { step_type: 'curing' })]);
    expect(curing.ops('clip').some((c) => c.args[0] === 'evenodd')).toBe(false);
    expect(curing.ops('stroke').some((c) => c.state.strokeStyle === 'rgba(0,0,0,0.5)')).toBe(true);
    const weeks = body([dated('w', '2025-09-05', '2025-09-09')], { unit: 'week', colWidth: 40, days: 28 });
    expect(weeks.ops('clip').some((c) => c.args[0] === 'evenodd')).toBe(false);
  });

  it('moves a label that does not fit left of the bar only with the fallback', () => {
    const late = [dated('長い作業名ラベル', '2025-09-24', '2025-09-28')];
    const fit = body(late, { labelFallback: true }).ops('fillText').find((c) => c.args[0] === '長い作業名ラベル');
    expect(fit?.state.textAlign).toBe('right');
    expect(fit?.args[1]).toBe(23 * 20 - 3);
    expect(body(late).ops('fillText').some((c) => String(c.args[0]).startsWith('長'))).toBe(false);
    expect(barLabelPlace(100, 2, 10, 0, 60, true)).toEqual({ x: 6, max: 50, align: 'left' });
  });

  it('colours bars by the chart rule: done, under way, overdue from the end day, else by kind', () => {
    const tasks = [
      dated('ends today', '2025-09-02', '2025-09-10'),
      dated('later', '2025-09-02', '2025-09-20'),
      dated('done', '2025-09-02', '2025-09-03', { status: 'completed' }),
      dated('insp', '2025-09-15', '2025-09-15', { step_type: 'inspection' }),
    ];
    const at = { today: d('2025-09-10'), now: new Date(2025, 8, 10, 15, 0) };
    const fills = body(tasks, at).ops('fill').map((c) => c.state.fillStyle);
    for (const colour of [colors.barOverdue, colors.barWork, colors.barComplete, colors.barInspection]) expect(fills).toContain(colour);
  });

  it('places bars where the chart lays them out for the same day width', () => {
    const tasks = [dated('w', '2025-09-05', '2025-09-09', { actual_start: '2025-09-05', progress: 50, status: 'active' })];
    const printed = body(tasks, { today: d('2025-09-10') }).ops('rect').map((c) => [c.args[0], c.args[2]]);
    const chart = taskBarLayout(
      { projectStart: '2025-09-01', colors, today: d('2025-09-10'), saturdayWork: false, sundayWork: false, holidaySet: new Set(), isPrint: true },
      tasks[0], dayColumnAxis('2025-09-01', 20), 0, 0,
    )!;
    expect(printed).toContainEqual([chart.planned.x, chart.planned.w]);
    expect(chart.holes.length).toBeGreaterThan(0);
  });

  it('rules rows in gridMinor 1 px without a rule style', () => {
    const rc = body([dated('a', '2025-09-02', '2025-09-03')]);
    const rule = rc.ops('stroke').filter((c) => c.state.strokeStyle === colors.gridMinor);
    expect(rule.length).toBeGreaterThan(0);
    expect(rule.every((c) => c.state.lineWidth === 1)).toBe(true);
  });
});

describe('S-curve overlay', () => {
  it('draws only the planned curve while no actual progress exists, and the legend still says 0%', () => {
    const rc = new RecordingContext();
    drawSCurveOverlay(rc.ctx, {
      width: 300,
      height: 100,
      dayCount: 30,
      tasks: [dated('a', '2025-09-01', '2025-09-20')],
      projectStart: d('2025-09-01'),
      timeline: timelineColumns('2025-09-01', 30, 10, 'day'),
      today: d('2025-09-10'),
    });
    const curves = rc.ops('stroke').filter((c) => c.state.lineWidth === 2 && c.state.strokeStyle !== '#FFFFFF');
    expect(curves.map((c) => c.state.strokeStyle)).toContain('#1E40AF');
    const actualPaths = rc.calls.filter((c) => c.op === 'bezierCurveTo' && c.state.strokeStyle === '#B91C1C');
    expect(actualPaths).toHaveLength(0);
    expect(texts(rc)).toContain('0%');
    expect(texts(rc)).toContain('実施累計');
  });
});

describe('whole image', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2025, 8, 10, 9));
  });
  afterEach(() => vi.useRealTimers());

  class ImageRecorder extends RecordingContext {
    translate(...a: number[]) {
      this.calls.push({ op: 'translate', args: a, state: this.calls[0]?.state });
    }
    drawImage(...a: unknown[]) {
      this.calls.push({ op: 'drawImage', args: a, state: this.calls[0]?.state });
    }
  }

  const options: ChartImageOptions = {
    projectName: '現場A',
    projectStartISO: '2025-09-01',
    projectEndISO: '2025-09-30',
    sections: [section('s1', 0)],
    tasks: [dated('a', '2025-09-02', '2025-09-05'), task('b')],
    categoryMap: categories,
    holidays: [],
    saturdayWork: false,
    sundayWork: false,
  };
  const paint = (o: ChartImageOptions) => {
    const rc = new ImageRecorder();
    paintChartImage(rc as unknown as ImageContext, o, planChartImage(o), new Date(2025, 8, 10));
    return rc;
  };

  it('gives a titled period print a title strip and leaves the project name out of the panel header', () => {
    const rc = paint({ ...options, fitToPage: true, paper: 'A4', title: '月間工程表', rangeStartISO: '2025-09-01', rangeEndISO: '2025-09-30' });
    expect(texts(rc)).toContain('月間工程表');
    expect(texts(rc)).toContain('工事名\u3000現場A');
    expect(texts(rc).filter((t) => t === '現場A')).toHaveLength(0);
    expect(texts(rc)).toContain('作業名');
  });

  it('draws the S-curve unless showSCurve is false', () => {
    const curve = (rc: RecordingContext) => rc.ops('fillText').some((c) => c.args[0] === '計画累計');
    expect(curve(paint(options))).toBe(true);
    expect(curve(paint({ ...options, showSCurve: false }))).toBe(false);
  });

  it('places photos of the normal layout by anchor day plus offset, and scales them in the fit layout', () => {
    const photo = { rel_path: 'p.jpg', anchor_date: '2025-09-03', dx: 4, y: 40, width: 80, height: 60 } as never;
    const withPhoto = { ...options, attachments: [photo], attachmentBitmaps: new Map([['p.jpg', {} as CanvasImageSource]]) };
    expect(paint(withPhoto).ops('drawImage')[0].args.slice(1)).toEqual([2 * 18 + 4, 40, 80, 60]);
    const fit = paint({ ...withPhoto, fitToPage: true }).ops('drawImage')[0].args.slice(1) as number[];
    // One section row and two task rows: content height over 28 + 2 × 34 at the chart's heights.
    const plan = planChartImage({ ...withPhoto, fitToPage: true });
    const factor = plan.geometry.contentH / 96;
    expect(fit[1]).toBeCloseTo(40 * factor, 9);
    expect(fit[2]).toBeCloseTo(80 * factor, 9);
  });

  it('fails with a clear error where no canvas can be made', async () => {
    await expect(renderChartImage(options)).rejects.toThrow('2D context not available');
  });
});
