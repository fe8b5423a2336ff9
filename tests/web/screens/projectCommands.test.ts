// The project page's command rules: moves of sections and task groups, the note toggle, the
// bulk move and its warning, a duplicate's dates, the placement of new applications and the
// messages of the exports.
import { describe, expect, it } from 'vitest';
import type { Section } from '../../../web/data/types';
import type { FsViolation, RequirementRow } from '../../../web/schedule/analysisTypes';
import { findStartBeforePredecessor } from '../../../web/schedule/dependencyRules';
import {
  applicationTaskInputs,
  bulkMovePatches,
  bulkMoveWarning,
  duplicateDates,
  movedGroupOrder,
  movedSectionOrder,
  noteTogglePatches,
  projectFileSavedMessage,
  withPatches,
  workbookSavedMessage,
} from '../../../web/screens/projectCommands';
import { chain, dated, plainWeek, task } from '../schedule/fixtures';
import { sectionRow } from './taskTableFixture';

// 2025-04-05 and 04-06 are a Saturday and a Sunday; 04-29 a listed holiday.
const rules = { ...plainWeek, holidays: new Set(['2025-04-29']) };

describe('section and group moves', () => {
  const sections: Section[] = [sectionRow({ id: 'b', sort_order: 2 }), sectionRow({ id: 'a', sort_order: 1 }), sectionRow({ id: 'c', sort_order: 3 })];

  it.each([
    ['b', 'up', ['b', 'a', 'c']],
    ['b', 'down', ['a', 'c', 'b']],
    ['a', 'up', null],
    ['c', 'down', null],
    ['missing', 'up', null],
  ] as const)('section %s %s gives %j', (id, direction, order) => {
    expect(movedSectionOrder(sections, id, direction)).toEqual(order);
  });

  it('swaps whole groups of same-named tasks, each keeping its inner order, within the section only', () => {
    const tasks = [
      task('x1', { name: 'X', sort_order: 1 }),
      task('y1', { name: 'Y', sort_order: 2 }),
      task('x2', { name: 'X', sort_order: 3 }),
      task('z1', { name: 'Z', sort_order: 4 }),
      task('other', { name: 'Y', sort_order: 0, section_id: 'elsewhere' }),
    ];
    expect(movedGroupOrder(tasks, 's1', 'Y', 'up')).toEqual(['y1', 'x1', 'x2', 'z1']);
    expect(movedGroupOrder(tasks, 's1', 'X', 'down')).toEqual(['y1', 'x1', 'x2', 'z1']);
    expect(movedGroupOrder(tasks, 's1', 'Z', 'down')).toBeNull();
    expect(movedGroupOrder(tasks, 's1', 'X', 'up')).toBeNull();
  });
});

describe('note toggle', () => {
  it('keeps the kind to return to, and gives it back', () => {
    const tasks = [task('w', { step_type: 'work' }), task('n', { step_type: 'note', step_type_prev: 'inspection' }), task('u', { step_type: null })];
    expect(noteTogglePatches(tasks, true).map((p) => p.patch)).toEqual([
      { step_type: 'note', step_type_prev: 'work' },
      { step_type: 'note', step_type_prev: 'inspection' },
      { step_type: 'note', step_type_prev: null },
    ]);
    expect(noteTogglePatches(tasks, false).map((p) => p.patch)).toEqual([
      { step_type: 'work', step_type_prev: null },
      { step_type: 'inspection', step_type_prev: null },
      { step_type: null, step_type_prev: null },
    ]);
  });
});

describe('bulk move', () => {
  it('starts on a working day and keeps each task working-day length, stored as its duration', () => {
    const tasks = [
      dated('mon-wed', '2025-04-07', '2025-04-09', { duration_days: 2.5 }),
      dated('fri-mon', '2025-04-04', '2025-04-07'), // 2 working days over a weekend
      dated('one', '2025-04-03', '2025-04-03'),
      task('undated'),
      dated('not-selected', '2025-04-01', '2025-04-02'),
    ];
    const patches = bulkMovePatches(tasks, ['mon-wed', 'fri-mon', 'one', 'undated'], 5, rules);
    expect(patches).toEqual([
      { id: 'mon-wed', patch: { planned_start: '2025-04-14', planned_end: '2025-04-16', duration_days: 3 } },
      { id: 'fri-mon', patch: { planned_start: '2025-04-09', planned_end: '2025-04-10', duration_days: 2 } },
      // lands on Tuesday the 8th
      { id: 'one', patch: { planned_start: '2025-04-08', planned_end: '2025-04-08', duration_days: 1 } },
    ]);
    // Saturday → Monday, and across the listed holiday on the 29th.
    expect(bulkMovePatches([dated('t', '2025-04-25', '2025-04-28')], ['t'], 1, rules)[0].patch).toEqual({
      planned_start: '2025-04-28', planned_end: '2025-04-30', duration_days: 2,
    });
  });

  it('writes nothing for a zero delta, no ids or only undated tasks', () => {
    const tasks = [dated('a', '2025-04-07', '2025-04-08'), task('u')];
    expect(bulkMovePatches(tasks, ['a'], 0, rules)).toEqual([]);
    expect(bulkMovePatches(tasks, [], 3, rules)).toEqual([]);
    expect(bulkMovePatches(tasks, ['u'], 3, rules)).toEqual([]);
  });

  it('warns only about new inversions, at most 8 lines and the count of the others', () => {
    const before = [dated('p0', '2025-04-01', '2025-04-03'), dated('s0', '2025-04-02', '2025-04-02')];
    const preds = Array.from({ length: 10 }, (_, i) => dated(`p${i + 1}`, '2025-04-14', '2025-04-16', { name: `先行${i + 1}` }));
    const succs = Array.from({ length: 10 }, (_, i) => dated(`s${i + 1}`, '2025-04-21', '2025-04-21', { name: `後続${i + 1}` }));
    const tasks = [...before, ...preds, ...succs];
    const links = [chain('p0', 's0'), ...preds.map((p, i) => chain(p.id, succs[i].id))].flat();
    const moved = withPatches(tasks, bulkMovePatches(tasks, preds.map((p) => p.id), 7, rules));
    const text = bulkMoveWarning(findStartBeforePredecessor(tasks, links, rules), findStartBeforePredecessor(moved, links, rules))!;
    const lines = text.split('\n');
    expect(lines.filter((l) => l.startsWith('・'))).toHaveLength(8);
    expect(lines[3]).toBe('・後続1：2025-04-21 開始 ／ 先行「先行1」の都合では 2025-04-24 以降（3日 食い込み）');
    expect(lines).toContain('…ほか 2 件');
    expect(text).not.toContain('s0');
    expect(lines.at(-1)).toBe('対処: 先行作業も一緒に動かす／後続を戻す／↶戻る（Ctrl+Z）で取り消す。');
    const old: FsViolation[] = findStartBeforePredecessor(tasks, links, rules);
    expect(bulkMoveWarning(old, old)).toBeNull();
  });
});

describe('task duplicate', () => {
  it.each([
    ['starts after the end, on a working day, same working days', dated('t', '2025-04-03', '2025-04-04', { duration_days: 0.5 }), ['2025-04-07', '2025-04-08', 2]],
    ['a one-day task lands on the next working day', dated('t', '2025-04-28', '2025-04-28'), ['2025-04-30', '2025-04-30', 1]],
    ['undated stays undated', task('t', { duration_days: 3 }), [null, null, 3]],
  ] as const)('%s', (_label, source, [start, end, days]) => {
    expect(duplicateDates(source, rules)).toEqual({ planned_start: start, planned_end: end, duration_days: days });
  });
});

describe('new applications', () => {
  const row = (name: string, timing: string, leadDays: number): RequirementRow =>
    ({ inspectionId: null, name, required: true, reason: `${name}の理由`, authority: null, leadDays, timing });

  it('places each by its timing around the project dates on working days, after the section tasks', () => {
    const project = { id: 'p', start_date: '2025-04-07', planned_end: null };
    const inputs = applicationTaskInputs(
      [row('着工前', 'before_start', 10), row('工事中', 'during', 5), row('完了後', 'after_completion', -3)],
      project,
      [dated('a', '2025-04-07', '2025-05-02'), dated('b', '2025-04-07', '2025-04-30')],
      2,
      rules,
    );
    expect(inputs.map((i) => [i.name, i.planned_start, i.planned_end, i.lead_days, i.sort_order])).toEqual([
      ['着工前', '2025-03-28', '2025-03-28', 10, 3],
      ['工事中', '2025-04-07', '2025-04-07', 5, 4],
      ['完了後', '2025-05-02', '2025-05-02', 0, 5],
    ]);
    expect(inputs[0]).toMatchObject({ step_type: 'application', required_application: '着工前', description: '着工前の理由', duration_days: 1 });
    // Without an end or dated tasks the completion falls on the next working day from the start.
    const alone = applicationTaskInputs([row('完了後', 'after_completion', 0)], { id: 'p', start_date: '2025-04-05', planned_end: null }, [], 0, rules);
    expect(alone[0].planned_start).toBe('2025-04-07');
  });
});

describe('saved messages of the exports', () => {
  it('say how many photos were left out because their files are gone, and nothing of it when none were', () => {
    expect(projectFileSavedMessage({ path: 'D:/a.plinvoro', missingPhotos: 0 })).toBe(
      'プロジェクトを書き出しました:\nD:/a.plinvoro\n\nダッシュボードの「📂 取込」で別PCへ取り込めます。',
    );
    expect(projectFileSavedMessage({ path: 'D:/a.plinvoro', missingPhotos: 3 })).toBe(
      'プロジェクトを書き出しました:\nD:/a.plinvoro\n\nダッシュボードの「📂 取込」で別PCへ取り込めます。\n\n写真 3 枚はファイルが見つからないため含めていません。',
    );
    expect(workbookSavedMessage({ path: 'D:/a.xlsx', notice: '日を載せていません。', missingPhotos: 1 })).toBe(
      'Excel を保存しました:\nD:/a.xlsx\n\n日を載せていません。\n\n写真 1 枚はファイルが見つからないため含めていません。',
    );
    expect(workbookSavedMessage({ path: 'D:/a.xlsx', notice: null, missingPhotos: 0 })).toBe('Excel を保存しました:\nD:/a.xlsx');
  });
});
