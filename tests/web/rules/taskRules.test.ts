import { describe, expect, test } from 'vitest';
import {
  actualDragPatch,
  actualProgressSpan,
  actualSpan,
  countStatus,
  isNoteTask,
  parseIsoDate,
  progressFraction,
  taskKind,
  taskWeights,
  toIsoDate,
  weightMode,
  withoutNotes,
  type TaskFields,
} from '../../../web/rules';

const TODAY = parseIsoDate('2025-06-10');
let nextId = 0;
const task = (fields: Partial<TaskFields>): TaskFields => ({ id: `t${++nextId}`, name: '作業', status: 'pending', progress: 0, ...fields });

describe('task kind', () => {
  test.each([
    [null, '中間検査申請', 'application'], // both words: the first rule wins
    [null, '建築確認', 'inspection'],
    [null, '道路使用許可届', 'application'],
    [null, '届書類整理', 'work'],
    [null, '完了報告', 'application'],
    [null, '配筋検査', 'inspection'],
    [null, '耐圧試験', 'inspection'],
    [null, 'コンクリート養生', 'curing'],
    [null, '塗装乾燥', 'curing'],
    [null, '樹脂硬化', 'curing'],
    [null, '足場組立', 'work'],
    ['', '配筋検査', 'inspection'],
    ['work', '配筋検査', 'work'],
    ['note', '打合せ', 'note'],
  ])('step_type %j, name %j → %s', (step_type, name, kind) => {
    expect(taskKind({ step_type, name })).toBe(kind);
  });

  test('notes come only from step_type and are filtered out in order', () => {
    const tasks = [task({ step_type: 'note' }), task({ name: 'a' }), task({ step_type: 'work' }), task({ step_type: 'note' })];
    expect(isNoteTask({ step_type: null })).toBe(false);
    expect(withoutNotes(tasks)).toEqual([tasks[1], tasks[2]]);
  });
});

describe('progress and the actual bar', () => {
  test.each([
    ['completed', 0.3, 1],
    ['active', 1.7, 1],
    ['active', -0.2, 0],
    ['active', null, 0],
    ['active', 0.45, 0.45],
  ] as const)('progressFraction(%s, %s) → %s', (status, progress, expected) => {
    expect(progressFraction({ status, progress })).toBe(expected);
  });

  const span = (fields: Partial<TaskFields>) => {
    const s = actualSpan(task(fields), TODAY);
    return s && [toIsoDate(s.start), toIsoDate(s.end), s.estimated];
  };

  test.each([
    ['no actual dates, no progress', { planned_start: '2025-06-01' }, null],
    ['under way from planned_start to today', { planned_start: '2025-06-01', progress: 0.5 }, ['2025-06-01', '2025-06-10', true]],
    ['starts after today: one day', { actual_start: '2025-06-20', status: 'active' }, ['2025-06-20', '2025-06-20', true]],
    ['completed without actual_end ends at planned_end', { actual_start: '2025-06-02', planned_end: '2025-06-05', status: 'completed' }, ['2025-06-02', '2025-06-05', true]],
    ['completed with an invalid planned_end ends at the start', { actual_start: '2025-06-02', planned_end: 'x', status: 'completed' }, ['2025-06-02', '2025-06-02', true]],
    ['actual_end before the start: one day', { actual_start: '2025-06-05', actual_end: '2025-06-01' }, ['2025-06-05', '2025-06-05', false]],
    ['actual dates', { actual_start: '2025-06-01', actual_end: '2025-06-04', progress: 0.2 }, ['2025-06-01', '2025-06-04', false]],
    ['only actual_end: starts at planned_start', { planned_start: '2025-05-30', actual_end: '2025-06-03' }, ['2025-05-30', '2025-06-03', false]],
    ['no start at all', { actual_end: '2025-06-03' }, null],
    ['invalid start', { actual_start: 'soon', progress: 0.3 }, null],
  ])('actualSpan: %s', (_name, fields, expected) => {
    expect(span(fields)).toEqual(expected);
  });

  test('today defaults to the current day and only its day counts', () => {
    const now = new Date();
    const s = actualSpan(task({ actual_start: '2000-01-01', status: 'active' }));
    expect(s && toIsoDate(s.end)).toBe(toIsoDate(now));
    const t = actualSpan(task({ actual_start: '2025-06-01', progress: 0.1 }), new Date(2025, 5, 10, 18, 45));
    expect(t && [t.end.getHours(), toIsoDate(t.end)]).toEqual([0, '2025-06-10']);
  });

  test('actualProgressSpan carries the fraction, or nothing without progress', () => {
    const s = actualProgressSpan(task({ actual_start: '2025-06-01', progress: 0.5 }), TODAY);
    expect(s && [toIsoDate(s.start), toIsoDate(s.end), s.progress]).toEqual(['2025-06-01', '2025-06-10', 0.5]);
    expect(actualProgressSpan(task({ actual_start: '2025-06-01', actual_end: '2025-06-03' }), TODAY)).toBeNull();
    expect(actualProgressSpan(task({ progress: 0.5 }), TODAY)).toBeNull();
  });

  test.each([
    ['move', {}, { actual_start: 'S' }],
    ['resize_end', {}, { actual_start: 'S', actual_end: 'E' }],
    ['resize_start', { actual_end: '2025-06-05' }, { actual_start: 'S' }],
    ['resize_start', { status: 'completed' }, { actual_start: 'S' }],
    ['move', { actual_end: '2025-06-05' }, { actual_start: 'S', actual_end: 'E' }],
    ['move', { status: 'completed' }, { actual_start: 'S', actual_end: 'E' }],
  ] as const)('actualDragPatch %s of %j', (mode, fields, expected) => {
    expect(actualDragPatch(task({ status: 'active', ...fields }), mode, 'S', 'E')).toEqual(expected);
  });
});

describe('status counts', () => {
  const many = (status: string, n: number, extra: Partial<TaskFields> = {}) => Array.from({ length: n }, () => task({ status, ...extra }));

  test.each([
    ['2 of 3 completed', [...many('completed', 2), ...many('pending', 1)], { total: 3, completed: 2, active: 0, delayed: 0, pct: 67 }],
    ['23 of 40 completed is 57.5, rounded up', [...many('completed', 23), ...many('active', 10), ...many('delayed', 7)], { total: 40, completed: 23, active: 10, delayed: 7, pct: 58 }],
    ['notes do not count', [...many('completed', 1), ...many('completed', 5, { step_type: 'note' }), ...many('pending', 1)], { total: 2, completed: 1, active: 0, delayed: 0, pct: 50 }],
    ['empty', [], { total: 0, completed: 0, active: 0, delayed: 0, pct: 0 }],
  ])('%s', (_name, tasks, expected) => {
    expect(countStatus(tasks)).toEqual(expected);
  });
});

describe('weights', () => {
  const dated = { planned_start: '2025-06-02', planned_end: '2025-06-08' };
  const weights = (tasks: TaskFields[]) => tasks.map((t) => taskWeights(tasks).get(t.id));

  test('by cost when a dated construction task has a cost', () => {
    const tasks = [task({ ...dated, cost: 100 }), task({ ...dated, cost: 300 }), task({ ...dated }), task({ step_type: 'note', ...dated, cost: 500 })];
    expect(weightMode(tasks)).toBe('cost');
    expect(weights(tasks)).toEqual([0.25, 0.75, 0, 0]);
  });

  test('by days when only undated tasks or notes have a cost', () => {
    const tasks = [task({ cost: 1000 }), task({ ...dated, duration_days: 5 }), task({ ...dated }), task({ step_type: 'note', ...dated, cost: 10 })];
    expect(weightMode(tasks)).toBe('days');
    // 5 working days, 7 calendar days, nothing for the undated task and the note.
    expect(weights(tasks)).toEqual([0, 5 / 12, 7 / 12, 0]);
  });

  test('an end before the start weighs like one day', () => {
    const tasks = [task({ planned_start: '2025-06-08', planned_end: '2025-06-02' }), task({ ...dated, duration_days: 3 })];
    expect(weights(tasks)).toEqual([0.25, 0.75]);
  });

  test('equal shares when nothing weighs, none without construction tasks', () => {
    const tasks = [task({}), task({}), task({}), task({ step_type: 'note' })];
    expect(weights(tasks)).toEqual([1 / 3, 1 / 3, 1 / 3, 0]);
    expect(weights([task({ step_type: 'note', ...dated })])).toEqual([0]);
    expect(taskWeights([]).size).toBe(0);
  });
});
