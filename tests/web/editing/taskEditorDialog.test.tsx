// @vitest-environment jsdom
// The task editor against the real host: what a save writes, as one undo step.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { insertDependency } from '../../../web/data/dependencies';
import { addSectionRow } from '../../../web/data/sections';
import { getTask } from '../../../web/data/tasks';
import type { Task } from '../../../web/data/types';
import { TaskEditorDialog } from '../../../web/editing/TaskEditorDialog';
import { initialForm } from '../../../web/editing/taskEditorForm';
import { saveTaskForm } from '../../../web/editing/taskEditorSave';
import { projectStore } from '../../../web/schedule/projectStore';
import { count, newProject, someCategoryIds, task, useHost } from '../data/accessFixture';
import { weekdaysOnly } from '../data/accessRecords';

useHost();

const realActions = projectStore.getState();
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2025-06-10T10:00:00+09:00'));
});
afterEach(() => {
  cleanup();
  projectStore.setState({
    applyLinkChanges: realActions.applyLinkChanges,
    patchTask: realActions.patchTask,
    patchTasksBatch: realActions.patchTasksBatch,
  });
  vi.useRealTimers();
});

/** A project (weekends off) with one section: 配筋 (sort 3) → 型枠 (sort 7), and 打設 alone. */
async function opened() {
  const project = await newProject({ start_date: '2025-06-02' });
  const [categoryId] = await someCategoryIds(1);
  const section = await addSectionRow({ project_id: project.id, category_id: categoryId, sort_order: 1, label: '躯体' });
  const rebar = await task(project, section, { name: '配筋', planned_start: '2025-06-02', planned_end: '2025-06-06', duration_days: 5, sort_order: 3 });
  const form = await task(project, section, { name: '型枠', planned_start: '2025-06-09', planned_end: '2025-06-10', duration_days: 2, sort_order: 7 });
  const pour = await task(project, section, { name: '打設', planned_start: '2025-06-16', planned_end: '2025-06-16', duration_days: 0.5, sort_order: 5 });
  await insertDependency({ predecessor_id: rebar.id, successor_id: form.id });
  await projectStore.getState().loadProject(project.id);
  return { project, section, rebar, form, pour };
}

const stored = (id: string) => projectStore.getState().tasks.find((t) => t.id === id) as Task;
const field = (label: string | RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const setField = (label: string | RegExp, value: string) => fireEvent.change(field(label), { target: { value } });
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
/** The candidates are put into the select when it is first reached. */
function choosePredecessor(id: string) {
  fireEvent.focus(field('先行作業を追加'));
  setField('先行作業を追加', id);
}

let shown: ReturnType<typeof render>;
function show(sectionId: string, editing: Task | null, onClose = vi.fn()) {
  shown = render(<TaskEditorDialog open onClose={onClose} sectionId={sectionId} task={editing} />);
  return onClose;
}

describe('TaskEditorDialog on the real host', () => {
  it.each<[string, { name: string; end?: string; actualStart?: string; actualEnd?: string }, string]>([
    ['an empty name', { name: '   ' }, '作業名を入力してください。'],
    ['an end before the start', { name: '清掃', end: '2025-06-01' }, '終了日は開始日以降の日付にしてください。'],
    ['an actual end before the actual start', { name: '清掃', actualStart: '2025-06-05', actualEnd: '2025-06-04' }, '実績終了日は実績開始日以降の日付にしてください。'],
  ])('refuses %s and writes nothing', async (_, input, message) => {
    const { section } = await opened();
    const onClose = show(section.id, null);
    setField(/^作業名/, input.name);
    if (input.end) setField('終了日', input.end);
    if (input.actualStart) setField('実績開始日', input.actualStart);
    if (input.actualEnd) setField('実績終了日', input.actualEnd);
    click('追加');
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(onClose).not.toHaveBeenCalled();
    expect(projectStore.getState().tasks).toHaveLength(3);
    expect(projectStore.getState().undoStack).toHaveLength(0);
  });

  it('adds a task after the section’s last one with its status, actuals and predecessor as one undo step', async () => {
    const { section, form, project } = await opened();
    const onClose = show(section.id, null);
    // default start: after the latest end (6/16, Monday) → 6/17
    expect(field('開始日').value).toBe('2025-06-17');
    setField(/^作業名/, '清掃');
    choosePredecessor(form.id);
    fireEvent.change(field('状態'), { target: { value: 'completed' } });
    expect(field('実績開始日').value).toBe('2025-06-17');
    expect(field('実績終了日').value).toBe('2025-06-17');
    await act(async () => click('追加'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });

    const state = projectStore.getState();
    const added = state.tasks.find((t) => t.name === '清掃') as Task;
    expect(added).toMatchObject({ sort_order: 8, status: 'completed', actual_start: '2025-06-17', actual_end: '2025-06-17', step_type: 'work', duration_days: 1 });
    expect(state.dependencies.some((d) => d.predecessor_id === form.id && d.successor_id === added.id)).toBe(true);
    expect(state.undoStack).toHaveLength(1);
    await act(async () => projectStore.getState().undo());
    expect(projectStore.getState().tasks).toHaveLength(3);
    expect(await count('task_dependencies', 'successor_id = $1', [added.id])).toBe(0);
    expect(await count('tasks', 'project_id = $1', [project.id])).toBe(3);
  });

  it('writes a new task’s status and actuals through the store, so a refusal there names the task', async () => {
    const { project, section } = await opened();
    const state = projectStore.getState();
    // Past the form's own check: the store is the second line.
    const form = { ...initialForm(null, [], '2025-06-17'), name: '清掃', status: 'completed' as const, actualStart: '2201-01-05' };
    const input = { project, sectionId: section.id, task: null, form, initialDuration: form.duration, barCount: 0, tasks: state.tasks, links: [], rules: weekdaysOnly };
    await expect(saveTaskForm(input, state, () => undefined)).rejects.toThrow('「清掃」の実績開始日が1900年から2200年までの日付になりません（2201-01-05）。');
  });

  it.each([
    ['a duration that ends past 2200', '99999999', '', '日数が長すぎます。終了日が2200年12月31日を過ぎます。'],
    ['a start without an end', '', '', '開始日と終了日は、両方入れるか両方空欄にしてください。'],
  ])('refuses %s on an existing task and writes nothing', async (_, days, end, message) => {
    const { section, rebar } = await opened();
    const onClose = show(section.id, rebar);
    setField('日数', days);
    setField('終了日', end);
    await act(async () => click('更新'));
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(onClose).not.toHaveBeenCalled();
    expect(await getTask(rebar.id)).toMatchObject({ planned_start: '2025-06-02', planned_end: '2025-06-06', duration_days: 5 });
    expect(projectStore.getState().undoStack).toHaveLength(0);
  });

  it('keeps a half-day duration that was not touched', async () => {
    const { section, pour } = await opened();
    const onClose = show(section.id, pour);
    expect(field('日数').value).toBe('0.5');
    setField('説明', '午前のみ');
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    expect(stored(pour.id)).toMatchObject({ duration_days: 0.5, description: '午前のみ' });
  });

  it('turns into an edit of the inserted task when a later write fails, so a retry adds no second row', async () => {
    const { section, rebar, project } = await opened();
    const failing = vi.fn(async () => {
      throw new Error('書き込みに失敗しました');
    });
    projectStore.setState({ applyLinkChanges: failing });
    const onClose = show(section.id, null);
    setField(/^作業名/, '清掃');
    choosePredecessor(rebar.id);
    await act(async () => click('追加'));
    await screen.findByText('書き込みに失敗しました', {}, { timeout: 10000 });
    expect(screen.getByRole('heading').textContent).toBe('タスクを編集');
    expect(await count('tasks', 'project_id = $1', [project.id])).toBe(4);

    act(() => projectStore.setState({ applyLinkChanges: realActions.applyLinkChanges }));
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    expect(await count('tasks', 'project_id = $1', [project.id])).toBe(4);
    const added = projectStore.getState().tasks.find((t) => t.name === '清掃') as Task;
    expect(projectStore.getState().dependencies.filter((d) => d.successor_id === added.id).map((d) => d.predecessor_id)).toEqual([rebar.id]);

    // The next opening, for a new task of an empty section, starts afresh from that section.
    const other = await addSectionRow({ project_id: project.id, category_id: section.category_id, sort_order: 2, label: '外構' });
    await act(async () => projectStore.getState().reloadProjectData());
    shown.rerender(<TaskEditorDialog open={false} onClose={onClose} sectionId={section.id} task={null} />);
    shown.rerender(<TaskEditorDialog open onClose={onClose} sectionId={other.id} task={null} />);
    expect(screen.getByRole('heading').textContent).toBe('タスクを追加');
    expect(field(/^作業名/).value).toBe('');
    expect(field('開始日').value).toBe('2025-06-02');
  });

  it('moves the dates, cascades the successor and changes links in one undo step', async () => {
    const { section, rebar, form, pour } = await opened();
    const onClose = show(section.id, rebar);
    setField('開始日', '2025-06-04'); // 5 working days → 6/10
    expect(field('終了日').value).toBe('2025-06-10');
    choosePredecessor(pour.id);
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    expect(stored(rebar.id)).toMatchObject({ planned_start: '2025-06-04', planned_end: '2025-06-10' });
    expect(stored(form.id)).toMatchObject({ planned_start: '2025-06-11', planned_end: '2025-06-12' });
    expect(projectStore.getState().undoStack).toHaveLength(1);

    await act(async () => projectStore.getState().undo());
    expect(stored(rebar.id)).toMatchObject({ planned_start: '2025-06-02', planned_end: '2025-06-06' });
    expect(stored(form.id).planned_start).toBe('2025-06-09');
    expect(projectStore.getState().dependencies.some((d) => d.predecessor_id === pour.id)).toBe(false);
  });

  it('writes a task that moves alone in one call, and the store holds the stored row', async () => {
    const { section, pour } = await opened();
    const batch = vi.fn(realActions.patchTasksBatch);
    projectStore.setState({ patchTasksBatch: batch });
    const onClose = show(section.id, pour);
    setField('開始日', '2025-06-18');
    setField('終了日', '2025-06-18');
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    expect(batch).not.toHaveBeenCalled();
    expect(stored(pour.id)).toEqual(await getTask(pour.id));
    expect(stored(pour.id)).toMatchObject({ planned_start: '2025-06-18', planned_end: '2025-06-18' });
    expect(projectStore.getState().undoStack).toHaveLength(1);
  });

  it('moves the successors of an application whose wait alone changed, in the same undo step', async () => {
    const { project, section, rebar } = await opened();
    const permit = await task(project, section, {
      name: '道路使用許可申請', step_type: 'application', lead_days: 3, planned_start: '2025-06-02', planned_end: '2025-06-03', duration_days: 2, sort_order: 9,
    });
    await insertDependency({ predecessor_id: permit.id, successor_id: rebar.id });
    await projectStore.getState().loadProject(project.id);
    const onClose = show(section.id, stored(permit.id));
    setField('審査・許可待ち日数', '10');
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    // 6/3 + 1 + 10 days is Saturday 6/14: the successor starts on Monday and keeps its 5 days
    expect(stored(rebar.id)).toMatchObject({ planned_start: '2025-06-16', planned_end: '2025-06-20' });
    expect(stored(permit.id)).toMatchObject({ lead_days: 10, planned_start: '2025-06-02' });
    expect(projectStore.getState().undoStack).toHaveLength(1);
    await act(async () => projectStore.getState().undo());
    expect(stored(rebar.id).planned_start).toBe('2025-06-02');
    expect(stored(permit.id).lead_days).toBe(3);
  });

  it('keeps a bar in its row for a bar text, and splits it into a row right below the old one', async () => {
    const project = await newProject({ start_date: '2025-06-02' });
    const [categoryId] = await someCategoryIds(1);
    const section = await addSectionRow({ project_id: project.id, category_id: categoryId, sort_order: 1 });
    const bar = (name: string, sort_order: number, start: string) =>
      task(project, section, { name, sort_order, planned_start: start, planned_end: start, duration_days: 1 });
    const first = await bar('塗装', 1, '2025-06-02');
    const scaffold = await bar('足場', 2, '2025-06-03');
    const last = await bar('塗装', 3, '2025-06-04');
    await projectStore.getState().loadProject(project.id);

    let onClose = show(section.id, stored(last.id));
    expect(screen.getByText(/同じ行に 2 件/)).toBeTruthy();
    setField(/^このバーの名前/, '北面');
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    expect(stored(last.id)).toMatchObject({ name: '塗装', bar_text: '北面', sort_order: 3 });
    cleanup();

    onClose = show(section.id, stored(last.id));
    click('別の行に分ける');
    expect(field(/^作業名（新しい行）/).value).toBe('北面');
    setField(/^作業名（新しい行）/, '上塗り');
    expect(screen.getByText(/このバーは「上塗り」の/)).toBeTruthy();
    await act(async () => click('更新'));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    const order = [...projectStore.getState().tasks].sort((a, b) => a.sort_order - b.sort_order).map((t) => t.id);
    expect(order).toEqual([first.id, last.id, scaffold.id]);
    expect(stored(last.id)).toMatchObject({ name: '上塗り', bar_text: null });
    expect(projectStore.getState().undoStack).toHaveLength(2);
  });

  it('offers nothing downstream and refuses a predecessor that a link made meanwhile turns into a loop', async () => {
    const { section, rebar, form, pour } = await opened();
    const onClose = show(section.id, rebar);
    fireEvent.focus(field('先行作業を追加'));
    const offered = [...(field('先行作業を追加') as unknown as HTMLSelectElement).options].map((o) => o.value);
    expect(offered).toEqual(['', pour.id]);
    expect(offered).not.toContain(form.id);
    choosePredecessor(pour.id);
    expect(screen.getByRole('button', { name: '先行「打設」を外す' })).toBeTruthy();
    const links = projectStore.getState().dependencies;
    act(() =>
      projectStore.setState({
        dependencies: [...links, { id: 'elsewhere', predecessor_id: rebar.id, successor_id: pour.id, dependency_type: 'FS', lag_days: 0, is_hard: 1 }],
      }),
    );
    click('更新');
    expect(screen.getByRole('alert').textContent).toBe('先行「打設」: 繋ぐと矢印が輪になります（後の作業から前の作業へ戻る）');
    expect(onClose).not.toHaveBeenCalled();
    expect(projectStore.getState().undoStack).toHaveLength(0);
    act(() => projectStore.setState({ dependencies: links }));
  });

  it('refuses a second save and any close from the click on, and looks busy once the save is slow', async () => {
    const { section, pour } = await opened();
    let release = () => {};
    const patch = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
    projectStore.setState({ patchTask: patch });
    const onClose = show(section.id, pour);
    click('更新');
    // At once the dialog does not look busy yet, but takes no second save, no delete and does not close.
    click('更新');
    click('キャンセル');
    click('削除');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(patch).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByText('本当に削除しますか？')).toBeNull();
    // A save that takes longer shows the busy text; the footer's cancel then reads 閉じる, like the ✕
    expect(await screen.findByRole('button', { name: '保存中...' }, { timeout: 10000 })).toHaveProperty('disabled', true);
    const closers = screen.getAllByRole('button', { name: '閉じる' }) as HTMLButtonElement[];
    expect(closers.map((b) => b.disabled)).toEqual([true, true]);
    expect(field('説明').closest('fieldset')?.disabled).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => release());
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1), { timeout: 10000 });
    expect(patch).toHaveBeenCalledTimes(1);
  });
});
