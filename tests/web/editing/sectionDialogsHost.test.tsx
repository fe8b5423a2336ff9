// @vitest-environment jsdom
// Both dialogs against the real host: one undo removes every copy; saving a template is no undo step.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { listUserTemplates } from '../../../web/data/userTemplates';
import { SaveTemplateDialog } from '../../../web/editing/SaveTemplateDialog';
import { DuplicateSectionDialog } from '../../../web/editing/SectionDuplicateDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { newProject, someCategoryIds, task, useHost } from '../data/accessFixture';
import { insertDependency } from '../../../web/data/dependencies';
import { addSectionRow } from '../../../web/data/sections';
import { categories } from './sectionDialogsFixture';

useHost();
afterAll(() => cleanup());

async function openedSection() {
  const project = await newProject();
  const [categoryId] = await someCategoryIds(1);
  const section = await addSectionRow({ project_id: project.id, category_id: categoryId, sort_order: 1, label: '外壁（北面）' });
  const [first, second] = [
    await task(project, section, { name: '下地', planned_start: '2025-06-02', planned_end: '2025-06-06', sort_order: 1 }),
    await task(project, section, { name: '仕上', planned_start: '2025-06-09', planned_end: '2025-06-11', sort_order: 2 }),
  ];
  await insertDependency({ predecessor_id: first.id, successor_id: second.id });
  await projectStore.getState().loadProject(project.id);
  return { project, section };
}

describe('section dialogs on the real host', () => {
  it('copies a section three times as one undo step', async () => {
    const { section } = await openedSection();
    const onClose = vi.fn();
    render(<DuplicateSectionDialog open onClose={onClose} section={section} categoryMap={categories} taskCount={2} />);
    fireEvent.change(screen.getByLabelText('複製数'), { target: { value: '3' } });
    fireEvent.click(screen.getByRole('button', { name: '3 件を複製' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 10000 });
    const state = projectStore.getState();
    expect(state.sections.map((s) => s.label)).toEqual(['外壁（北面）', '外壁（北面）（2F）', '外壁（北面）（3F）', '外壁（北面）（4F）']);
    expect(state.tasks).toHaveLength(8);
    // span 06-02..06-11 is ten days, gap 1: the third copy starts 33 days later
    const last = state.sections[3].id;
    expect(state.tasks.filter((t) => t.section_id === last).map((t) => t.planned_start)).toEqual(['2025-07-05', '2025-07-12']);
    expect(state.undoStack).toHaveLength(1);
    await act(async () => projectStore.getState().undo());
    expect(projectStore.getState().sections).toHaveLength(1);
    expect(projectStore.getState().tasks).toHaveLength(2);
    cleanup();
  });

  it('saves a template row and leaves the undo stack alone', async () => {
    const { section } = await openedSection();
    render(<SaveTemplateDialog open onClose={() => {}} section={section} categoryMap={categories} />);
    fireEvent.click(screen.getByRole('button', { name: '保存する' }));
    expect((await screen.findByRole('status', {}, { timeout: 10000 })).textContent).toContain('「外壁（北面）」を保存しました。');
    const [row] = await listUserTemplates();
    expect(row).toMatchObject({ name: '外壁（北面）', note: null, category_id: section.category_id });
    expect(JSON.parse(row.snapshot).deps).toHaveLength(1);
    expect(JSON.parse(row.snapshot).steps).toHaveLength(2);
    expect(projectStore.getState().undoStack).toHaveLength(0);
    cleanup();
  });
});
