// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TaskTableView } from '../../../web/screens/TaskTableView';
import { taskRow } from '../editing/taskFixture';
import { categories, sectionRow } from './taskTableFixture';

afterEach(cleanup);

function renderTable() {
  const callbacks = {
    onAddTask: vi.fn(),
    onEditTask: vi.fn(),
    onActualInput: vi.fn(),
    onDeleteSection: vi.fn(),
    onDuplicateSection: vi.fn(),
    onSaveTemplate: vi.fn(),
    onDuplicateTask: vi.fn(),
  };
  const full = sectionRow({ id: 's1', label: '基礎' });
  const empty = sectionRow({ id: 's2', category_id: 4242 });
  const note = taskRow({ id: 'n', section_id: 's1', name: '近隣調整', step_type: 'note', sort_order: 2, status: 'completed' });
  const work = taskRow({ id: 'w', section_id: 's1', name: '掘削', sort_order: 1, assignee: null });
  render(<TaskTableView sections={[full, empty]} tasks={[note, work]} categoryMap={categories} {...callbacks} />);
  return { callbacks, full, empty, note, work };
}

describe('TaskTableView', () => {
  it('opens the editor only from the number, name, kind and planned cells', () => {
    const { callbacks, work } = renderTable();
    const row = screen.getByText('掘削').closest('tr')!;
    const cells = row.querySelectorAll('td');
    expect(cells).toHaveLength(9);
    cells.forEach((cell) => fireEvent.click(cell));
    expect(callbacks.onEditTask).toHaveBeenCalledTimes(4);
    expect(callbacks.onEditTask).toHaveBeenCalledWith(work);

    fireEvent.click(within(row).getByTitle('このタスクを複製'));
    expect(callbacks.onDuplicateTask).toHaveBeenCalledWith(work);
    fireEvent.click(within(row).getByTitle('実績入力'));
    expect(callbacks.onActualInput).toHaveBeenCalledWith(work);
    expect(callbacks.onEditTask).toHaveBeenCalledTimes(4);
  });

  it('numbers rows by sort order and marks note rows', () => {
    renderTable();
    const card = screen.getByRole('region', { name: '基礎' });
    const rows = within(card).getAllByRole('row').slice(1);
    expect(rows.map((r) => r.querySelector('td')!.textContent)).toEqual(['1', '2']);
    const noteCells = rows[1].querySelectorAll('td');
    expect(within(noteCells[1]).getByTitle('調整・注記（工事外）').textContent).toBe('🔕');
    expect(noteCells[5].textContent).toBe('—');
    expect(rows[0].querySelectorAll('td')[7].textContent).toBe('—');
    expect(within(card).getByText('2 タスク')).toBeTruthy();
  });

  it('wires the section header buttons and shows the empty row', () => {
    const { callbacks, empty } = renderTable();
    const card = screen.getByRole('region', { name: '工種 #4242' });
    expect(within(card).getByText('0 タスク')).toBeTruthy();
    const emptyCell = within(card).getByText('タスクがありません。「＋ タスク」から追加してください。');
    expect(emptyCell.getAttribute('colspan')).toBe('9');

    fireEvent.click(within(card).getByText('＋ タスク'));
    fireEvent.click(within(card).getByTitle('この工種を複製（階別・反復向け）'));
    fireEvent.click(within(card).getByTitle('この工種の作業の並び・日数・矢印をマイテンプレートに保存（ほかの工事で使う）'));
    fireEvent.click(within(card).getByTitle('この工種セクションを削除'));
    expect(callbacks.onAddTask).toHaveBeenCalledWith('s2');
    expect(callbacks.onDuplicateSection).toHaveBeenCalledWith(empty);
    expect(callbacks.onSaveTemplate).toHaveBeenCalledWith(empty);
    expect(callbacks.onDeleteSection).toHaveBeenCalledWith(empty);
  });
});
