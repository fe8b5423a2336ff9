import { describe, expect, it } from 'vitest';
import {
  actualsPatch,
  dayBefore,
  finishOnActualEnd,
  finishToday,
  initialActualsForm,
  progressFromElapsed,
  resetProgress,
  setActualEnd,
  setCompletedQuantity,
  setProgressPercent,
  setStatus,
  spanSummary,
  startToday,
  validateActuals,
  type ActualsForm,
  type ActualsTask,
} from '../../../web/editing/actualsForm';

const TODAY = '2025-06-10';

function task(overrides: Partial<ActualsTask> = {}): ActualsTask {
  return {
    planned_start: '2025-06-02',
    planned_end: '2025-06-11',
    duration_days: 8,
    actual_start: null,
    actual_end: null,
    progress: 0,
    completed_quantity: null,
    status: 'pending',
    description: null,
    quantity: null,
    ...overrides,
  };
}

const formOf = (t: ActualsTask, overrides: Partial<ActualsForm> = {}): ActualsForm => ({
  ...initialActualsForm(t),
  ...overrides,
});

describe('initial form', () => {
  it('reads the stored row, with empty texts for absent values', () => {
    expect(initialActualsForm(task())).toEqual({
      actualStart: '',
      actualEnd: '',
      progress: 0,
      completedQuantity: '',
      status: 'pending',
      memo: '',
      autoEnd: false,
    });
    const stored = task({
      actual_start: '2025-06-03',
      actual_end: '2025-06-09',
      progress: 0.4,
      completed_quantity: 12.5,
      status: 'delayed',
      description: '立会い',
    });
    expect(initialActualsForm(stored)).toMatchObject({
      actualStart: '2025-06-03',
      actualEnd: '2025-06-09',
      progress: 0.4,
      completedQuantity: '12.5',
      status: 'delayed',
      memo: '立会い',
    });
  });
});

describe('start today', () => {
  it.each([
    ['pending at 0 % becomes active at 5 %', 'pending', 0, 'active', 0.05],
    ['progress 30 % is kept', 'pending', 0.3, 'active', 0.3],
    ['an active status stays', 'active', 0, 'active', 0.05],
    ['a delayed status stays', 'delayed', 0.3, 'delayed', 0.3],
    ['a completed status stays', 'completed', 1, 'completed', 1],
  ] as const)('%s', (_label, status, progress, nextStatus, nextProgress) => {
    const form = formOf(task(), { status, progress, actualStart: '2025-06-01' });
    expect(startToday(form, TODAY)).toMatchObject({ actualStart: TODAY, status: nextStatus, progress: nextProgress });
  });
});

describe('finish today and finish on the entered end', () => {
  it('finish today takes the planned start for a missing actual start, else today', () => {
    expect(finishToday(formOf(task()), task(), TODAY)).toMatchObject({
      actualStart: '2025-06-02',
      actualEnd: TODAY,
      progress: 1,
      status: 'completed',
      autoEnd: false,
    });
    const unplanned = task({ planned_start: null, planned_end: null });
    expect(finishToday(formOf(unplanned), unplanned, TODAY)).toMatchObject({ actualStart: TODAY, actualEnd: TODAY });
    expect(finishToday(formOf(task(), { actualStart: '2025-06-04' }), task(), TODAY).actualStart).toBe('2025-06-04');
    const later = task({ planned_start: '2025-07-01', planned_end: '2025-07-10' });
    expect(finishToday(formOf(later), later, TODAY)).toMatchObject({ actualStart: TODAY, actualEnd: TODAY });
    expect(finishToday(formOf(task(), { actualStart: '2025-06-30' }), task(), TODAY).actualStart).toBe(TODAY);
  });

  it('finish on the end never looks at today and needs an end', () => {
    const unplanned = task({ planned_start: null });
    const form = formOf(unplanned, { actualEnd: '2025-05-20', autoEnd: true });
    expect(finishOnActualEnd(form, unplanned)).toMatchObject({
      actualStart: '2025-05-20',
      actualEnd: '2025-05-20',
      progress: 1,
      status: 'completed',
      autoEnd: false,
    });
    expect(finishOnActualEnd(formOf(task(), { actualEnd: '2025-06-05' }), task()).actualStart).toBe('2025-06-02');
    // a planned or entered start after the end is clamped to the end
    expect(finishOnActualEnd(formOf(task(), { actualEnd: '2025-05-20' }), task()).actualStart).toBe('2025-05-20');
    expect(finishOnActualEnd(formOf(task(), { actualStart: '2025-05-25', actualEnd: '2025-05-20' }), task()).actualStart).toBe('2025-05-20');
    const noEnd = formOf(task());
    expect(finishOnActualEnd(noEnd, task())).toBe(noEnd);
  });
});

describe('completion rule through the status buttons', () => {
  it('fills missing dates, the end never before the start, and marks the end as filled in', () => {
    expect(setStatus(formOf(task()), task(), 'completed', TODAY)).toMatchObject({
      actualStart: '2025-06-02',
      actualEnd: TODAY,
      status: 'completed',
      autoEnd: true,
    });
    const future = formOf(task(), { actualStart: '2025-06-20' });
    expect(setStatus(future, task(), 'completed', TODAY)).toMatchObject({ actualEnd: '2025-06-20', autoEnd: true });
  });

  it('keeps dates that are already set and changes nothing else for other statuses', () => {
    const set = formOf(task(), { actualStart: '2025-06-03', actualEnd: '2025-06-05', progress: 0.4 });
    expect(setStatus(set, task(), 'completed', TODAY)).toEqual({ ...set, status: 'completed' });
    expect(setStatus(set, task(), 'delayed', TODAY)).toEqual({ ...set, status: 'delayed' });
  });
});

describe('progress helpers', () => {
  it('the slider and percent buttons complete at 100 % and start a pending task in between', () => {
    const t = task();
    expect(setProgressPercent(formOf(t), t, 100, TODAY)).toMatchObject({
      progress: 1,
      status: 'completed',
      actualStart: '2025-06-02',
      actualEnd: TODAY,
      autoEnd: true,
    });
    expect(setProgressPercent(formOf(t), t, 25, TODAY)).toMatchObject({ progress: 0.25, status: 'active' });
    expect(setProgressPercent(formOf(t, { status: 'delayed' }), t, 25, TODAY).status).toBe('delayed');
    expect(setProgressPercent(formOf(t, { status: 'active' }), t, 0, TODAY)).toMatchObject({ progress: 0, status: 'active' });
    // already completed: no dates are filled in again
    const done = formOf(t, { status: 'completed' });
    expect(setProgressPercent(done, t, 100, TODAY)).toMatchObject({ actualStart: '', actualEnd: '' });
  });

  it('100 % then reset empties the dates and the quantity again', () => {
    const t = task({ quantity: 10 });
    const full = setProgressPercent(formOf(t, { completedQuantity: '4' }), t, 100, TODAY);
    expect(resetProgress(full)).toEqual({
      ...full,
      actualStart: '',
      actualEnd: '',
      completedQuantity: '',
      progress: 0,
      status: 'pending',
      autoEnd: false,
    });
  });

  it.each([
    ['a share of the quantity', 40, '10', { progress: 0.25, status: 'active' }],
    ['at or above the quantity completes', 40, '45', { progress: 1, status: 'completed', actualEnd: TODAY }],
    ['a negative amount gives 0', 40, '-3', { progress: 0, status: 'pending' }],
    ['an empty text keeps the progress', 40, '', { progress: 0.2, status: 'pending' }],
    ['unreadable text keeps the progress', 40, 'abc', { progress: 0.2 }],
    ['without a stored quantity the progress stays', null, '10', { progress: 0.2 }],
  ] as const)('completed quantity: %s', (_label, quantity, text, expected) => {
    const t = task({ quantity });
    const next = setCompletedQuantity(formOf(t, { progress: 0.2 }), t, text, TODAY);
    expect(next.completedQuantity).toBe(text);
    expect(next).toMatchObject(expected);
  });

  it.each([
    // planned 06-02, today 06-10: 9 calendar days counted
    ['duration_days as the length', task({ duration_days: 18 }), 0.5, 'active'],
    ['planned calendar days without a duration', task({ duration_days: null }), 0.9, 'active'],
    ['counts from the stored actual start', task({ actual_start: '2025-06-07', duration_days: 8 }), 0.5, 'active'],
    ['caps at 100 % and completes', task({ duration_days: 3 }), 1, 'completed'],
    ['a start after today gives 0', task({ planned_start: '2025-06-20', duration_days: 5 }), 0, 'pending'],
  ])('elapsed days: %s', (_label, t, progress, status) => {
    expect(progressFromElapsed(formOf(t, { actualStart: '' }), t, TODAY)).toMatchObject({ progress, status });
  });

  it('elapsed days does nothing without a base or a length', () => {
    for (const t of [
      task({ planned_start: null }),
      task({ duration_days: 0, planned_end: null }),
      task({ duration_days: null, planned_end: null }),
    ]) {
      const form = formOf(t, { progress: 0.3 });
      expect(progressFromElapsed(form, t, TODAY)).toBe(form);
    }
  });
});

describe('actual end, validation and the patch', () => {
  it('setting the end by hand clears the filled-in mark; the day before crosses months', () => {
    expect(setActualEnd(formOf(task(), { autoEnd: true }), '2025-06-08')).toMatchObject({
      actualEnd: '2025-06-08',
      autoEnd: false,
    });
    expect(dayBefore('2025-03-01')).toBe('2025-02-28');
  });

  it('refuses an end before the start only when both are set', () => {
    expect(validateActuals(formOf(task(), { actualStart: '2025-06-05', actualEnd: '2025-06-04' }))).toBe(
      '実績終了日は実績開始日以降の日付にしてください。',
    );
    expect(validateActuals(formOf(task(), { actualStart: '2025-06-05', actualEnd: '2025-06-05' }))).toBeNull();
    expect(validateActuals(formOf(task(), { actualStart: '', actualEnd: '2025-06-04' }))).toBeNull();
  });

  it.each([
    ['a start past 2200', { actualStart: '9999-12-31' }, '実績開始日は1900年から2200年までの日付を入力してください。'],
    ['an end before 1900', { actualStart: '2025-06-05', actualEnd: '1899-12-31' }, '実績終了日は1900年から2200年までの日付を入力してください。'],
    ['a five-digit year', { actualEnd: '10000-01-01' }, '実績終了日は1900年から2200年までの日付を入力してください。'],
    ['the range ends', { actualStart: '1900-01-01', actualEnd: '2200-12-31' }, null],
    ['a negative completed quantity', { completedQuantity: '-3' }, '0 以上の数値を入力してください。'],
  ])('dates and quantities that cannot stand: %s', (_label, overrides, expected) => {
    expect(validateActuals(formOf(task(), overrides))).toBe(expected);
  });

  it.each([
    ['empty fields become null', {}, { actual_start: null, actual_end: null, completed_quantity: null, description: null }],
    ['a blank memo is null', { memo: ' \n　' }, { description: null }],
    ['the memo is trimmed', { memo: '  色味確認 \n' }, { description: '色味確認' }],
    ['unreadable quantity is null', { completedQuantity: '1,5' }, { completed_quantity: null }],
    ['quantity zero is kept', { completedQuantity: '0' }, { completed_quantity: 0 }],
    [
      'dates, progress and status as entered',
      { actualStart: '2025-06-03', actualEnd: '2025-06-09', progress: 0.75, status: 'active' as const },
      { actual_start: '2025-06-03', actual_end: '2025-06-09', progress: 0.75, status: 'active' },
    ],
  ])('patch: %s', (_label, overrides, expected) => {
    const patch = actualsPatch(formOf(task(), overrides));
    expect(Object.keys(patch).sort()).toEqual(
      ['actual_end', 'actual_start', 'completed_quantity', 'description', 'progress', 'status'].sort(),
    );
    expect(patch).toMatchObject(expected);
  });
});

describe('span summary', () => {
  const actual = (actualStart: string, actualEnd: string) => ({ actualStart, actualEnd });

  it('compares actual with planned calendar days', () => {
    // planned 06-02..06-11 = 10 days
    expect(spanSummary(task(), actual('2025-06-02', '2025-06-08'))).toEqual({
      planned: { start: '2025-06-02', end: '2025-06-11', durationDays: 8 },
      actual: { start: '2025-06-02', end: '2025-06-08', days: 7 },
      difference: -3,
    });
    expect(spanSummary(task(), actual('2025-06-02', '2025-06-11')).difference).toBe(0);
    expect(spanSummary(task(), actual('2025-06-02', '2025-06-13')).difference).toBe(2);
  });

  it('leaves out what cannot be compared', () => {
    const unplanned = spanSummary(task({ planned_end: null }), actual('2025-06-02', '2025-06-03'));
    expect(unplanned.planned).toBeNull();
    expect(unplanned.actual?.days).toBe(2);
    expect(unplanned.difference).toBeNull();
    expect(spanSummary(task(), actual('2025-06-05', '2025-06-04')).actual).toBeNull();
    expect(spanSummary(task(), actual('2025-06-05', '')).actual).toBeNull();
    expect(spanSummary(task({ planned_end: '2025-06-01' }), actual('2025-06-02', '2025-06-03')).difference).toBeNull();
  });
});
