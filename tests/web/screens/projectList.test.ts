import { describe, expect, it } from 'vitest';
import type { ProjectListRow } from '../../../web/data/projects';
import { projectRecord } from '../../support/projectRecord';
import { backupLabel, restoreQuestion } from '../../../web/screens/backupDialogTexts';
import {
  completionText,
  demoProjectIds,
  earnedText,
  filterProjects,
  importNotice,
  listState,
  periodText,
  progressBarColor,
  quickProjectInput,
  sharePercent,
  typeBadge,
} from '../../../web/screens/projectList';

const row = (id: string, fields: Partial<ProjectListRow> = {}): ProjectListRow => ({
  ...projectRecord({ id, name: `工事${id}`, created_at: '2025-04-01T00:00:00.000Z', updated_at: '2025-04-01T00:00:00.000Z' }),
  task_count: 0,
  completed_count: 0,
  progress: 0,
  earned: 0,
  weight_mode: 'days',
  ...fields,
});

describe('project search', () => {
  const rows = [
    row('a', { name: '〇〇邸新築工事', location: 'tokyo minato', client: null }),
    row('b', { name: '河川護岸', client: '国土交通省', contractor: null }),
    row('c', { name: '倉庫改修', contractor: '山田建設' }),
  ];
  it.each([
    ['', ['a', 'b', 'c']],
    ['   ', ['a', 'b', 'c']],
    ['TOKYO', ['a']],
    ['  Minato ', ['a']],
    ['国土交通', ['b']],
    ['山田', ['c']],
    ['工事', ['a']],
    ['該当なし', []],
  ])('"%s" finds %j', (search, ids) => {
    expect(filterProjects(rows, search).map((r) => r.id)).toEqual(ids);
  });
});

describe('list state', () => {
  it.each([
    [null, 'boom', 0, 'error'],
    [[row('a')], 'boom', 1, 'error'],
    [null, null, 0, 'loading'],
    [[], null, 0, 'empty'],
    [[row('a')], null, 1, 'cards'],
    [[row('a')], null, 0, 'no-match'],
  ] as const)('rows %j, error %s, %d shown: %s', (rows, error, shown, state) => {
    expect(listState(rows, error, shown)).toBe(state);
  });
});

describe('card texts', () => {
  it('shows a project without tasks as 0 of 0 at 0 percent', () => {
    const empty = row('a');
    expect(completionText(empty)).toBe('0/0（0%）');
    expect(earnedText(empty)).toBe('0%（日数按分）');
  });

  it('rounds the shares, names the weighting and treats a missing earned value as 0', () => {
    const figures = row('a', { task_count: 3, completed_count: 2, progress: 2 / 3, earned: 0.125, weight_mode: 'cost' });
    expect(completionText(figures)).toBe('2/3（67%）');
    expect(earnedText(figures)).toBe('13%（金額按分）');
    expect(earnedText(row('b', { earned: null as unknown as number }))).toBe('0%（日数按分）');
    expect(sharePercent(Number.NaN)).toBe(0);
  });

  it('fills the bar in the completion colour only at 100 percent', () => {
    expect(progressBarColor(99)).toBe('var(--gold)');
    expect(progressBarColor(100)).toBe('var(--bar-complete)');
  });

  it('writes the period with or without a planned end', () => {
    expect(periodText('2025-04-01', null)).toBe('2025-04-01');
    expect(periodText('2025-04-01', '2025-09-30')).toBe('2025-04-01 〜 2025-09-30');
  });

  it('badges the three project types and shows any other stored type as written', () => {
    expect([typeBadge('building')?.label, typeBadge('civil')?.label, typeBadge('both')?.label]).toEqual(['建築', '土木', '建築+土木']);
    expect(typeBadge('plant')?.label).toBe('plant');
    expect(typeBadge('')).toBeNull();
    expect(typeBadge(null)).toBeNull();
  });
});

describe('commands', () => {
  it('quick-creates a building project named and starting with the local date, with the usual days off', () => {
    // 00:30 in Tokyo is still the previous day in UTC.
    const input = quickProjectInput(new Date('2025-06-01T00:30:00+09:00'));
    expect(input).toEqual({ name: '諸口工事 2025-06-01', project_type: 'building', start_date: '2025-06-01' });
  });

  it('replaces every project whose name begins with the demo prefix, renamed ones included', () => {
    const rows = [row('a', { name: '【デモ】〇〇邸' }), row('b', { name: '【デモ】名前を変えた' }), row('c', { name: '本物 【デモ】' })];
    expect(demoProjectIds(rows, '【デモ】')).toEqual(['a', 'b']);
  });

  it('warns after an import only when rates were dropped', () => {
    expect(importNotice({ name: 'X', droppedRates: 0 })).toBeNull();
    expect(importNotice({ name: '〇〇邸', droppedRates: 2 })).toBe(
      '「〇〇邸」を取り込みました。\n※ この PC の歩掛マスタに無い歩掛 2 件は未指定に変更しています（日数・数量は保持）。',
    );
  });
});

describe('backup labels', () => {
  it.each([
    ['auto-20250102.db', '自動バックアップ 2025/01/02'],
    ['pre-restore-20250102-030405.db', '復元前の退避 2025/01/02 03:04'],
    ['plinvoro-backup-20250102-030405.db', 'plinvoro-backup-20250102-030405.db'],
    ['auto-2025010.db', 'auto-2025010.db'],
    ['pre-restore-20250102.db', 'pre-restore-20250102.db'],
  ])('%s reads %s', (name, label) => {
    expect(backupLabel(name)).toBe(label);
  });

  it('asks before a restore with the label and the reload', () => {
    expect(restoreQuestion('自動バックアップ 2025/01/02')).toBe(
      '「自動バックアップ 2025/01/02」の内容で現在の全データを置き換えます。\n\n実行前に現在のデータは backups フォルダへ退避されます（この操作は退避からやり直せます）。\n復元後、アプリを再読み込みします。よろしいですか？',
    );
  });
});
