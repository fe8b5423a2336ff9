// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Task } from '../../../web/data/types';
import { TaskMemoDialog } from '../../../web/editing/TaskMemoDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { taskRow } from './taskFixture';

const originalPatchTask = projectStore.getState().patchTask;
let patchTask: ReturnType<typeof vi.fn<(id: string, patch: Partial<Task>) => Promise<void>>>;

beforeEach(() => {
  patchTask = vi.fn(async () => {});
  projectStore.setState({ patchTask });
});

afterEach(() => {
  cleanup();
  projectStore.setState({ patchTask: originalPatchTask });
});

const memo = () => screen.getByRole('textbox', { name: '工事内容メモ' }) as HTMLTextAreaElement;

function open(task: Task | null = taskRow({ description: '既存のメモ' })) {
  const onClose = vi.fn();
  const view = render(<TaskMemoDialog open task={task} onClose={onClose} />);
  return { ...view, onClose };
}

describe('TaskMemoDialog', () => {
  it('opens on the stored memo with the focus in it; nothing without a task', () => {
    open();
    expect(screen.getByRole('heading').textContent).toBe('💬 工事内容メモ：外壁塗装');
    expect(memo().value).toBe('既存のメモ');
    expect(document.activeElement).toBe(memo());
    cleanup();
    const { container } = open(null);
    expect(container.innerHTML).toBe('');
  });

  it.each([
    ['trimmed text', '  色味確認後に着手 \n', '色味確認後に着手'],
    ['blanks only as null', ' \n　\t', null],
  ])('saves %s and closes', async (_label, typed, stored) => {
    const { onClose } = open();
    fireEvent.change(memo(), { target: { value: typed } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存' })));
    expect(patchTask).toHaveBeenCalledExactlyOnceWith('task-1', { description: stored });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('saves on Ctrl+Enter or Cmd+Enter, not on Enter alone', async () => {
    open();
    fireEvent.keyDown(memo(), { key: 'Enter' });
    fireEvent.keyDown(memo(), { key: 'Enter', shiftKey: true });
    expect(patchTask).not.toHaveBeenCalled();
    await act(async () => fireEvent.keyDown(memo(), { key: 'Enter', ctrlKey: true }));
    await act(async () => fireEvent.keyDown(memo(), { key: 'Enter', metaKey: true }));
    expect(patchTask).toHaveBeenCalledTimes(2);
  });

  it('shows the busy text while writing and the failure in the red box', async () => {
    let fail!: (error: Error) => void;
    patchTask.mockImplementation(() => new Promise((_resolve, reject) => (fail = reject)));
    const { onClose } = open();
    fireEvent.change(memo(), { target: { value: '追加調整' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    expect((screen.getByRole('button', { name: '保存中…' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'キャンセル' }) as HTMLButtonElement).disabled).toBe(true);
    // a second Ctrl+Enter while writing does not write twice
    fireEvent.keyDown(memo(), { key: 'Enter', ctrlKey: true });
    expect(patchTask).toHaveBeenCalledTimes(1);
    await act(async () => fail(new Error('保存できませんでした')));
    expect(screen.getByRole('alert').textContent).toBe('保存できませんでした');
    expect(memo().value).toBe('追加調整');
    expect((screen.getByRole('button', { name: '保存' }) as HTMLButtonElement).disabled).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
  });
});
