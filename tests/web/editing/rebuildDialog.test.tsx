// @vitest-environment jsdom
// The quantity rebuild against the real host; its message and save boxes are scripted.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { saveProductivityRate } from '../../../web/data/productivityRates';
import { listProjects } from '../../../web/data/projects';
import { addSectionRow } from '../../../web/data/sections';
import { getTask, updateTask } from '../../../web/data/tasks';
import type { ProductivityRate, Task } from '../../../web/data/types';
import { RebuildScheduleDialog } from '../../../web/editing/RebuildScheduleDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { queueDialogAnswers, takeDialogRequests } from '../harness/host';
import { newProject, someCategoryIds, task, useHost } from '../data/accessFixture';

useHost({ args: ['--test-dialogs'] });
afterEach(() => cleanup());

// A name only the test's own rate matches, so the rate list is exactly that rate.
let NAME = '';
let runs = 0;

/** A painting task (5 working days) and a protected 下地 with an actual start; weekends off. */
async function opened(plannedEnd: string): Promise<{ projectName: string; painting: Task; rate: ProductivityRate }> {
  NAME = `試験ズ工程${'アイウエオカキクケコサシ'[runs++]}`;
  const project = await newProject({ name: `再作成 ${Math.random()}`, start_date: '2025-06-02', planned_end: plannedEnd });
  const [categoryId] = await someCategoryIds(1);
  const section = await addSectionRow({ project_id: project.id, category_id: categoryId, sort_order: 1 });
  const rate = await saveProductivityRate({ category_id: categoryId, condition: NAME, rate: 120, unit: 'm2/日', crew_size: 3 });
  const painting = await task(project, section, { name: NAME, planned_start: '2025-06-02', planned_end: '2025-06-06', duration_days: 5, sort_order: 1 });
  const base = await task(project, section, { name: '下地', planned_start: '2025-06-02', planned_end: '2025-06-03', sort_order: 2 });
  await updateTask(base.id, { actual_start: '2025-06-02' });
  await projectStore.getState().loadProject(project.id);
  await takeDialogRequests();
  return { projectName: project.name, painting, rate };
}

async function openDialog() {
  const onClose = vi.fn();
  const view = render(<RebuildScheduleDialog open onClose={onClose} />);
  return { onClose, view };
}

const runButton = () => screen.getByRole('button', { name: /^再作成を実行/ }) as HTMLButtonElement;

async function enterQuantity(rate: ProductivityRate, crews = '2', quantity = '500') {
  const select = screen.getByLabelText(`${NAME} 歩掛`);
  await waitFor(() => expect(select.querySelectorAll('option')).toHaveLength(2), { timeout: 10000 });
  fireEvent.change(screen.getByLabelText(`${NAME} 数量`), { target: { value: quantity } });
  fireEvent.change(select, { target: { value: String(rate.id) } });
  if (crews) fireEvent.change(screen.getByLabelText(`${NAME} 班数`), { target: { value: crews } });
}

async function runGate() {
  fireEvent.click(runButton());
  await act(async () => fireEvent.click(screen.getByRole('button', { name: /^保存(して|せずに)実行$/ })));
}

describe('RebuildScheduleDialog on the real host', () => {
  it('starts with nothing to run; protected rows are locked; cancelling writes nothing', async () => {
    await opened('2025-06-30');
    const { onClose } = await openDialog();
    expect(runButton().disabled).toBe(true);
    expect(runButton().title).toBe('変更がありません（数量・歩掛を入力してください）');
    expect(screen.getByText('🔒 実績あり・保護')).toBeTruthy();
    expect((screen.getByLabelText('下地 数量') as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'キャンセル' }));
    expect(onClose).toHaveBeenCalled();
    expect(projectStore.getState().undoStack).toHaveLength(0);
  });

  it('previews 3 days, copies the project, writes in one undo step and reports it', async () => {
    const { projectName, painting, rate } = await opened('2025-06-30');
    const { onClose } = await openDialog();
    await enterQuantity(rate);
    expect(screen.getByText(/→ 3日/)).toBeTruthy();
    expect(runButton().textContent).toBe('再作成を実行（1 件）…');
    await queueDialogAnswers('Ok');
    await runGate();
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });

    expect(await getTask(painting.id)).toMatchObject({
      planned_start: '2025-06-02', planned_end: '2025-06-04', duration_days: 3, quantity: 500, productivity_id: rate.id, quantity_unit: 'm2/日',
    });
    const copies = (await listProjects()).filter((p) => p.name.startsWith(`${projectName}（再作成前 `));
    expect(copies).toHaveLength(1);
    await waitFor(async () => {
      const [message] = await takeDialogRequests();
      expect(message.command).toBe('message');
      expect(String(message.arguments.message)).toContain(`バックアップ: コピー「${copies[0].name}」を一覧に作成`);
    });
    expect(projectStore.getState().undoStack).toHaveLength(1);
    await act(async () => projectStore.getState().undo());
    expect(projectStore.getState().tasks.find((t) => t.id === painting.id)).toMatchObject({ planned_end: '2025-06-06', quantity: null });
  });

  it('refuses a typo that would end the task past 2200 on the row and in the footer, and writes nothing', async () => {
    const { painting, rate } = await opened('2025-06-30');
    await openDialog();
    await enterQuantity(rate, '99', '1e12');
    // 1e12 / 120 a day / 99 crews: 84,175,085 working days.
    const problem = `「${NAME}」の終了日が1900年から2200年までの日付になりません（`;
    expect(screen.getByText((text) => text.startsWith(`⚠ ${problem}`))).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toContain(`⚠ 実行できません: ${problem}`);
    expect(runButton().disabled).toBe(true);
    expect(runButton().title).toContain(problem);
    expect(await getTask(painting.id)).toMatchObject({ planned_end: '2025-06-06', duration_days: 5, quantity: null });
    expect(projectStore.getState().undoStack).toHaveLength(0);
  });

  it.each([
    ['a negative quantity', '2', '-5', `数量は0 以上の数値を入力してください。`],
    ['no crew', '0', '500', `班数は1 以上の整数を入力してください。`],
    ['a negative crew', '-2', '500', `班数は1 以上の整数を入力してください。`],
  ])('refuses %s like a date out of range: the row red, the footer naming it, the run off', async (_, crews, quantity, rest) => {
    const { painting, rate } = await opened('2025-06-30');
    await openDialog();
    await enterQuantity(rate, crews, quantity);
    const footer = `⚠ 実行できません: 「${NAME}」の${rest} 数量・歩掛・班数を見直してください。`;
    expect(screen.getByRole('alert').textContent).toBe(footer);
    expect(screen.getByLabelText(`${NAME} 数量`).closest('tr')!.className).toContain('bg-red-50');
    expect(runButton().disabled).toBe(true);
    expect(runButton().title).toBe(footer);
    // Mended, the run comes back.
    fireEvent.change(screen.getByLabelText(`${NAME} 数量`), { target: { value: '500' } });
    fireEvent.change(screen.getByLabelText(`${NAME} 班数`), { target: { value: '2' } });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(runButton().disabled).toBe(false);
    expect(await getTask(painting.id)).toMatchObject({ planned_end: '2025-06-06', quantity: null });
    expect(projectStore.getState().undoStack).toHaveLength(0);
  });

  it('a cancelled export writes nothing and keeps the gate open', async () => {
    const { painting, rate } = await opened('2025-06-30');
    const { onClose } = await openDialog();
    await enterQuantity(rate);
    await queueDialogAnswers(null);
    fireEvent.click(runButton());
    fireEvent.click(screen.getByRole('radio', { name: /書き出してから実行/ }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存して実行' })));
    await waitFor(async () => expect((await takeDialogRequests()).map((r) => r.command)).toEqual(['save']));
    expect((await getTask(painting.id))?.planned_end).toBe('2025-06-06');
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText('実行前にデータを保存')).toBeTruthy();
  });

  it('reports a failed run and keeps the gate open', async () => {
    const { painting, rate } = await opened('2025-06-30');
    const { onClose } = await openDialog();
    await enterQuantity(rate);
    await queueDialogAnswers({ error: '保存先に書けません' }, 'Ok');
    fireEvent.click(runButton());
    fireEvent.click(screen.getByRole('radio', { name: /書き出してから実行/ }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存して実行' })));
    await waitFor(async () => {
      const requests = await takeDialogRequests();
      expect(requests.map((r) => r.command)).toContain('message');
      const message = requests.find((r) => r.command === 'message')!;
      expect(message.arguments).toMatchObject({ title: '再作成に失敗しました', kind: 'error' });
    });
    expect((await getTask(painting.id))?.planned_end).toBe('2025-06-06');
    expect(onClose).not.toHaveBeenCalled();
    await waitFor(() => expect((screen.getByRole('button', { name: '保存して実行' }) as HTMLButtonElement).disabled).toBe(false));
  });

  it('proposes crews when the plan overruns; untick recomputes, apply writes the crews, reopening clears exclusions', async () => {
    const { rate } = await opened('2025-06-04');
    const { onClose, view } = await openDialog();
    await enterQuantity(rate, '');
    expect(screen.getByText(/この工期では収まりません（2 日超過）/)).toBeTruthy();
    const propose = () => fireEvent.click(screen.getByRole('button', { name: '🔍 提案を計算' }));
    propose();
    expect(screen.getByText(/✓ この班数なら収まります/)).toBeTruthy();
    fireEvent.click(screen.getByRole('checkbox'));
    expect(screen.getByText(/増員では縮められません/)).toBeTruthy();

    view.rerender(<RebuildScheduleDialog open={false} onClose={onClose} />);
    view.rerender(<RebuildScheduleDialog open onClose={onClose} />);
    await enterQuantity(rate, '');
    propose();
    fireEvent.click(screen.getByRole('button', { name: '⬆ この班数を反映して再計算' }));
    expect((screen.getByLabelText(`${NAME} 班数`) as HTMLInputElement).value).toBe('2');
    expect(screen.getByText(/工期内に収まります/)).toBeTruthy();
  });
});
