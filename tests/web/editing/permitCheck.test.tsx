// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Dependency, Task } from '../../../web/data/types';
import { notify } from '../../../web/frame/messageBoxes';
import { PermitCheckDialog } from '../../../web/editing/PermitCheckDialog';
import { overdueText, permitCheckRows } from '../../../web/editing/permitCheckRows';
import { workRulesOf } from '../../../web/schedule/basisReport';
import { projectStore, type TaskPatch } from '../../../web/schedule/projectStore';
import { linkRecord } from '../../support/linkRecord';
import { projectRow } from './settingsFixture';
import { taskRow } from './taskFixture';

vi.mock('../../../web/frame/messageBoxes', () => ({ notify: vi.fn(async () => {}) }));

const link = (predecessor_id: string, successor_id: string) =>
  linkRecord(predecessor_id, successor_id, { id: `${predecessor_id}-${successor_id}`, is_hard: 0 });

// Two applications with a 10-day review, each followed by work that starts too early;
// the second one has already been submitted (actual start).
function fixture(): { tasks: Task[]; links: Dependency[] } {
  const tasks = [
    taskRow({ id: 'app', name: '道路使用許可申請', step_type: 'application', lead_days: 10, planned_start: '2025-06-02', planned_end: '2025-06-03', sort_order: 1 }),
    taskRow({ id: 'work', name: '足場組立', planned_start: '2025-06-05', planned_end: '2025-06-10', sort_order: 2 }),
    taskRow({ id: 'done', name: '特定建設作業届', step_type: 'application', lead_days: 7, planned_start: '2025-06-02', planned_end: '2025-06-02', actual_start: '2025-06-02', sort_order: 3 }),
    taskRow({ id: 'noisy', name: 'はつり', planned_start: '2025-06-04', planned_end: '2025-06-06', sort_order: 4 }),
  ];
  return { tasks, links: [link('app', 'work'), link('done', 'noisy')] };
}

const rules = workRulesOf(projectRow(), []);

describe('permitCheckRows', () => {
  it('proposes a move for an open application and none for a submitted one', () => {
    const { tasks, links } = fixture();
    const rows = permitCheckRows(tasks, links, rules);
    expect(rows.map((r) => [r.lead.taskId, r.action.kind])).toEqual([
      ['app', 'move'],
      ['done', 'submitted'],
    ]);
    const move = rows[0].action;
    if (move.kind !== 'move') throw new Error('expected a move');
    // Submitted by the deadline, the approval comes before the successor starts.
    expect(move.fit.planned_end).toBe(rows[0].lead.submitDeadlineISO);
    const moved = tasks.map((t) => (t.id === 'app' ? { ...t, ...move.fit } : t));
    expect(permitCheckRows(moved, links, rules).map((r) => r.lead.taskId)).toEqual(['done']);
  });

  it.each([
    [null, ''],
    [3, ''],
    [0, ''],
    [-4, '(4日超過)'],
  ])('overdue text for slack %s', (slack, text) => {
    expect(overdueText(slack)).toBe(text);
  });
});

describe('PermitCheckDialog', () => {
  const original = projectStore.getState().patchTasksBatch;
  let patchTasksBatch: ReturnType<typeof vi.fn<(patches: TaskPatch[]) => Promise<void>>>;

  beforeEach(() => {
    const { tasks, links } = fixture();
    patchTasksBatch = vi.fn(async (patches: TaskPatch[]) => {
      const state = projectStore.getState();
      projectStore.setState({
        tasks: state.tasks.map((t) => ({ ...t, ...(patches.find((p) => p.id === t.id)?.patch ?? {}) })),
      });
    });
    projectStore.setState({ project: projectRow(), tasks, dependencies: links, holidays: [], patchTasksBatch });
  });

  afterEach(() => {
    cleanup();
    projectStore.setState({ patchTasksBatch: original });
  });

  it('moves only the application in one batch and the row leaves the list', async () => {
    render(<PermitCheckDialog open onClose={() => {}} />);
    expect(screen.getByText('提出済み')).toBeTruthy();
    const button = screen.getByRole('button', { name: /へ前倒し$/ });
    await act(async () => {
      fireEvent.click(button);
    });
    expect(patchTasksBatch).toHaveBeenCalledTimes(1);
    const [patches] = patchTasksBatch.mock.calls[0];
    expect(patches).toHaveLength(1);
    expect(patches[0].id).toBe('app');
    expect(Object.keys(patches[0].patch).sort()).toEqual(['planned_end', 'planned_start']);
    expect(screen.queryByRole('button', { name: /へ前倒し$/ })).toBeNull();
    expect(screen.getByText('提出済み')).toBeTruthy();
  });

  it('cannot be closed while a move writes', async () => {
    let release = () => {};
    patchTasksBatch.mockImplementationOnce(() => new Promise<void>((resolve) => (release = resolve)));
    const onClose = vi.fn();
    render(<PermitCheckDialog open onClose={onClose} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: /へ前倒し$/ })));
    expect(screen.getByRole('button', { name: '移動中…' })).toHaveProperty('disabled', true);
    fireEvent.keyDown(window, { key: 'Escape' });
    for (const close of screen.getAllByRole('button', { name: '閉じる' })) fireEvent.click(close);
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => release());
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('says so when no application starts early', () => {
    projectStore.setState({ dependencies: [] });
    render(<PermitCheckDialog open onClose={() => {}} />);
    expect(screen.getByText(/許可前着工はありません/)).toBeTruthy();
  });

  it('warns after a move that overlaps a predecessor, and reports a failed move', async () => {
    const { tasks, links } = fixture();
    const survey = taskRow({ id: 'survey', name: '現地調査', planned_start: '2025-05-26', planned_end: '2025-05-30', sort_order: 0 });
    projectStore.setState({ tasks: [survey, ...tasks], dependencies: [...links, link('survey', 'app')] });
    vi.mocked(notify).mockClear();
    render(<PermitCheckDialog open onClose={() => {}} />);
    expect(screen.getByText('⚠ 先行と重なります（適用後に要確認）')).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: /へ前倒し$/ }));
    });
    expect(vi.mocked(notify).mock.calls[0][1]).toEqual({ title: '前倒し完了（要確認あり）', kind: 'warning' });
    expect(vi.mocked(notify).mock.calls[0][0]).toMatch(/^前倒ししましたが、先行「現地調査」.*。$/);

    cleanup();
    projectStore.setState({ tasks, dependencies: links });
    patchTasksBatch.mockRejectedValueOnce(new Error('保存できません'));
    render(<PermitCheckDialog open onClose={() => {}} />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: /へ前倒し$/ }));
    });
    expect(notify).toHaveBeenLastCalledWith('保存できません', { title: '前倒しに失敗しました', kind: 'error' });
    expect((screen.getByRole('button', { name: /へ前倒し$/ }) as HTMLButtonElement).disabled).toBe(false);
  });
});
