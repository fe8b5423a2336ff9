import { describe, expect, it } from 'vitest';
import type { Dependency, Inspection, ProductivityRate, Section, Task, WorkCategory } from '../../../web/data/types';
import { linkRecord } from '../../support/linkRecord';
import { candidateGroups, chosenEarliestStart, pickerGraph } from '../../../web/editing/predecessorChoices';
import {
  defaultStart,
  durationFromRate,
  initialForm,
  offDayPickerDays,
  resolveBarNaming,
  setCompletedQuantity,
  setDuration,
  setPlannedEnd,
  setPlannedStart,
  splitRowOrder,
  taskPatchOf,
  validateTaskForm,
  type TaskEditorForm,
} from '../../../web/editing/taskEditorForm';
import { categoryFamily, matchInspection, rateOffers } from '../../../web/editing/taskEditorMasters';
import type { CalendarRules } from '../../../web/rules';
import { taskRow } from './taskFixture';

// Golden Week 2025: 4/29, 5/3-5/6 are holidays; Saturdays and Sundays off.
const rules: CalendarRules = {
  saturdayWork: false,
  sundayWork: false,
  holidayWork: false,
  holidays: new Set(['2025-04-29', '2025-05-03', '2025-05-04', '2025-05-05', '2025-05-06']),
};
const TODAY = '2025-06-10';

const link = linkRecord;

const formOf = (task: Task | null, overrides: Partial<TaskEditorForm> = {}, links: Dependency[] = []) => ({
  ...initialForm(task, links, '2025-06-02'),
  ...overrides,
});

describe('task editor dates', () => {
  it('starts a new task after the section’s latest end, or on the project start as it is', () => {
    const friday = [taskRow({ planned_end: '2025-06-06' }), taskRow({ id: 't2', planned_end: '2025-05-30' })];
    expect(defaultStart(friday, { start_date: '2025-04-01' }, rules, TODAY)).toBe('2025-06-09');
    expect(defaultStart([taskRow({ planned_end: '2025-05-02' })], null, rules, TODAY)).toBe('2025-05-07');
    // the project start is taken even on a holiday
    expect(defaultStart([taskRow({ planned_end: null })], { start_date: '2025-05-05' }, rules, TODAY)).toBe('2025-05-05');
    expect(defaultStart([], null, rules, TODAY)).toBe(TODAY);
  });

  it('moves the end with the start and the duration over Golden Week, and the duration with the end', () => {
    let form = formOf(null, { plannedStart: '2025-04-25', duration: '3' });
    form = setPlannedStart(form, '2025-04-25', rules);
    expect(form.plannedEnd).toBe('2025-04-30'); // Fri, Mon, (Tue 4/29 holiday), Wed
    form = setDuration(form, '6', rules);
    expect(form.plannedEnd).toBe('2025-05-07'); // 5/3-5/6 closed
    form = setPlannedEnd(form, '2025-05-09', rules);
    expect(form.duration).toBe('8');
    // an end before the start gives 1; a cleared duration leaves the end
    expect(setPlannedEnd(form, '2025-04-20', rules).duration).toBe('1');
    expect(setDuration(form, '', rules).plannedEnd).toBe('2025-05-09');
    expect(setDuration(form, '0.5', rules).plannedEnd).toBe('2025-05-09');
  });

  it('takes the duration from quantity and rate, never below 1, with the rate’s unit', () => {
    const rate = { id: 1, rate: 120, unit: '㎡/日', crew_size: null } as ProductivityRate;
    const form = formOf(null, { plannedStart: '2025-06-02', quantity: '500' });
    expect(durationFromRate(form, rate, rules)).toMatchObject({ duration: '5', unit: '㎡/日', plannedEnd: '2025-06-06' });
    const negative = { ...form, quantity: '-50' };
    expect(durationFromRate(negative, rate, rules)).toBe(negative);
    const zero = { ...form, quantity: '0' };
    expect(durationFromRate(zero, rate, rules)).toBe(zero);
  });

  it('offers off days only for spans of 2 to 93 days and drops those outside the saved span', () => {
    expect(offDayPickerDays(formOf(null, { plannedStart: '2025-06-02', plannedEnd: '2025-06-02' }))).toEqual([]);
    expect(offDayPickerDays(formOf(null, { plannedStart: '2025-06-01', plannedEnd: '2025-09-01' }))).toHaveLength(93);
    expect(offDayPickerDays(formOf(null, { plannedStart: '2025-06-01', plannedEnd: '2025-09-02' }))).toEqual([]);
    expect(offDayPickerDays(formOf(null, { plannedStart: '2025-06-01', plannedEnd: '2025-06-05', kind: 'note' }))).toEqual([]);
    const form = formOf(taskRow(), { offDays: new Set(['2025-06-03', '2025-06-20']) });
    const patch = taskPatchOf(form, taskRow(), resolveBarNaming(form, taskRow(), 1), form.duration);
    expect(patch.off_days).toBe('["2025-06-03"]');
  });
});

describe('task editor save patch', () => {
  it('keeps a fractional duration the user did not touch, and writes a changed one as whole days', () => {
    const half = taskRow({ duration_days: 0.5, planned_end: '2025-06-02' });
    const form = formOf(half);
    expect(form.duration).toBe('0.5');
    const naming = resolveBarNaming(form, half, 1);
    expect(taskPatchOf(form, half, naming, '0.5').duration_days).toBe(0.5);
    expect(taskPatchOf({ ...form, duration: '2' }, half, naming, '0.5').duration_days).toBe(2);
    expect(taskPatchOf({ ...form, duration: '' }, half, naming, '0.5').duration_days).toBeNull();
  });

  it.each([
    ['work → note remembers the kind', { step_type: 'inspection' as const }, 'note', '', { step_type: 'note', step_type_prev: 'inspection', lead_days: 0 }],
    ['note stays note with its old kind', { step_type: 'note' as const, step_type_prev: 'curing' as const }, 'note', '', { step_type_prev: 'curing' }],
    ['application keeps whole lead days', { step_type: 'application' as const }, 'application', '7.8', { lead_days: 7, step_type_prev: null }],
    ['unreadable lead days read as 0', { step_type: 'application' as const }, 'application', '-3', { lead_days: 0 }],
    ['other kinds store no lead days', { step_type: 'application' as const, lead_days: 5 }, 'work', '5', { lead_days: 0, step_type: 'work' }],
  ])('%s', (_, stored, kind, leadDays, expected) => {
    const task = taskRow(stored);
    const form = formOf(task, { kind: kind as TaskEditorForm['kind'], leadDays });
    expect(taskPatchOf(form, task, resolveBarNaming(form, task, 1), form.duration)).toMatchObject(expected);
  });

  it('completes through the completed quantity and fills the missing actual dates', () => {
    const form = formOf(taskRow(), { quantity: '40', status: 'pending' });
    expect(setCompletedQuantity(form, '10', TODAY)).toMatchObject({ progress: 0.25, status: 'active' });
    expect(setCompletedQuantity(form, '50', TODAY)).toMatchObject({
      progress: 1,
      status: 'completed',
      actualStart: '2025-06-02',
      actualEnd: TODAY,
      autoEnd: true,
    });
    const later = formOf(taskRow(), { quantity: '40', actualStart: '2025-06-20' });
    expect(setCompletedQuantity(later, '40', TODAY).actualEnd).toBe('2025-06-20');
  });
});

describe('task editor checks', () => {
  const range = (label: string) => `${label}は1900年から2200年までの日付を入力してください。`;
  it.each([
    ['a name is required', { name: ' ' }, '作業名を入力してください。'],
    ['planned start past 2200', { plannedStart: '9999-12-31', plannedEnd: '9999-12-31' }, range('開始日')],
    ['planned end with a five-digit year', { plannedEnd: '10000-01-01' }, range('終了日')],
    ['actual start before 1900', { actualStart: '1899-12-31' }, range('実績開始日')],
    ['a day the calendar lacks', { plannedStart: '2027-02-30', plannedEnd: '2027-03-02' }, '開始日は「2026-04-01」の形で、実在する日付を入力してください。'],
    ['actual end past 2200', { actualStart: '2025-06-02', actualEnd: '2201-01-01' }, range('実績終了日')],
    ['planned end before start', { plannedStart: '2025-06-10', plannedEnd: '2025-06-09' }, '終了日は開始日以降の日付にしてください。'],
    ['actual end before start', { actualStart: '2025-06-10', actualEnd: '2025-06-09' }, '実績終了日は実績開始日以降の日付にしてください。'],
    ['empty dates are allowed', { plannedStart: '', plannedEnd: '', actualStart: '', actualEnd: '' }, null],
    ['the range ends', { plannedStart: '1900-01-01', plannedEnd: '2200-12-31', duration: '' }, null],
    ['a duration far past the range, the end left empty', { plannedStart: '2027-04-13', plannedEnd: '', duration: '99999999' }, '日数が長すぎます。終了日が2200年12月31日を過ぎます。'],
    ['a duration that ends just past 2200', { plannedStart: '2200-12-29', plannedEnd: '2200-12-29', duration: '5' }, '日数が長すぎます。終了日が2200年12月31日を過ぎます。'],
    ['a start without an end', { plannedStart: '2025-06-02', plannedEnd: '', duration: '' }, '開始日と終了日は、両方入れるか両方空欄にしてください。'],
    ['an end without a start', { plannedStart: '', plannedEnd: '2025-06-02' }, '開始日と終了日は、両方入れるか両方空欄にしてください。'],
    ['a negative quantity', { quantity: '-50' }, '0 以上の数値を入力してください。'],
    ['a negative completed quantity', { quantity: '40', completedQuantity: '-1' }, '0 以上の数値を入力してください。'],
    ['quantities of 0 and empty', { quantity: '0', completedQuantity: '' }, null],
  ])('%s', (_, overrides, expected) => {
    expect(validateTaskForm(formOf(taskRow(), overrides), rules)).toBe(expected);
  });
});

describe('bar naming and row split', () => {
  const row = (id: string, name: string, sort_order: number) => taskRow({ id, name, sort_order });
  const section = [row('a', '塗装', 1), row('b', '足場', 2), row('c', '塗装', 3), row('d', '塗装', 4), row('e', '清掃', 5)];
  const orderAfter = (patches: { id: string; patch: Partial<Task> }[]) => {
    const order = new Map(section.map((t) => [t.id, t.sort_order]));
    for (const p of patches) order.set(p.id, p.patch.sort_order as number);
    return [...order].sort((x, y) => x[1] - y[1]).map(([id]) => id);
  };

  it('keeps the row for a bar text, splits with a new name', () => {
    const task = section[2];
    expect(resolveBarNaming({ name: '塗装', barText: ' 北面 ', rowMode: 'keep' }, task, 3)).toEqual({ name: '塗装', bar_text: '北面', splits: false });
    expect(resolveBarNaming({ name: '塗装', barText: '塗装', rowMode: 'keep' }, task, 3).bar_text).toBeNull();
    expect(resolveBarNaming({ name: ' 上塗り ', barText: 'x', rowMode: 'split' }, task, 3)).toEqual({ name: '上塗り', bar_text: null, splits: true });
    expect(resolveBarNaming({ name: '', barText: '', rowMode: 'split' }, task, 3)).toMatchObject({ name: '塗装', splits: false });
  });

  it.each([
    ['a later bar goes right after the row’s first bar', 'd', ['a', 'd', 'b', 'c', 'e']],
    ['the first bar leaves its second bar in the row’s place and follows it', 'a', ['c', 'a', 'b', 'd', 'e']],
  ])('%s', (_, id, order) => {
    expect(orderAfter(splitRowOrder(section, id, '塗装', '上塗り'))).toEqual(order);
  });

  it('does not renumber when joining another row or for a single bar', () => {
    expect(splitRowOrder(section, 'c', '塗装', '足場')).toEqual([]);
    expect(splitRowOrder(section, 'b', '足場', '仮設')).toEqual([]);
    expect(splitRowOrder(section, 'c', '塗装', '塗装')).toEqual([]);
  });
});

describe('predecessor choices', () => {
  const sections = [
    { id: 's2', sort_order: 2, label: '内装' },
    { id: 's1', sort_order: 1, label: '躯体' },
  ] as Section[];
  const name = (s: Section) => s.label as string;
  const tasks = [
    taskRow({ id: 'x', name: '型枠', section_id: 's1', sort_order: 2, planned_end: '2025-06-06' }),
    taskRow({ id: 'y', name: '配筋', section_id: 's1', sort_order: 1, planned_end: '2025-06-04' }),
    taskRow({ id: 'me', name: '打設', section_id: 's1', sort_order: 3 }),
    taskRow({ id: 'after', name: '養生', section_id: 's1', sort_order: 4 }),
    taskRow({ id: 'far', name: '内装下地', section_id: 's2', sort_order: 1 }),
    taskRow({ id: 'memo', name: '調整', section_id: 's2', sort_order: 2, step_type: 'note' }),
    taskRow({ id: 'permit', name: '道路使用許可申請', section_id: 's2', sort_order: 3, step_type: 'application', lead_days: 5, planned_end: '2025-06-02' }),
  ];
  const links = [link('y', 'me'), link('me', 'after'), link('after', 'far', { dependency_type: 'SS' })];

  it('never offers the task, its downstream tasks (any link type), note rows or chosen ones', () => {
    const graph = pickerGraph('me', tasks, links);
    const groups = candidateGroups(graph, ['y'], sections, name, '');
    expect(groups.map((g) => [g.sectionName, g.tasks.map((t) => t.id)])).toEqual([
      ['躯体', ['x']],
      ['内装', ['permit']],
    ]);
    expect(candidateGroups(graph, [], sections, name, '躯体').map((g) => g.tasks.map((t) => t.id))).toEqual([['y', 'x']]);
    expect(candidateGroups(graph, [], sections, name, '申請').map((g) => g.tasks.map((t) => t.id))).toEqual([['permit']]);
    // a new task has nothing downstream
    expect(candidateGroups(pickerGraph(null, tasks, links), [], sections, name, '').flatMap((g) => g.tasks.map((t) => t.id))).toEqual([
      'y', 'x', 'me', 'after', 'far', 'permit',
    ]);
  });

  it('gives the earliest start after the chosen predecessors, an application’s wait included', () => {
    const graph = pickerGraph('me', tasks, links);
    expect(chosenEarliestStart(graph, [], rules)).toBeNull();
    expect(chosenEarliestStart(graph, ['y'], rules)).toBe('2025-06-05');
    expect(chosenEarliestStart(graph, ['y', 'x'], rules)).toBe('2025-06-09');
    // 6/2 + 1 + 5 days wait = 6/8 (Sunday) → Monday
    expect(chosenEarliestStart(graph, ['permit'], rules)).toBe('2025-06-09');
  });
});

describe('master choices of the editor', () => {
  const categories = [
    { id: 10, parent_id: null, name: '塗装工事' },
    { id: 11, parent_id: 10, name: '外壁塗装' },
    { id: 20, parent_id: null, name: '防水工事' },
  ] as WorkCategory[];
  const rate = (id: number, category_id: number, condition: string | null = null) =>
    ({ id, category_id, condition, rate: 100, unit: '㎡/日', crew_size: 2, equipment: null }) as ProductivityRate;
  const rates = [rate(5, 20, 'シート防水'), rate(3, 11, '吹付'), rate(1, 20, '塗膜防水'), rate(2, 10)];
  const family = categoryFamily(10, categories);

  it('offers the section’s family first, then name hits; keeps a chosen rate the filter drops, first', () => {
    const offers = (over: Partial<Parameters<typeof rateOffers>[0]>) =>
      rateOffers({ rates, categories, family, name: '', showAll: false, filter: '', chosenId: null, ...over }).map((r) => r.id);
    expect([...family].sort()).toEqual([10, 11]);
    expect(offers({})).toEqual([2, 3]);
    expect(offers({ name: '塗膜防水' })).toEqual([2, 3, 1]);
    expect(offers({ showAll: true })).toEqual([2, 3, 1, 5]);
    expect(offers({ filter: '吹付' })).toEqual([3]);
    expect(offers({ filter: '吹付', chosenId: 5 })).toEqual([5, 3]);
  });

  it('matches an application to its master row by name, else by containment', () => {
    const rows = [{ name: '道路使用許可' }, { name: '道路占用許可' }] as Inspection[];
    expect(matchInspection(rows, null, ' 道路占用許可 ')?.name).toBe('道路占用許可');
    expect(matchInspection(rows, null, '道路使用許可申請')?.name).toBe('道路使用許可');
    expect(matchInspection(rows, '道路占用許可', '別名')?.name).toBe('道路占用許可');
    expect(matchInspection(rows, null, '  ')).toBeNull();
  });
});
