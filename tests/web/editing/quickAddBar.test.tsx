// @vitest-environment jsdom
// The quick-add bar against the real host: Enter adds one task per undo step, never while the
// input method composes; suggestions come from the seeded masters.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { listWorkCategories } from '../../../web/data/masterData';
import { addSectionRow } from '../../../web/data/sections';
import { listTasks } from '../../../web/data/tasks';
import { QuickAddBar } from '../../../web/editing/QuickAddBar';
import { projectStore, useProjectStore } from '../../../web/schedule/projectStore';
import { newProject, someCategoryIds, task, useHost } from '../data/accessFixture';

useHost();
afterEach(() => cleanup());

async function shown() {
  const project = await newProject({ start_date: '2025-07-01' });
  const [categoryId] = await someCategoryIds(1);
  const section = await addSectionRow({ project_id: project.id, category_id: categoryId, sort_order: 1 });
  await task(project, section, { name: '下地', planned_start: '2025-07-01', planned_end: '2025-07-04', sort_order: 1 });
  await projectStore.getState().loadProject(project.id);
  const categoryMap = new Map((await listWorkCategories()).map((c) => [c.id, c]));
  const Bar = () => {
    // Follows the store like the project page does.
    const s = useProjectStore((state) => state);
    return (
      <QuickAddBar
        project={s.project!}
        sections={s.sections}
        categoryMap={categoryMap}
        holidays={s.holidays}
        onOpenSettings={() => {}}
        seed={null}
        onSeedConsumed={() => {}}
      />
    );
  };
  const view = render(<Bar />);
  return { rerender: () => view.rerender(<Bar />) };
}

const nameInput = () => screen.getByLabelText('作業名') as HTMLInputElement;

describe('QuickAddBar on the real host', () => {
  it('adds on Enter after the last task, but not while the input method composes', async () => {
    const { rerender } = await shown();
    fireEvent.change(nameInput(), { target: { value: 'シーリング' } });
    fireEvent.keyDown(nameInput(), { key: 'Enter', isComposing: true });
    fireEvent.keyDown(nameInput(), { key: 'Enter', keyCode: 229 });
    expect(projectStore.getState().tasks).toHaveLength(1);

    await act(async () => fireEvent.keyDown(nameInput(), { key: 'Enter' }));
    await waitFor(() => expect(screen.getByText(/✓ 追加:/).textContent).toBe('✓ 追加: シーリング（2025-07-07 〜 2025-07-07・作業）'));
    expect(nameInput().value).toBe('');
    const state = projectStore.getState();
    expect(state.tasks.map((t) => [t.name, t.sort_order])).toEqual([['下地', 1], ['シーリング', 2]]);
    expect(state.undoStack).toHaveLength(1);
    rerender();
  });

  it('refuses a typed start date out of range and adds nothing', async () => {
    await shown();
    fireEvent.change(nameInput(), { target: { value: '清掃' } });
    fireEvent.change(screen.getByLabelText('開始日'), { target: { value: '9999-12-31' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '＋ 追加' })));
    expect(screen.getByRole('alert').textContent).toBe('開始日は1900年から2200年までの日付を入力してください。');
    expect(projectStore.getState().tasks).toHaveLength(1);
    expect(nameInput().value).toBe('清掃');
  });

  it('refuses a duration that ends past 2200 with its message and writes nothing', async () => {
    await shown();
    fireEvent.change(nameInput(), { target: { value: '清掃' } });
    fireEvent.change(screen.getByLabelText('日数'), { target: { value: '99999999' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '＋ 追加' })));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('日数が長すぎます。終了日が2200年12月31日を過ぎます。'));
    expect(screen.queryByText(/✓ 追加:/)).toBeNull();
    expect(projectStore.getState()).toMatchObject({ undoStack: [] });
    expect(projectStore.getState().tasks.map((t) => t.name)).toEqual(['下地']);
    expect(await listTasks(projectStore.getState().project!.id)).toHaveLength(1);
    expect(nameInput().value).toBe('清掃');
  });

  it('suggests step names from two characters on and fills one in', async () => {
    await shown();
    fireEvent.focus(nameInput());
    fireEvent.change(nameInput(), { target: { value: '墨' } });
    expect(screen.queryByRole('listbox')).toBeNull();
    fireEvent.change(nameInput(), { target: { value: '墨出' } });
    const listbox = await screen.findByRole('listbox', {}, { timeout: 10000 });
    expect(listbox.textContent).toContain('作業候補（標準施工手順テンプレより・クリックで入力）');
    const first = within(listbox).getAllByRole('option')[0];
    fireEvent.click(first);
    expect(nameInput().value).toBe(first.textContent);
  });

  it('queues an Enter pressed while the previous add is written; the second lands after the first', async () => {
    const { rerender } = await shown();
    const original = projectStore.getState().addTask;
    let open = () => {};
    const gate = new Promise<void>((resolve) => (open = resolve));
    const addTask = vi.fn((input: Parameters<typeof original>[0]) => gate.then(() => original(input)));
    act(() => projectStore.setState({ addTask }));
    try {
      fireEvent.change(nameInput(), { target: { value: '片付け' } });
      await act(async () => fireEvent.keyDown(nameInput(), { key: 'Enter' }));
      expect(nameInput().value).toBe('');
      fireEvent.change(nameInput(), { target: { value: '清掃' } });
      await act(async () => fireEvent.keyDown(nameInput(), { key: 'Enter' }));
      expect(nameInput().value).toBe('');
      expect(addTask).toHaveBeenCalledTimes(1);
      await act(async () => open());
      await waitFor(() => expect(projectStore.getState().tasks).toHaveLength(3));
      rerender();
      const rows = projectStore.getState().tasks.map((t) => [t.name, t.sort_order, t.planned_start]);
      expect(rows).toEqual([
        ['下地', 1, '2025-07-01'],
        ['片付け', 2, '2025-07-07'],
        ['清掃', 3, '2025-07-08'],
      ]);
      await waitFor(() => expect(screen.getByText(/✓ 追加:/).textContent).toBe('✓ 追加: 清掃（2025-07-08 〜 2025-07-08・作業）'));
      expect(projectStore.getState().undoStack).toHaveLength(2);

      // Undoing the add takes its line away with it.
      await act(async () => projectStore.getState().undo());
      rerender();
      expect(screen.queryByText(/✓ 追加:/)).toBeNull();
    } finally {
      act(() => projectStore.setState({ addTask: original }));
    }
  });

  it('shows its busy text while adding, then keeps the typed name and shows the error when the add fails', async () => {
    await shown();
    const original = projectStore.getState().addTask;
    let fail = (_: Error) => {};
    act(() => projectStore.setState({ addTask: vi.fn(() => new Promise<never>((_, reject) => (fail = reject))) }));
    try {
      fireEvent.change(nameInput(), { target: { value: '清掃' } });
      await act(async () => fireEvent.click(screen.getByRole('button', { name: '＋ 追加' })));
      expect(screen.getByRole('button', { name: '追加中…' })).toHaveProperty('disabled', true);
      await act(async () => fail(new Error('ディスクがいっぱいです')));
      expect((await screen.findByRole('alert')).textContent).toBe('ディスクがいっぱいです');
      expect(nameInput().value).toBe('清掃');
    } finally {
      act(() => projectStore.setState({ addTask: original }));
    }
  });
});
