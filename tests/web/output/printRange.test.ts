import { describe, expect, it } from 'vitest';
import { periodText } from '../../../web/output/printLayout';
import { planChartImage } from '../../../web/output/renderChartImage';
import {
  estimateColumnsText,
  estimateRowsText,
  listPrintMonths,
  listPrintWeeks,
  periodIndexAt,
  printBounds,
  printEstimate,
  printRangeChoice,
  type PrintRangeState,
} from '../../../web/output/printRange';
import { section } from '../chart/paintFixtures';
import { dated, project } from '../views/viewFixtures';

describe('print bounds and period lists', () => {
  it('spans the project and every task date, compared as texts', () => {
    const tasks = [
      dated('a', '2025-03-20', '2025-05-01'),
      dated('b', '2025-04-10', '2025-04-12', { actual_start: '2025-03-15', actual_end: '2025-12-02' }),
      dated('c', '', ''),
    ];
    expect(printBounds(project({ start_date: '2025-04-01', planned_end: '2025-11-30' }), tasks)).toEqual({
      earliest: '2025-03-15',
      latest: '2025-12-02',
    });
  });

  it('without a planned end or tasks lists the months and weeks of the first 181 days', () => {
    const { earliest, latest } = printBounds(project({ start_date: '2025-04-01', planned_end: null }), []);
    expect(latest).toBe('2025-09-28');
    const months = listPrintMonths(earliest, latest);
    expect(months.map((m) => m.label)).toEqual(['2025年4月', '2025年5月', '2025年6月', '2025年7月', '2025年8月', '2025年9月']);
    expect(months[1]).toEqual({ start: '2025-05-01', end: '2025-05-31', label: '2025年5月' });
    const weeks = listPrintWeeks(earliest, latest);
    expect(weeks).toHaveLength(26);
    expect(weeks[0]).toEqual({ start: '2025-03-31', end: '2025-04-06', label: '2025/3/31週' });
    expect(weeks.at(-1)?.start).toBe('2025-09-22');
  });

  it('crosses the year and lists nothing for unreadable bounds', () => {
    expect(listPrintMonths('2025-12-15', '2026-01-01').map((m) => m.end)).toEqual(['2025-12-31', '2026-01-31']);
    expect(listPrintWeeks('2025-12-29', '2026-01-05').map((w) => w.label)).toEqual(['2025/12/29週', '2026/1/5週']);
    expect(listPrintMonths('', '2025-05-01')).toEqual([]);
    expect(listPrintWeeks('2025-05-01', 'x')).toEqual([]);
  });

  it.each([
    ['first moment of a month', new Date(2025, 4, 1, 0, 0), 1],
    ['last evening of a month', new Date(2025, 4, 31, 23, 59), 1],
    ['before the list', new Date(2025, 2, 31, 12), null],
    ['after the list', new Date(2025, 5, 1, 0, 0), null],
  ] as const)('month holding the %s', (_label, now, index) => {
    expect(periodIndexAt(listPrintMonths('2025-04-01', '2025-05-20'), now)).toBe(index);
  });
});

describe('range choice', () => {
  const months = listPrintMonths('2025-04-01', '2025-06-30');
  const weeks = listPrintWeeks('2025-04-07', '2025-05-04');
  const lists = { months, weeks, earliest: '2025-04-01', latest: '2025-06-30' };
  const base: PrintRangeState = {
    kind: 'monthly',
    monthIndex: 0,
    monthCount: 1,
    weekIndex: 0,
    weekCount: 2,
    customStart: '2025-04-01',
    customEnd: '2025-06-30',
    paper: 'A4',
  };

  it.each([
    ['one month', { monthIndex: 1 }, ['2025-05-01', '2025-05-31', '月間工程表']],
    ['two months', { monthCount: 2 }, ['2025-04-01', '2025-05-31', '2ヶ月工程表']],
    ['three months from the last, cut at the list end', { monthIndex: 2, monthCount: 3 }, ['2025-06-01', '2025-06-30', '3ヶ月工程表']],
    ['two weeks', { kind: 'weekly', weekIndex: 1 }, ['2025-04-14', '2025-04-27', '2週間工程表']],
    ['one week', { kind: 'weekly', weekCount: 1 }, ['2025-04-07', '2025-04-13', '週間工程表']],
    ['four weeks past the end', { kind: 'weekly', weekIndex: 3, weekCount: 4 }, ['2025-04-28', '2025-05-04', '4週間工程表']],
    ['the whole period', { kind: 'full' }, ['2025-04-01', '2025-06-30', '全体工程表']],
    ['a custom range', { kind: 'custom', customStart: '2025-04-10', customEnd: '2025-04-10' }, ['2025-04-10', '2025-04-10', '工程表']],
  ] as const)('%s', (_label, patch, [startISO, endISO, title]) => {
    expect(printRangeChoice({ ...base, ...patch }, lists)).toEqual({ startISO, endISO, title, paper: 'A4' });
  });

  it('carries the paper', () => {
    expect(printRangeChoice({ ...base, paper: 'A3' }, lists)?.paper).toBe('A3');
  });

  it.each([
    ['custom without a start', { kind: 'custom', customStart: '' }],
    ['custom without an end', { kind: 'custom', customEnd: '' }],
    ['custom ending before it starts', { kind: 'custom', customStart: '2025-05-02', customEnd: '2025-05-01' }],
  ] as const)('no choice for %s', (_label, patch) => {
    expect(printRangeChoice({ ...base, ...patch }, lists)).toBeNull();
  });

  it('no month or week choice without periods', () => {
    const none = { months: [], weeks: [], earliest: '', latest: '' };
    expect(printRangeChoice(base, none)).toBeNull();
    expect(printRangeChoice({ ...base, kind: 'weekly' }, none)).toBeNull();
  });

  it('two weeks from a Monday print 14 days', () => {
    const choice = printRangeChoice({ ...base, kind: 'weekly' }, lists)!;
    expect(periodText(choice.startISO, choice.endISO)).toBe('2025年4月7日（月）〜4月20日（日）・14日間');
  });
});

describe('printout estimate', () => {
  const sections = [section('s1', 1), section('s2', 2)];
  /** Rows of distinct names spread over the two sections, all in April 2025. */
  const rows = (n: number) =>
    Array.from({ length: n }, (_, i) =>
      dated('t' + i, '2025-04-02', '2025-04-05', { name: '作業' + i, section_id: i % 2 ? 's2' : 's1', sort_order: i }),
    );
  const april = (paper: 'A3' | 'A4') => ({ startISO: '2025-04-01', endISO: '2025-04-30', title: '月間工程表', paper });

  it('fills a sparse sheet with blank ruled rows, counting only the tasks in the range', () => {
    const outside = dated('late', '2025-07-01', '2025-07-03', { section_id: 's1' });
    const e = printEstimate(april('A3'), [...rows(10), outside], sections);
    expect(e).toMatchObject({ dayCount: 30, sectionRows: 2, taskRows: 10 });
    expect(e.rows.blankRows).toBe(15);
    expect(estimateColumnsText(e)).toBe('列: 30日（1日ごと・曜日付き）');
    expect(estimateRowsText(e)).toBe('行: 工種 2・作業 10 ＋ 空き行 15（用紙の下まで罫線。手書きの追記欄に）');
  });

  it.each([
    ['A4', 'A3 横がおすすめ'],
    ['A3', '期間を短くするのがおすすめ'],
  ] as const)('squeezes a tall selection on %s', (paper, advice) => {
    const e = printEstimate(april(paper), rows(80), sections);
    expect(e.rows.overflow).toBe(true);
    expect(estimateRowsText(e)).toBe('行: 工種 2・作業 80 → 1枚に入れるため行を詰めます（文字が小さくなります。' + advice + '）');
  });

  it('says the rows fit exactly when no blank row is left', () => {
    // 20 task rows and 2 section rows between the minimum and the comfortable height fill the sheet.
    const e = printEstimate(april('A4'), rows(20), sections);
    expect(e.rows.overflow).toBe(false);
    expect(e.rows.blankRows).toBe(0);
    expect(estimateRowsText(e)).toMatch(/ → 用紙1枚にちょうど収まります$/);
  });

  it('names the columns that are printed when the rows make the image wider than the sheet', () => {
    // 100 rows over a year on A4: the sheet alone would take month columns, the widened
    // printout takes weeks.
    const choice = { startISO: '2025-01-06', endISO: '2026-01-04', title: '全体工程表', paper: 'A4' as const };
    const yearRows = Array.from({ length: 100 }, (_, i) =>
      dated('y' + i, '2025-02-03', '2025-03-05', { name: '作業' + i, section_id: 's1', sort_order: i }),
    );
    const e = printEstimate(choice, yearRows, sections);
    expect(e.rows.overflow).toBe(true);
    const plan = planChartImage({
      projectName: 'p', projectStartISO: '2025-01-06', rangeStartISO: choice.startISO, rangeEndISO: choice.endISO, title: choice.title,
      paper: 'A4', fitToPage: true, sections, tasks: yearRows, categoryMap: new Map(), holidays: [], saturdayWork: false, sundayWork: false,
    });
    expect(e.columns.unit).toBe('week');
    expect(plan.geometry.timeline.unit).toBe(e.columns.unit);
    expect(plan.geometry.timeline.totalWidth / plan.geometry.timeline.columns.length).toBeCloseTo(e.columns.colWidth, 9);
  });

  it.each([
    ['day columns without weekdays', '2025-01-01', '2025-03-31', 'A4', '列: 90日（1日ごと）'],
    ['week columns', '2025-01-06', '2026-01-04', 'A4', '列: 1週ごと'],
    ['month columns', '2025-01-01', '2026-12-31', 'A4', '列: 1ヶ月ごと'],
  ] as const)('%s', (_label, startISO, endISO, paper, text) => {
    expect(estimateColumnsText(printEstimate({ startISO, endISO, title: '', paper }, [], []))).toBe(text);
  });
});
