// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { WorkCategoryNode } from '../../../web/data/masterData';
import { CategoryTree } from '../../../web/editing/CategoryTree';
import { categoryTree } from './categoryFixture';

afterEach(cleanup);

const nodes = categoryTree();

/** The tree bound to a selection the way its owners keep it; `onChange` sees every new set. */
function Owner({
  defaultExpanded,
  onChange,
  initial = [],
}: {
  defaultExpanded?: boolean;
  onChange?: (selected: Set<number>) => void;
  initial?: number[];
}) {
  const [selected, setSelected] = useState(() => new Set(initial));
  return (
    <CategoryTree
      nodes={nodes}
      selected={selected}
      defaultExpanded={defaultExpanded}
      onChange={(next) => {
        onChange?.(next);
        setSelected(next);
      }}
    />
  );
}

const box = (name: string) => screen.getByRole('checkbox', { name: new RegExp(`^${name}B`) }) as HTMLInputElement;
const visibleNames = () => screen.queryAllByRole('checkbox').map((input) => input.parentElement!.textContent);

describe('CategoryTree', () => {
  it('says so when there are no categories', () => {
    render(<CategoryTree nodes={[] as WorkCategoryNode[]} selected={new Set()} onChange={() => {}} />);
    expect(screen.getByText('工種が登録されていません。')).toBeTruthy();
  });

  it('shows every row expanded by default, in sort order, with name and code', () => {
    render(<Owner />);
    expect(visibleNames()).toEqual([
      '躯体工事B10',
      '鉄筋B10-11',
      '型枠B10-12',
      'コンクリートB10-13',
      '鉄骨B10-14',
      '仮設工事B20',
      '仕上工事B30',
      '塗装B30-31',
      '内装B30-32',
    ]);
    expect(screen.getAllByRole('button', { name: '折りたたむ' })).toHaveLength(2);
  });

  it('ticks a subtree through the box, the name or the code, with the parent shown as some', () => {
    const onChange = vi.fn();
    render(<Owner onChange={onChange} />);
    fireEvent.click(box('躯体工事'));
    expect([...onChange.mock.lastCall![0]].sort()).toEqual([10, 11, 12, 13, 14]);
    expect(box('鉄骨').checked).toBe(true);

    fireEvent.click(screen.getByText('型枠'));
    expect(box('型枠').checked).toBe(false);
    expect(box('躯体工事').checked).toBe(false);
    expect(box('躯体工事').indeterminate).toBe(true);

    fireEvent.click(screen.getByText('B10'));
    expect(box('躯体工事').checked).toBe(true);
    expect(box('躯体工事').indeterminate).toBe(false);
  });

  it('starts collapsed when asked and keeps its expansion across selection changes', () => {
    render(<Owner defaultExpanded={false} initial={[31]} />);
    expect(visibleNames()).toEqual(['躯体工事B10', '仮設工事B20', '仕上工事B30']);
    expect(box('仕上工事').indeterminate).toBe(true);

    const expand = screen.getAllByRole('button', { name: '展開' });
    expect(expand.map((button) => button.textContent)).toEqual(['▶', '▶']);
    fireEvent.click(expand[1]);
    expect(screen.getByRole('button', { name: '折りたたむ' }).textContent).toBe('▼');
    expect(visibleNames()).toContain('内装B30-32');

    fireEvent.click(box('仕上工事'));
    fireEvent.click(box('仮設工事'));
    expect(visibleNames()).toEqual(['躯体工事B10', '仮設工事B20', '仕上工事B30', '塗装B30-31', '内装B30-32']);
    expect(box('内装').checked).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: '折りたたむ' }));
    expect(visibleNames()).toHaveLength(3);
  });
});
