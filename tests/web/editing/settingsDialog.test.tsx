// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectPatch } from '../../../web/data/projects';
import { ProjectSettingsDialog } from '../../../web/editing/settingsDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { projectRow } from './settingsFixture';

const original = projectStore.getState();
let updateProjectMeta: ReturnType<typeof vi.fn<(patch: ProjectPatch, options?: { shiftTasksDays?: number }) => Promise<void>>>;

beforeEach(() => {
  updateProjectMeta = vi.fn(async () => {});
  projectStore.setState({ project: projectRow(), updateProjectMeta });
});

afterEach(() => {
  cleanup();
  projectStore.setState({ project: original.project, updateProjectMeta: original.updateProjectMeta });
});

const input = (label: string) => screen.getByLabelText(new RegExp(`^${label}\\*?$`)) as HTMLInputElement;
const save = () => act(async () => fireEvent.click(screen.getByRole('button', { name: '保存' })));

function open() {
  const onClose = vi.fn();
  render(<ProjectSettingsDialog open onClose={onClose} />);
  return onClose;
}

describe('ProjectSettingsDialog', () => {
  it('shows nothing without a project', () => {
    projectStore.setState({ project: null });
    const { container } = render(<ProjectSettingsDialog open onClose={() => {}} />);
    expect(container.innerHTML).toBe('');
  });

  it('offers the task shift while the start moves and hides it when the start is set back', () => {
    open();
    fireEvent.change(input('着工日'), { target: { value: '2025-04-08' } });
    expect(screen.getByTestId('start-shift').textContent).toContain('着工日が 7 日後ろにずれます');
    expect(screen.getByTestId('start-shift').textContent).toContain('全タスク（計画・実績日付）を同じ 7 日ぶんスライド');
    fireEvent.change(input('着工日'), { target: { value: '2025-03-29' } });
    expect(screen.getByTestId('start-shift').textContent).toContain('着工日が 3 日前にずれます');
    fireEvent.change(input('着工日'), { target: { value: '2025-04-01' } });
    expect(screen.queryByTestId('start-shift')).toBeNull();
  });

  it.each([
    [true, 7],
    [false, 0],
  ])('saves with the shift box %s as a task shift of %i days and closes', async (ticked, days) => {
    const onClose = open();
    fireEvent.change(input('着工日'), { target: { value: '2025-04-08' } });
    if (!ticked) fireEvent.click(screen.getByRole('checkbox', { name: /着工日が/ }));
    fireEvent.change(input('竣工予定日'), { target: { value: '' } });
    await save();
    expect(updateProjectMeta).toHaveBeenCalledWith(
      expect.objectContaining({ start_date: '2025-04-08', planned_end: null, name: '○○ビル新築工事' }),
      { shiftTasksDays: days },
    );
    expect(onClose).toHaveBeenCalled();
  });

  it('refuses a planned end on the start day without writing', async () => {
    const onClose = open();
    fireEvent.change(input('竣工予定日'), { target: { value: '2025-04-01' } });
    await save();
    expect(screen.getByText('竣工予定日は着工日より後にしてください。')).toBeTruthy();
    expect(updateProjectMeta).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('shows a failed save as its message and stays open with the input', async () => {
    updateProjectMeta.mockRejectedValueOnce(new Error('database is locked'));
    const onClose = open();
    fireEvent.change(input('工事名称'), { target: { value: '改修工事' } });
    await save();
    expect(screen.getByText('database is locked')).toBeTruthy();
    expect(input('工事名称').value).toBe('改修工事');
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: '保存' }) as HTMLButtonElement).disabled).toBe(false);
  });
});
