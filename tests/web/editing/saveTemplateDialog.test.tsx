// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TemplateSnapshot } from '../../../web/data/templateSnapshot';
import type { Section } from '../../../web/data/types';
import type { NewUserTemplateInput } from '../../../web/data/userTemplates';
import { SaveTemplateDialog } from '../../../web/editing/SaveTemplateDialog';
import { projectStore } from '../../../web/schedule/projectStore';
import { categories, sectionRow } from './sectionDialogsFixture';
import { linkRecord } from '../../support/linkRecord';
import { projectRow } from './settingsFixture';
import { taskRow } from './taskFixture';

const insertUserTemplate = vi.hoisted(() => vi.fn<(input: NewUserTemplateInput) => Promise<unknown>>());
vi.mock(import('../../../web/data/userTemplates'), async (importOriginal) => ({
  ...(await importOriginal()),
  insertUserTemplate: insertUserTemplate as never,
}));

const original = projectStore.getState();

beforeEach(() => {
  insertUserTemplate.mockReset().mockResolvedValue({});
  projectStore.setState({
    project: projectRow({ saturday_work: 0, sunday_work: 0, holiday_work: 0 }),
    holidays: [],
    // Mon 2025-06-02 .. Wed 06-04 and Thu 06-05 .. Fri 06-06, one inner link, one undated step,
    // a task of another section and a link leaving the section
    tasks: [
      taskRow({ id: 't1', planned_start: '2025-06-02', planned_end: '2025-06-04', sort_order: 1 }),
      taskRow({ id: 't2', planned_start: '2025-06-05', planned_end: '2025-06-06', sort_order: 2 }),
      taskRow({ id: 't3', planned_start: null, planned_end: null, sort_order: 3 }),
      taskRow({ id: 'other', section_id: 'section-2' }),
    ],
    dependencies: [
      linkRecord('t1', 't2', { id: 'd1', is_hard: 0 }),
      linkRecord('t2', 'other', { id: 'd2', is_hard: 0 }),
    ],
    undoStack: [],
  });
});

afterEach(() => {
  cleanup();
  projectStore.setState({
    project: original.project,
    tasks: original.tasks,
    dependencies: original.dependencies,
    holidays: original.holidays,
    undoStack: [],
  });
});

function open(section: Section | null = sectionRow()) {
  const onClose = vi.fn();
  const view = render(<SaveTemplateDialog open onClose={onClose} section={section} categoryMap={categories} />);
  return { ...view, onClose };
}

const nameField = () => screen.getByLabelText('テンプレートの名前') as HTMLInputElement;
const saveButton = () => screen.getByRole('button', { name: /保存する|保存中/ }) as HTMLButtonElement;

describe('SaveTemplateDialog', () => {
  it('summarises the section and saves it without touching the undo stack', async () => {
    const { onClose } = open();
    expect(screen.getByRole('heading').textContent).toBe('マイテンプレートに保存：外壁工事');
    expect(nameField().value).toBe('外壁工事');
    expect(screen.getByTestId('template-summary').textContent).toBe(
      '作業 3 件・工種の中の矢印 1 本・ 最初の作業から最後の作業の終わりまで 5 稼働日' +
        '日付の入っていない作業 1 件は、使うときも日付なしで入ります。',
    );
    fireEvent.change(nameField(), { target: { value: '  外壁  一式 ' } });
    fireEvent.change(screen.getByLabelText('メモ（任意）'), { target: { value: ' 木造向け ' } });
    await act(async () => fireEvent.click(saveButton()));
    const [input] = insertUserTemplate.mock.calls[0];
    expect(input).toMatchObject({ name: '外壁 一式', note: '木造向け', category_id: 1001 });
    const stored = JSON.parse(input.snapshot) as TemplateSnapshot;
    expect(stored.steps.map((step) => step.offset)).toEqual([0, 3, null]);
    expect(stored.deps).toEqual([{ from: 0, to: 1, type: 'FS', lag: 0 }]);
    expect(projectStore.getState().undoStack).toEqual([]);
    expect(screen.getByRole('status').textContent).toContain('「外壁 一式」を保存しました。');
    expect(screen.queryByRole('button', { name: 'キャンセル' })).toBeNull();
    // the header's ✕ and the footer's only button
    const footerClose = screen.getAllByRole('button', { name: '閉じる' }).find((button) => button.textContent === '閉じる')!;
    fireEvent.click(footerClose);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('refuses a name over 60 characters with the red line and a blank one silently', () => {
    open();
    fireEvent.change(nameField(), { target: { value: 'あ'.repeat(61) } });
    expect(screen.getByText('名前は 60 文字までにしてください。')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    fireEvent.change(nameField(), { target: { value: 'あ'.repeat(60) } });
    expect(screen.queryByText('名前は 60 文字までにしてください。')).toBeNull();
    expect(saveButton().disabled).toBe(false);
    fireEvent.change(nameField(), { target: { value: '   ' } });
    expect(screen.queryByText('名前は 60 文字までにしてください。')).toBeNull();
    expect(saveButton().disabled).toBe(true);
  });

  it('cannot save a section without tasks', () => {
    open(sectionRow({ id: 'empty', label: '空の工種' }));
    expect(screen.getByText('この工種には作業がありません。作業を入れてから保存してください。')).toBeTruthy();
    expect(screen.queryByLabelText('テンプレートの名前')).toBeNull();
    expect(saveButton().disabled).toBe(true);
  });

  it('shows the busy text while writing, then the failure, and starts afresh when opened again', async () => {
    let fail!: (error: Error) => void;
    insertUserTemplate.mockImplementationOnce(() => new Promise((_r, reject) => (fail = reject)));
    const { rerender, onClose } = open();
    fireEvent.click(saveButton());
    expect(saveButton().textContent).toBe('保存中...');
    expect(saveButton().disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'キャンセル' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fail(new Error('保存できませんでした')));
    expect(screen.getByRole('alert').textContent).toBe('保存できませんでした');
    expect(saveButton().disabled).toBe(false);

    await act(async () => fireEvent.click(saveButton()));
    expect(screen.getByRole('status')).toBeTruthy();
    const section = sectionRow();
    rerender(<SaveTemplateDialog open={false} onClose={onClose} section={section} categoryMap={categories} />);
    rerender(<SaveTemplateDialog open onClose={onClose} section={section} categoryMap={categories} />);
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(nameField().value).toBe('外壁工事');
  });
});
