// @vitest-environment jsdom
// The add-sections dialog against the real host with scripted message boxes.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import { getProject } from '../../../web/data/projects';
import { addSectionRow } from '../../../web/data/sections';
import { buildTemplateSnapshot } from '../../../web/data/templateSnapshot';
import { insertUserTemplate, listUserTemplates } from '../../../web/data/userTemplates';
import { AddSectionsDialog } from '../../../web/editing/AddSectionsDialog';
import { templateStartProblem, writeStandardSections } from '../../../web/editing/addSections';
import type { WorkCategory } from '../../../web/data/types';
import { workRulesOf } from '../../../web/schedule/basisReport';
import { projectStore } from '../../../web/schedule/projectStore';
import { queueDialogAnswers } from '../harness/host';
import { newProject, task, useHost } from '../data/accessFixture';

useHost({ args: ['--test-dialogs'] });
afterEach(() => cleanup());

describe('the start of a user template', () => {
  it.each([
    ['', '始める日を入れてください。'],
    ['2026/4/1', '始める日を入れてください。'],
    ['2027-02-30', '始める日は「2026-04-01」の形で、実在する日付を入力してください。'],
    ['1899-12-31', '始める日は1900年から2200年までの日付を入力してください。'],
    ['2026-04-01', null],
  ])('%j → %s', (start, expected) => expect(templateStartProblem(start)).toBe(expected));
});

/** A level-1 building category with its children, the first by sort order. */
async function parentWithChildren(): Promise<{ parent: { id: number; name: string }; children: { id: number; name: string }[] }> {
  const rows = await getDatabase().select<Array<{ id: number; name: string; parent_id: number | null }>>(
    `SELECT id, name, parent_id FROM m_work_categories WHERE category IN ('building', 'both') ORDER BY sort_order, id;`,
  );
  const parent = rows.find((r) => r.parent_id === null && rows.filter((c) => c.parent_id === r.id).length >= 2)!;
  return { parent, children: rows.filter((c) => c.parent_id === parent.id) };
}

/** A building project with one existing section (sort order 4) whose work ends on 2025-06-30. */
async function opened(plannedEnd: string | null = null) {
  const project = await newProject({ start_date: '2025-06-02', planned_end: plannedEnd });
  const { children } = await parentWithChildren();
  const existing = await addSectionRow({ project_id: project.id, category_id: children[0].id, sort_order: 4, label: '既存' });
  await task(project, existing, { name: '既存作業', planned_start: '2025-06-02', planned_end: '2025-06-30' });
  await projectStore.getState().loadProject(project.id);
  return { project, existing };
}

function show() {
  const onClose = vi.fn();
  render(<AddSectionsDialog open onClose={onClose} />);
  return onClose;
}

describe('AddSectionsDialog on the real host', () => {
  it('adds the ticked standard categories after the existing sections, leaving nothing to undo', async () => {
    const { project, existing } = await opened('2025-07-01');
    const { parent, children } = await parentWithChildren();
    const onClose = show();
    const tree = await screen.findByText('建築工事', {}, { timeout: 10000 });
    const box = tree.closest('section') as HTMLElement;
    fireEvent.click(within(box).getByText(parent.name));
    // the parent and its children but the one the project has
    expect(screen.getByText(/選んだ数/).textContent).toBe(`足したい工種にチェックを入れてください。工事にもうある工種は出ていません。選んだ数 ${children.length}`);
    // While it writes and reloads, it shows its busy text and cannot be left.
    const realLoad = projectStore.getState().loadProject;
    let release: (() => void) | null = null;
    act(() => projectStore.setState({ loadProject: (id: string) => new Promise<void>((resolve) => (release = () => void realLoad(id).then(resolve))) }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '追加する' })));
    await waitFor(() => expect(release).not.toBeNull(), { timeout: 20000 });
    expect(screen.getByRole('button', { name: '追加中...' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'キャンセル' })).toHaveProperty('disabled', true);
    act(() => projectStore.setState({ loadProject: realLoad }));
    await act(async () => release?.());
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 20000 });

    const state = projectStore.getState();
    expect(state.sections[0].id).toBe(existing.id);
    expect(state.sections.map((s) => s.category_id)).toEqual([children[0].id, ...children.slice(1).map((c) => c.id)]);
    expect(state.sections.slice(1).map((s) => s.sort_order)).toEqual(children.slice(1).map((_, i) => 5 + i));
    const added = state.tasks.filter((t) => t.section_id !== existing.id);
    expect(added.length).toBeGreaterThan(0);
    expect(added.every((t) => !t.planned_start || t.planned_start >= '2025-07-01')).toBe(true);
    // a later end moves the planned end; the add is no undo step
    const end = added.reduce((m, t) => (t.planned_end && t.planned_end > m ? t.planned_end : m), '');
    expect((await getProject(project.id))?.planned_end).toBe(end);
    expect(state.project?.planned_end).toBe(end);
    expect(state.undoStack).toHaveLength(0);
  });

  it('offers no category the project already has; with no user templates that tab shows only its text', async () => {
    await opened();
    const { parent, children } = await parentWithChildren();
    expect(await listUserTemplates()).toHaveLength(0);
    show();
    const box = (await screen.findByText('建築工事', {}, { timeout: 10000 })).closest('section') as HTMLElement;
    const parentRow = within(box).getByText(parent.name).closest('div') as HTMLElement;
    fireEvent.click(within(parentRow).getByRole('button', { name: '展開' }));
    expect(within(box).queryByText(children[0].name)).toBeNull();
    within(box).getByText(children[1].name);

    fireEvent.click(screen.getByRole('button', { name: 'マイテンプレート（0）' }));
    expect(screen.getByText(/^まだありません。/)).toBeTruthy();
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.queryByText('工種の見出し')).toBeNull();
    expect(screen.queryByText(/この工事の稼働曜日と祝日に合わせて/)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '標準の工種' }));
  });

  it('writes the standard sections in one batch: a failure leaves none of them behind', async () => {
    const { project } = await opened('2025-07-01');
    const { children } = await parentWithChildren();
    const state = projectStore.getState();
    const missing = { ...children[1], id: 987654, name: '存在しない工種' } as WorkCategory;
    await expect(
      writeStandardSections({ project, tasks: state.tasks, holidays: state.holidays, categories: [children[1] as WorkCategory, missing], renovation: false }),
    ).rejects.toThrow();
    const rows = await getDatabase().select<Array<{ n: number }>>('SELECT COUNT(*) AS n FROM project_sections WHERE project_id = $1;', [project.id]);
    expect(rows[0].n).toBe(1);
    expect((await getProject(project.id))?.planned_end).toBe('2025-07-01');
  });

  it('places a user template as one undo step and manages the templates', async () => {
    const { project, existing } = await opened('2025-07-01');
    const state = projectStore.getState();
    const snapshot = buildTemplateSnapshot(existing, '既存', state.tasks, [], workRulesOf(project, state.holidays));
    for (const row of await listUserTemplates()) await getDatabase().execute('DELETE FROM user_templates WHERE id = $1;', [row.id]);
    await insertUserTemplate({ name: '古い型', note: null, category_id: existing.category_id, snapshot: JSON.stringify(snapshot) });
    await insertUserTemplate({ name: '外壁の型', note: 'メモ', category_id: existing.category_id, snapshot: JSON.stringify(snapshot) });
    const [newest, other] = (await listUserTemplates()).map((t) => t.name);
    const onClose = show();
    fireEvent.click(screen.getByRole('button', { name: /マイテンプレート/ }));
    await screen.findByText(newest, {}, { timeout: 10000 });
    expect((screen.getByLabelText('始める日（休みの日なら次の稼働日から）') as HTMLInputElement).value).toBe('2025-07-01');
    expect((screen.getByPlaceholderText('空欄ならテンプレートの名前') as HTMLInputElement).value).toBe(newest);

    // a blank rename is refused; deleting the chosen one moves the choice
    fireEvent.click(screen.getAllByRole('button', { name: '名前' })[0]);
    fireEvent.change(screen.getByLabelText('テンプレートの名前'), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: '更新' }));
    expect(screen.getByRole('alert').textContent).toBe('名前は 1〜60 文字で入れてください。');
    fireEvent.click(screen.getByRole('button', { name: 'やめる' }));
    await queueDialogAnswers('Yes');
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: '消す' })[0]));
    await waitFor(() => expect(screen.queryByText(newest)).toBeNull(), { timeout: 10000 });
    expect((screen.getByPlaceholderText('空欄ならテンプレートの名前') as HTMLInputElement).value).toBe(other);

    // a start date out of range is refused before anything is written
    const startField = screen.getByLabelText('始める日（休みの日なら次の稼働日から）');
    fireEvent.change(startField, { target: { value: '1899-12-31' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '追加する' })));
    expect(screen.getByRole('alert').textContent).toBe('始める日は1900年から2200年までの日付を入力してください。');
    expect(projectStore.getState().undoStack).toHaveLength(0);
    fireEvent.change(startField, { target: { value: '2025-07-01' } });

    fireEvent.change(screen.getByPlaceholderText('空欄ならテンプレートの名前'), { target: { value: '外壁（南面）' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '追加する' })));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    const after = projectStore.getState();
    expect(after.sections.map((s) => s.label)).toEqual(['既存', '外壁（南面）']);
    const placed = after.tasks.filter((t) => t.section_id === after.sections[1].id);
    expect(placed.map((t) => t.planned_start)).toEqual(['2025-07-01']);
    expect(after.project?.planned_end).toBe(placed[0].planned_end);
    expect(placed[0].planned_end! > '2025-07-01').toBe(true);
    expect(after.undoStack).toHaveLength(1);
    await act(async () => projectStore.getState().undo());
    expect(projectStore.getState().sections.map((s) => s.label)).toEqual(['既存']);
  });
});
