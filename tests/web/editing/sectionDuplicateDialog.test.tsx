// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Section } from '../../../web/data/types';
import { DuplicateSectionDialog } from '../../../web/editing/SectionDuplicateDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { categories, sectionRow } from './sectionDialogsFixture';
import { projectRow } from './settingsFixture';
import { taskRow } from './taskFixture';

const duplicateSectionCopies = vi.hoisted(() => vi.fn<(id: string, copies: object[]) => Promise<unknown>>());
// The store reads the schedule again after the write: here it reads one copied task.
const copied = vi.hoisted(() => ({ id: 'copy-1' }));
vi.mock(import('../../../web/data/sections'), async (importOriginal) => ({
  ...(await importOriginal()),
  duplicateSectionCopies: duplicateSectionCopies as never,
  listSections: async () => [],
}));
vi.mock(import('../../../web/data/tasks'), async (importOriginal) => ({
  ...(await importOriginal()),
  listTasks: async () => [taskRow(copied)],
}));
vi.mock(import('../../../web/data/dependencies'), async (importOriginal) => ({ ...(await importOriginal()), listDependencies: async () => [] }));

const original = projectStore.getState();

beforeEach(() => {
  duplicateSectionCopies.mockReset().mockResolvedValue([]);
  projectStore.setState({
    project: projectRow(),
    // spans 2025-06-02 .. 2025-06-11: ten calendar days
    tasks: [taskRow(), taskRow({ id: 'task-2', planned_start: '2025-06-04', planned_end: '2025-06-06' })],
    undoStack: [],
    redoStack: [],
  });
});

afterEach(() => {
  cleanup();
  projectStore.setState({
    project: original.project,
    tasks: original.tasks,
    undoStack: [],
    redoStack: [],
  });
});

function open(section: Section | null = sectionRow({ label: '外壁（北面）' })) {
  const onClose = vi.fn();
  const view = render(
    <DuplicateSectionDialog open onClose={onClose} section={section} categoryMap={categories} taskCount={2} />,
  );
  return { ...view, onClose };
}

const preview = () => within(screen.getByRole('list', { name: '生成される工種セクション' })).getAllByRole('listitem');
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

describe('DuplicateSectionDialog', () => {
  it('previews the default floors with their offsets and copies them in one write as one undo step', async () => {
    const { onClose } = open();
    expect(screen.getByRole('heading').textContent).toBe('工種を複製：外壁（北面）');
    expect(preview().map((item) => item.textContent)).toEqual([
      '1. 外壁（北面）（2F）11 日後に開始',
      '2. 外壁（北面）（3F）22 日後に開始',
    ]);
    expect(screen.getByText('生成される工種セクション（2 件）')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '2 件を複製' })));
    expect(duplicateSectionCopies.mock.calls).toEqual([
      ['section-1', [{ dayOffset: 11, nameSuffix: '2F' }, { dayOffset: 22, nameSuffix: '3F' }]],
    ]);
    // The step is the rows before the copies.
    expect(projectStore.getState().undoStack.map((step) => step.tasks.map((task) => task.id))).toEqual([['task-1', 'task-2']]);
    expect(projectStore.getState().tasks.map((task) => task.id)).toEqual(['copy-1']);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('switches the start field by preset and clamps the count', () => {
    open();
    fireEvent.click(screen.getByRole('button', { name: '棟別（A棟/B棟）' }));
    expect(screen.getByRole('button', { name: '棟別（A棟/B棟）' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(field('開始棟（1=A棟）'), { target: { value: '26' } });
    fireEvent.change(field('複製数'), { target: { value: '45' } });
    expect(preview()).toHaveLength(30);
    expect(preview()[2].textContent).toContain('（AB棟）');
    expect(screen.getByRole('button', { name: '30 件を複製' })).toBeTruthy();
    fireEvent.blur(field('複製数'));
    expect(field('複製数').value).toBe('30');
    fireEvent.change(field('複製数'), { target: { value: '0' } });
    expect(screen.getByRole('button', { name: '1 件を複製' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'カスタム' }));
    expect(field('カスタム接尾辞').placeholder).toBe('例: 棟');
    fireEvent.change(field('カスタム接尾辞'), { target: { value: '工区' } });
    expect(preview()[0].textContent).toBe('1. 外壁（北面）（工区1）11 日後に開始');
  });

  it('disables the buttons while copying and keeps the dialog open on failure', async () => {
    let fail!: (error: Error) => void;
    duplicateSectionCopies.mockImplementationOnce(() => new Promise((_r, reject) => (fail = reject)));
    const { onClose } = open();
    fireEvent.click(screen.getByRole('button', { name: '2 件を複製' }));
    await act(async () => {});
    expect((screen.getByRole('button', { name: '複製中...' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'キャンセル' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fail(new Error('書き込めませんでした')));
    expect(screen.getByRole('alert').textContent).toBe('書き込めませんでした');
    // A failed write leaves no step that would undo nothing.
    expect(projectStore.getState().undoStack).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: '2 件を複製' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows nothing without a section or project', () => {
    expect(open(null).container.innerHTML).toBe('');
    cleanup();
    projectStore.setState({ project: null });
    expect(open().container.innerHTML).toBe('');
  });
});
