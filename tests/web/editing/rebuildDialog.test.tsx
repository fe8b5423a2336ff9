// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProductivityRate, Section } from '../../../web/data/types';
import { RebuildScheduleDialog } from '../../../web/editing/RebuildScheduleDialog';
import { projectStore, type TaskPatch } from '../../../web/schedule/projectStore';
import { projectRow } from './settingsFixture';
import { taskRow } from './taskFixture';

const rate: ProductivityRate = {
  id: 7, category_id: 1, condition: null, rate: 120, unit: 'm2/日', crew_size: 3,
  equipment: null, source: null, effective_date: null,
};

const data = vi.hoisted(() => ({
  duplicateProject: vi.fn(),
  exportProject: vi.fn(),
  notify: vi.fn(async (_message: string, _options?: object) => {}),
}));
vi.mock('../../../web/data/productivityRates', async (load) => ({ ...(await load<object>()), listProductivityRates: async () => [rate] }));
vi.mock('../../../web/data/masterData', async (load) => ({
  ...(await load<object>()),
  listWorkCategories: async () => [{ id: 1, parent_id: null, level: 1, code: 'A', name: '塗装工事', category: 'building', type_id: null, sort_order: 1 }],
}));
vi.mock('../../../web/data/projectFile', async (load) => ({
  ...(await load<object>()),
  duplicateProject: data.duplicateProject,
  exportProject: data.exportProject,
}));
vi.mock('../../../web/frame/messageBoxes', async (load) => ({ ...(await load<object>()), notify: data.notify }));

const section: Section = {
  id: 'section-1', project_id: 'project-1', category_id: 1, label: null, sort_order: 1,
  color_header: '#123456', color_data: '#abcdef', is_active: 1, pin_print: 0,
};

const original = projectStore.getState().patchTasksBatch;
let patchTasksBatch: ReturnType<typeof vi.fn<(patches: TaskPatch[]) => Promise<void>>>;

beforeEach(() => {
  patchTasksBatch = vi.fn(async () => {});
  data.duplicateProject.mockReset().mockResolvedValue({ projectId: 'copy', name: 'コピー名', droppedRates: 0 });
  data.exportProject.mockReset();
  data.notify.mockClear();
  projectStore.setState({
    project: projectRow({ saturday_work: 0, planned_end: '2025-06-30' }),
    sections: [section],
    tasks: [
      taskRow({ id: 'a', name: '塗装', planned_start: '2025-06-02', planned_end: '2025-06-06', duration_days: 5 }),
      taskRow({ id: 'p', name: '下地', planned_start: '2025-06-02', planned_end: '2025-06-03', actual_start: '2025-06-02', sort_order: 2 }),
    ],
    dependencies: [],
    holidays: [],
    patchTasksBatch,
  });
});

afterEach(() => {
  cleanup();
  projectStore.setState({ patchTasksBatch: original });
});

async function openDialog() {
  const onClose = vi.fn();
  await act(async () => {
    render(<RebuildScheduleDialog open onClose={onClose} />);
  });
  return onClose;
}

const runButton = () => screen.getByRole('button', { name: /^再作成を実行/ }) as HTMLButtonElement;

async function enterQuantity() {
  fireEvent.change(screen.getByLabelText('塗装 数量'), { target: { value: '500' } });
  fireEvent.change(screen.getByLabelText('塗装 歩掛'), { target: { value: '7' } });
  fireEvent.change(screen.getByLabelText('塗装 班数'), { target: { value: '2' } });
}

describe('RebuildScheduleDialog', () => {
  it('starts with nothing to run; protected rows are locked; cancelling writes nothing', async () => {
    const onClose = await openDialog();
    expect(runButton().disabled).toBe(true);
    expect(runButton().title).toBe('変更がありません（数量・歩掛を入力してください）');
    expect(screen.getByText('🔒 実績あり・保護')).toBeTruthy();
    expect((screen.getByLabelText('下地 数量') as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'キャンセル' }));
    expect(onClose).toHaveBeenCalled();
    expect(patchTasksBatch).not.toHaveBeenCalled();
  });

  it('previews 3 days and runs after a copy, in one batch', async () => {
    const onClose = await openDialog();
    await enterQuantity();
    expect(screen.getByText(/→ 3日/)).toBeTruthy();
    expect(runButton().textContent).toBe('再作成を実行（1 件）…');
    fireEvent.click(runButton());
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '保存して実行' }));
    });
    expect(data.duplicateProject).toHaveBeenCalledWith('project-1', expect.stringMatching(/^（再作成前 \d{4}-\d{2}-\d{2}）$/));
    expect(patchTasksBatch).toHaveBeenCalledTimes(1);
    expect(patchTasksBatch.mock.calls[0][0]).toEqual([
      { id: 'a', patch: { planned_start: '2025-06-02', planned_end: '2025-06-04', duration_days: 3, quantity: 500, productivity_id: 7, quantity_unit: 'm2/日' } },
    ]);
    expect(onClose).toHaveBeenCalled();
    expect(data.notify.mock.calls[0][0]).toContain('バックアップ: コピー「コピー名」を一覧に作成');
  });

  it('a cancelled export writes nothing and keeps the gate open', async () => {
    data.exportProject.mockResolvedValue(null);
    const onClose = await openDialog();
    await enterQuantity();
    fireEvent.click(runButton());
    fireEvent.click(screen.getByRole('radio', { name: /書き出してから実行/ }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '保存して実行' }));
    });
    expect(patchTasksBatch).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText('実行前にデータを保存')).toBeTruthy();
  });

  it('proposes crews when the plan overruns; untick recomputes, apply writes the crews, reopening clears exclusions', async () => {
    projectStore.setState({ project: projectRow({ saturday_work: 0, planned_end: '2025-06-04' }) });
    const onClose = vi.fn();
    let view!: ReturnType<typeof render>;
    await act(async () => {
      view = render(<RebuildScheduleDialog open onClose={onClose} />);
    });
    fireEvent.change(screen.getByLabelText('塗装 数量'), { target: { value: '500' } });
    fireEvent.change(screen.getByLabelText('塗装 歩掛'), { target: { value: '7' } });
    expect(screen.getByText(/この工期では収まりません（2 日超過）/)).toBeTruthy();
    const propose = () => fireEvent.click(screen.getByRole('button', { name: '🔍 提案を計算' }));
    propose();
    expect(screen.getByText(/✓ この班数なら収まります/)).toBeTruthy();
    fireEvent.click(screen.getByRole('checkbox'));
    expect(screen.getByText(/増員では縮められません/)).toBeTruthy();

    view.rerender(<RebuildScheduleDialog open={false} onClose={onClose} />);
    view.rerender(<RebuildScheduleDialog open onClose={onClose} />);
    fireEvent.change(screen.getByLabelText('塗装 数量'), { target: { value: '500' } });
    fireEvent.change(screen.getByLabelText('塗装 歩掛'), { target: { value: '7' } });
    propose();
    fireEvent.click(screen.getByRole('button', { name: '⬆ この班数を反映して再計算' }));
    expect((screen.getByLabelText('塗装 班数') as HTMLInputElement).value).toBe('2');
    expect(screen.getByText(/工期内に収まります/)).toBeTruthy();
  });

  it('a failed run is reported and the gate stays open', async () => {
    patchTasksBatch.mockRejectedValue(new Error('書き込めません'));
    const onClose = await openDialog();
    await enterQuantity();
    fireEvent.click(runButton());
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '保存して実行' }));
    });
    expect(data.notify).toHaveBeenCalledWith('書き込めません', { title: '再作成に失敗しました', kind: 'error' });
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: '保存して実行' }) as HTMLButtonElement).disabled).toBe(false);
  });
});
