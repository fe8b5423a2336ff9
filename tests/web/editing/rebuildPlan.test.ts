import { describe, expect, it } from 'vitest';
import type { ProductivityRate, Task } from '../../../web/data/types';
import {
  crewEntryRefused,
  crewOf,
  initialEdits,
  rateOptions,
  rebuildPlan,
  rebuildProblemText,
  workdaySummary,
  workerLimitOf,
  type RowEdits,
} from '../../../web/editing/rebuildPlan';
import { workRulesOf } from '../../../web/schedule/basisReport';
import { linkRecord } from '../../support/linkRecord';
import { projectRow } from './settingsFixture';
import { taskRow } from './taskFixture';

const rate = (overrides: Partial<ProductivityRate> = {}): ProductivityRate => ({
  id: 7,
  category_id: 1,
  condition: null,
  rate: 120,
  unit: 'm2/日',
  crew_size: 3,
  equipment: null,
  source: null,
  effective_date: null,
  ...overrides,
});

const link = (predecessor_id: string, successor_id: string) =>
  linkRecord(predecessor_id, successor_id, { id: `${predecessor_id}-${successor_id}`, is_hard: 0 });

const rules = workRulesOf(projectRow({ saturday_work: 0 }), []);
const rates = new Map([[7, rate()], [8, rate({ id: 8, rate: 50, unit: '' })]]);

// Mon 2025-06-02..Fri 06-06 (5 working days), then its successor Mon 06-09..Wed 06-11.
function tasks(overrides: Partial<Task> = {}): Task[] {
  return [
    taskRow({ id: 'a', name: '塗装', planned_start: '2025-06-02', planned_end: '2025-06-06', duration_days: 5, ...overrides }),
    taskRow({ id: 'b', name: '清掃', planned_start: '2025-06-09', planned_end: '2025-06-11', duration_days: 3, sort_order: 2 }),
  ];
}

function plan(list: Task[], edits: RowEdits, plannedEnd: string | null = '2025-06-30') {
  return rebuildPlan({ tasks: list, dependencies: [link('a', 'b')], rules, plannedEnd, edits, rates });
}

describe('rebuildPlan', () => {
  it('opens from the stored rows with nothing to write', () => {
    expect(plan(tasks(), initialEdits(tasks())).patches).toEqual([]);
    expect(initialEdits(tasks({ quantity: 300, productivity_id: 7 })).a).toEqual({ quantity: '300', rateId: 7, crew: '1' });
  });

  it('500 at 120 a day with 2 crews takes 3 days and pulls the successor in', () => {
    const edits = { ...initialEdits(tasks()), a: { quantity: '500', rateId: 7, crew: '2' } };
    const p = plan(tasks(), edits);
    expect(p.durations.get('a')).toBe(3);
    const a = p.patches.find((x) => x.id === 'a')?.patch;
    expect(a).toMatchObject({ planned_start: '2025-06-02', planned_end: '2025-06-04', duration_days: 3, quantity: 500, productivity_id: 7, quantity_unit: 'm2/日' });
    expect(p.patches.find((x) => x.id === 'b')?.patch).toMatchObject({ planned_start: '2025-06-05' });
    expect(p.result.projectEndISO).toBe('2025-06-09');
  });

  it('a protected task keeps dates, quantity and rate; its successor follows its stored end', () => {
    const list = tasks({ actual_start: '2025-06-02' });
    const edits = { ...initialEdits(list), a: { quantity: '120', rateId: 7, crew: '1' } };
    const p = plan(list, edits);
    expect(p.patches.find((x) => x.id === 'a')).toBeUndefined();
    expect(p.base.map((b) => b.taskId)).not.toContain('a');
  });

  it('no rate keeps the stored rate and length', () => {
    const list = tasks({ quantity: 500, productivity_id: 7 });
    const edits = { ...initialEdits(list), a: { quantity: '500', rateId: null, crew: '1' } };
    const p = plan(list, edits);
    expect(p.durations.has('a')).toBe(false);
    expect(p.patches).toEqual([]);
  });

  it('rate without unit writes the rate id only; overrun needs a planned end', () => {
    const edits = { ...initialEdits(tasks()), a: { quantity: '1000', rateId: 8, crew: '' } };
    const p = plan(tasks(), edits, '2025-06-20');
    const a = p.patches.find((x) => x.id === 'a')?.patch ?? {};
    expect(a.productivity_id).toBe(8);
    expect('quantity_unit' in a).toBe(false);
    expect(p.durations.get('a')).toBe(20);
    expect(p.overrun).toBeGreaterThan(0);
    expect(p.base).toEqual([{ taskId: 'a', quantity: 1000, rate: 50, crew: 1, crewSize: 3 }]);
    expect(plan(tasks(), edits, null).overrun).toBeNull();
  });
});

describe('refused rows', () => {
  const withB = (b: RowEdits[string]) => ({ ...initialEdits(tasks()), a: { quantity: '500', rateId: 7, crew: '2' }, b });
  it.each([
    ['a negative quantity', { quantity: '-5', rateId: 7, crew: '1' }, 'quantity', '「清掃」の数量は0 以上の数値を入力してください。'],
    ['a negative quantity without a rate', { quantity: '-5', rateId: null, crew: '1' }, 'quantity', '「清掃」の数量は0 以上の数値を入力してください。'],
    ['no crew', { quantity: '100', rateId: 7, crew: '0' }, 'crew', '「清掃」の班数は1 以上の整数を入力してください。'],
    ['a negative crew', { quantity: '100', rateId: 7, crew: '-2' }, 'crew', '「清掃」の班数は1 以上の整数を入力してください。'],
  ])('%s blocks the run, names the row and is left out of the preview', (_, b, field, text) => {
    const p = plan(tasks(), withB(b));
    expect([...p.problems]).toEqual([['b', { field, text }]]);
    expect(rebuildProblemText(p.problems)).toBe(`⚠ 実行できません: ${text} 数量・歩掛・班数を見直してください。`);
    expect(p.durations.has('b')).toBe(false);
    expect(p.base.map((row) => row.taskId)).toEqual(['a']);
  });

  it('a crew without a rate, and refused entries in locked rows, block nothing', () => {
    expect(plan(tasks(), withB({ quantity: '', rateId: null, crew: '0' })).problems.size).toBe(0);
    const list = tasks({ actual_start: '2025-06-02' });
    expect(plan(list, { ...initialEdits(list), a: { quantity: '-5', rateId: 7, crew: '0' } }).problems.size).toBe(0);
  });
});

describe('row helpers', () => {
  it.each([
    ['2', 2, false],
    ['', 1, false],
    ['0', 1, true],
    ['-2', 1, true],
    ['2.7', 1, true],
    ['abc', 1, true],
  ])('crew %j → %d, refused: %s', (text, n, refused) => {
    expect(crewOf(text)).toBe(n);
    expect(crewEntryRefused(text)).toBe(refused);
  });

  it.each([
    ['', null],
    ['0', null],
    ['-3', null],
    ['5', 5],
  ])('worker limit %j → %s', (text, n) => expect(workerLimitOf(text)).toBe(n));

  it('summarises the working days', () => {
    expect(workdaySummary({ ...rules, saturdayWork: true })).toBe('稼働: 土曜○・日曜休・祝日休');
  });

  it('puts a stored rate that the search misses first', () => {
    const all = [rate({ id: 1, condition: '外壁' }), rate({ id: 2, category_id: 2 })];
    const categories = [
      { id: 1, parent_id: null, level: 1 as const, code: 'A', name: '塗装工事', category: 'building' as never, type_id: null, sort_order: 1 },
      { id: 2, parent_id: null, level: 1 as const, code: 'B', name: '土工', category: 'building' as never, type_id: null, sort_order: 2 },
    ];
    const options = rateOptions(taskRow({ name: '塗装', productivity_id: 2 }), all, categories);
    expect(options.map((o) => o.label)).toEqual(['土工（120m2/日）', '塗装工事｜外壁（120m2/日）']);
  });
});
