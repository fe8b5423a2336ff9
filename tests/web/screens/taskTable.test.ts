import { describe, expect, it } from 'vitest';
import {
  groupTasksBySection,
  kindBadge,
  planDifference,
  progressCell,
  sectionTitle,
  statusBadge,
} from '../../../web/screens/taskTable';
import { taskRow } from '../editing/taskFixture';
import { categories, sectionRow } from './taskTableFixture';

describe('sectionTitle', () => {
  it.each([
    ['label wins over a known category', { label: '3階 内装', category_id: 1101 }, '3階 内装'],
    ['category name without a label', { label: null, category_id: 1101 }, '仮設工事'],
    ['empty label falls back to the category', { label: '', category_id: 1101 }, '仮設工事'],
    ['unknown category shows its id', { label: null, category_id: 9999 }, '工種 #9999'],
  ])('%s', (_, section, expected) => {
    expect(sectionTitle(section, categories)).toBe(expected);
  });
});

describe('groupTasksBySection', () => {
  it('keeps section order, sorts tasks by sort_order and gives empty sections no tasks', () => {
    const a = sectionRow({ id: 'a' });
    const b = sectionRow({ id: 'b' });
    const tasks = [
      taskRow({ id: 't3', section_id: 'a', sort_order: 3 }),
      taskRow({ id: 't1', section_id: 'a', sort_order: 1 }),
      taskRow({ id: 'orphan', section_id: 'gone', sort_order: 0 }),
    ];
    const groups = groupTasksBySection([b, a], tasks);
    expect(groups.map((g) => [g.section.id, g.tasks.map((t) => t.id)])).toEqual([
      ['b', []],
      ['a', ['t1', 't3']],
    ]);
  });
});

describe('badges', () => {
  it.each([
    [{ step_type: 'inspection' as const, name: 'x' }, '検査', 'violet'],
    [{ step_type: null, name: '建築確認申請' }, '申請', 'pink'],
    [{ step_type: 'note' as const, name: 'x' }, '注記', 'sky'],
    [{ step_type: 'curing' as const, name: 'x' }, '養生', 'slate'],
    [{ step_type: 'bogus' as never, name: 'x' }, '作業', 'amber'],
  ])('kind of %o', (task, label, tone) => {
    expect(kindBadge(task)).toEqual({ label, tone });
  });

  it.each([
    ['pending', '未着手', 'grey'],
    ['active', '進行中', 'blue'],
    ['completed', '完了', 'green'],
    ['delayed', '遅延', 'red'],
    ['on_hold', 'on_hold', 'grey'],
    ['toString', 'toString', 'grey'],
  ])('status %s', (status, label, tone) => {
    expect(statusBadge(status)).toEqual({ label, tone });
  });
});

describe('progressCell', () => {
  it.each([
    [{ step_type: 'note' as const, status: 'completed' as const, progress: 1 }, '—', 'grey'],
    [{ step_type: null, status: 'pending' as const, progress: 0 }, '0%', 'grey'],
    [{ step_type: null, status: 'active' as const, progress: 0.004 }, '0%', 'grey'],
    [{ step_type: null, status: 'active' as const, progress: 0.456 }, '46%', 'blue'],
    [{ step_type: null, status: 'completed' as const, progress: 0.2 }, '100%', 'green'],
  ])('%o', (task, text, tone) => {
    expect(progressCell(task)).toEqual({ text, tone });
  });
});

describe('planDifference', () => {
  const planned = { planned_start: '2025-06-02', planned_end: '2025-06-06' };
  it.each([
    ['done in 3 of 5 days', { ...planned, actual_start: '2025-06-02', actual_end: '2025-06-04' }, { label: '▲ 2日 短縮', tone: 'green' }],
    ['same dates', { ...planned, actual_start: '2025-06-02', actual_end: '2025-06-06' }, { label: '計画どおり', tone: 'grey' }],
    ['same length, shifted', { ...planned, actual_start: '2025-06-10', actual_end: '2025-06-14' }, { label: '計画どおり', tone: 'grey' }],
    ['one day longer across a month end', { planned_start: '2025-05-29', planned_end: '2025-06-02', actual_start: '2025-05-29', actual_end: '2025-06-03' }, { label: '▼ 1日 延長', tone: 'red' }],
    ['single-day spans', { planned_start: '2025-06-02', planned_end: '2025-06-02', actual_start: '2025-06-03', actual_end: '2025-06-03' }, { label: '計画どおり', tone: 'grey' }],
  ])('%s', (_, task, badge) => {
    expect(planDifference(task)).toEqual(badge);
  });

  it.each([
    ['no planned dates', { planned_start: null, planned_end: null, actual_start: '2025-06-02', actual_end: '2025-06-04' }],
    ['no actual end', { ...planned, actual_start: '2025-06-02', actual_end: null }],
    ['actual span backwards', { ...planned, actual_start: '2025-06-04', actual_end: '2025-06-02' }],
    ['planned span backwards', { planned_start: '2025-06-06', planned_end: '2025-06-02', actual_start: '2025-06-02', actual_end: '2025-06-04' }],
    ['unreadable date', { ...planned, actual_start: 'abc', actual_end: '2025-06-04' }],
  ])('none when %s', (_, task) => {
    expect(planDifference(task)).toBeNull();
  });
});
