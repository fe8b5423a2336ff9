// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Task } from '../../../web/data/types';
import { ActualsDialog } from '../../../web/editing/ActualsDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { taskRow } from './taskFixture';

const originalPatchTask = projectStore.getState().patchTask;
let patchTask: ReturnType<typeof vi.fn<(id: string, patch: Partial<Task>) => Promise<void>>>;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2025-06-10T10:00:00+09:00'));
  patchTask = vi.fn(async () => {});
  projectStore.setState({ patchTask });
});

afterEach(() => {
  cleanup();
  projectStore.setState({ patchTask: originalPatchTask });
  vi.useRealTimers();
});

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const dateInput = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

function open(task: Task | null = taskRow(), onClose = vi.fn()) {
  const view = render(<ActualsDialog open task={task} onClose={onClose} />);
  return { ...view, onClose };
}

describe('ActualsDialog', () => {
  it('shows nothing without a task or while closed', () => {
    const { container, rerender } = render(<ActualsDialog open task={null} onClose={() => {}} />);
    expect(container.innerHTML).toBe('');
    rerender(<ActualsDialog open={false} task={taskRow()} onClose={() => {}} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows the task, its planned span and the actual span against it', () => {
    open(taskRow({ actual_start: '2025-06-02', actual_end: '2025-06-08' }));
    expect(screen.getByRole('heading').textContent).toBe('実績入力: 外壁塗装');
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('2025-06-02 〜 2025-06-11（8 日）');
    expect(screen.getByTestId('actual-span').textContent).toBe('実施2025-06-02 〜 2025-06-08（7 日）▲ 3日 短縮');
    // no stored quantity, no completed-quantity box
    expect(screen.queryByText('入力すると進捗を自動計算')).toBeNull();
  });

  it('saves the entered record as one patch and closes', async () => {
    const { onClose } = open(taskRow({ quantity: 40, quantity_unit: '㎡' }));
    fireEvent.change(screen.getByPlaceholderText('0'), { target: { value: '10' } });
    expect(screen.getByTestId('progress-percent').textContent).toBe('25%');
    expect(button('進行中').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(button('▶ 本日作業開始'));
    fireEvent.change(screen.getByPlaceholderText('お客様対応・調整内容・検査メモなど'), { target: { value: ' 足場点検済 ' } });
    await act(async () => fireEvent.click(button('実績を保存')));
    expect(patchTask).toHaveBeenCalledTimes(1);
    expect(patchTask).toHaveBeenCalledWith('task-1', {
      actual_start: '2025-06-10',
      actual_end: null,
      progress: 0.25,
      status: 'active',
      completed_quantity: 10,
      description: '足場点検済',
    });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('notes an end filled in by completion until the user edits it, and warns of a missing end', () => {
    open();
    fireEvent.click(button('完了'));
    expect(dateInput('実績終了日').value).toBe('2025-06-10');
    expect(screen.getByText(/実績終了日を今日（2025-06-10）で自動入力/)).toBeTruthy();
    fireEvent.change(dateInput('実績終了日'), { target: { value: '' } });
    expect(screen.queryByText(/で自動入力/)).toBeNull();
    expect(screen.getByText(/実績終了日が未入力です/)).toBeTruthy();
    expect((button('✓ この日で完了') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(button('昨日'));
    expect(dateInput('実績終了日').value).toBe('2025-06-09');
    expect(screen.queryByText(/実績終了日が未入力です/)).toBeNull();
  });

  it('refuses an end before the start without writing', () => {
    const { onClose } = open();
    fireEvent.change(dateInput('実績開始日'), { target: { value: '2025-06-12' } });
    fireEvent.change(dateInput('実績終了日'), { target: { value: '2025-06-11' } });
    fireEvent.click(button('実績を保存'));
    expect(screen.getByRole('alert').textContent).toBe('実績終了日は実績開始日以降の日付にしてください。');
    expect(patchTask).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('disables its buttons while writing and keeps the input after a failure', async () => {
    let fail!: (error: Error) => void;
    patchTask.mockImplementation(() => new Promise((_resolve, reject) => (fail = reject)));
    const { onClose } = open();
    fireEvent.click(button('50%'));
    fireEvent.click(button('実績を保存'));
    const saving = button('保存中...') as HTMLButtonElement;
    expect(saving.disabled).toBe(true);
    expect((button('キャンセル') as HTMLButtonElement).disabled).toBe(true);
    expect(button('✓ 本日完了').matches(':disabled')).toBe(true);
    await act(async () => fail(new Error('データベースに書き込めません')));
    expect(screen.getByRole('alert').textContent).toBe('データベースに書き込めません');
    expect((button('実績を保存') as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByTestId('progress-percent').textContent).toBe('50%');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('starts afresh from the stored row when reopened or given another or changed row', () => {
    const task = taskRow({ description: 'A' });
    const { rerender } = render(<ActualsDialog open task={task} onClose={() => {}} />);
    const memo = () => (screen.getByPlaceholderText('お客様対応・調整内容・検査メモなど') as HTMLTextAreaElement).value;
    fireEvent.change(screen.getByPlaceholderText('お客様対応・調整内容・検査メモなど'), { target: { value: 'changed' } });
    // the same row reloaded unchanged keeps what is being typed
    rerender(<ActualsDialog open task={{ ...task }} onClose={() => {}} />);
    expect(memo()).toBe('changed');
    fireEvent.change(dateInput('実績開始日'), { target: { value: '2025-06-12' } });
    fireEvent.change(dateInput('実績終了日'), { target: { value: '2025-06-11' } });
    fireEvent.click(button('実績を保存'));
    expect(screen.getByRole('alert')).toBeTruthy();
    rerender(<ActualsDialog open={false} task={task} onClose={() => {}} />);
    rerender(<ActualsDialog open task={task} onClose={() => {}} />);
    expect(memo()).toBe('A');
    expect(dateInput('実績開始日').value).toBe('');
    expect(screen.queryByRole('alert')).toBeNull();
    rerender(<ActualsDialog open task={{ ...task, description: 'A2', updated_at: '2025-06-10T01:00:00.000Z' }} onClose={() => {}} />);
    expect(memo()).toBe('A2');
    rerender(<ActualsDialog open task={taskRow({ id: 'task-2', name: '防水', description: 'B' })} onClose={() => {}} />);
    expect(memo()).toBe('B');
    expect(within(screen.getByRole('dialog')).getByRole('heading').textContent).toBe('実績入力: 防水');
  });
});
