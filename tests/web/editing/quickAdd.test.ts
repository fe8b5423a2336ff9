import { describe, expect, it } from 'vitest';
import type { Inspection, Section } from '../../../web/data/types';
import { masterCandidates, quickAddPlan, quickAddProblem, targetSection, type QuickAddInput } from '../../../web/editing/quickAdd';
import type { CalendarRules } from '../../../web/rules';
import { taskRow } from './taskFixture';

const rules: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set(['2025-07-21']) };

const plan = (over: Partial<QuickAddInput>) =>
  quickAddPlan({
    project: { id: 'p', start_date: '2025-07-01' },
    sectionId: 's',
    sectionTasks: [taskRow({ planned_end: '2025-07-04', sort_order: 4 }), taskRow({ id: 't2', planned_end: '2025-06-30', sort_order: 9 })],
    name: '外壁シーリング打替',
    kind: 'work',
    master: null,
    rate: null,
    namesOnly: false,
    startDate: '',
    duration: '3',
    rules,
    ...over,
  });

describe('quick-add placement', () => {
  it.each([
    ['after the section’s last task, on working days', {}, '2025-07-07', '2025-07-09'],
    ['from a start date on a holiday', { startDate: '2025-07-21', duration: '1' }, '2025-07-22', '2025-07-22'],
    ['on the project start in an empty section', { sectionTasks: [], duration: 'x' }, '2025-07-01', '2025-07-01'],
  ])('%s', (_, over, start, end) => {
    expect(plan(over).input).toMatchObject({ planned_start: start, planned_end: end });
  });

  it('puts the task after the section’s highest sort order and reports what was added', () => {
    const { input, added } = plan({});
    expect(input).toMatchObject({ sort_order: 10, duration_days: 3, step_type: null, lead_days: 0, required_application: null });
    expect(added).toBe('外壁シーリング打替（2025-07-07 〜 2025-07-09・作業）');
  });

  it.each([
    ['a start date past 2200', { namesOnly: false, startDate: '9999-12-31' }, '開始日は1900年から2200年までの日付を入力してください。'],
    ['a start date in the wrong form', { namesOnly: false, startDate: '2026/4/1' }, '開始日は「2026-04-01」の形で、実在する日付を入力してください。'],
    ['no start date (after the last task)', { namesOnly: false, startDate: '' }, null],
    ['a name only ignores the date', { namesOnly: true, startDate: '9999-12-31' }, null],
  ])('start date check: %s', (_, input, expected) => {
    expect(quickAddProblem(input)).toBe(expected);
  });

  it('adds a name only without dates, even with a start date set', () => {
    const { input, added } = plan({ namesOnly: true, startDate: '2025-07-15', name: ' 塔屋 ' });
    expect(input).toMatchObject({ name: '塔屋', planned_start: null, planned_end: null, duration_days: null });
    expect(added).toBe('塔屋（名称のみ・作業）');
  });

  it('stores an application’s master row, else the typed name with no wait', () => {
    const master = { name: '道路使用許可申請', lead_days: 7 } as Inspection;
    expect(plan({ kind: 'application', master, name: '道路使用許可申請' }).input).toMatchObject({
      step_type: 'application',
      required_application: '道路使用許可申請',
      lead_days: 7,
    });
    expect(plan({ kind: 'application', name: '特殊車両通行' }).input).toMatchObject({ required_application: '特殊車両通行', lead_days: 0 });
    // work keeps an empty kind, so a name like 配筋検査 reads as an inspection
    expect(plan({ name: '配筋検査' }).input.step_type).toBeNull();
    expect(plan({ kind: 'curing' }).input.step_type).toBe('curing');
  });

  it('attaches a chosen rate’s unit and id', () => {
    const rate = { rate: { id: 12, unit: 'm/日' }, categoryName: 'x' } as Parameters<typeof plan>[0]['rate'];
    expect(plan({ rate }).input).toMatchObject({ productivity_id: 12, quantity_unit: 'm/日' });
  });
});

describe('quick-add target and master rows', () => {
  const section = (id: string, category_id: number) => ({ id, category_id }) as Section;

  it('targets 諸口工事 first, then the first section, and keeps a choice that still exists', () => {
    const sections = [section('a', 1001), section('misc', 1019)];
    expect(targetSection(null, sections)).toBe('misc');
    expect(targetSection('a', sections)).toBe('a');
    expect(targetSection('misc', [section('a', 1001)])).toBe('a');
    expect(targetSection(null, [])).toBeNull();
  });

  it('offers applications or the other rows, filtered by name, authority or description, at most 10', () => {
    const row = (id: number, type: Inspection['type'], name: string, authority: string | null = null) =>
      ({ id, type, name, authority, description: null }) as Inspection;
    const rows = [row(1, 'application', '道路使用許可', '警察署'), row(2, 'mandatory', '中間検査', '指定確認検査機関'), row(3, 'optional', '配筋検査')];
    expect(masterCandidates(rows, 'application', '').map((r) => r.id)).toEqual([1]);
    expect(masterCandidates(rows, 'inspection', ' ').map((r) => r.id)).toEqual([2, 3]);
    expect(masterCandidates(rows, 'inspection', '確認検査').map((r) => r.id)).toEqual([2]);
    expect(masterCandidates(rows, 'work', '')).toEqual([]);
    const many = Array.from({ length: 12 }, (_, i) => row(i, 'optional', `検査${i}`));
    expect(masterCandidates(many, 'inspection', '')).toHaveLength(10);
  });
});
