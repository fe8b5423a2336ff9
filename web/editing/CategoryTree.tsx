// Tri-state tick tree of the work categories. The caller owns the selection; the tree keeps
// only which nodes are expanded.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { WorkCategoryNode } from '../data/masterData';
import { subtreeTable, tickState, toggleSubtree, type TickState } from './categorySelection';

export interface CategoryTreeProps {
  nodes: readonly WorkCategoryNode[];
  selected: ReadonlySet<number>;
  onChange: (selected: Set<number>) => void;
  /** Start with every node that has children expanded (default) or all collapsed. */
  defaultExpanded?: boolean;
}

export function CategoryTree({ nodes, selected, onChange, defaultExpanded = true }: CategoryTreeProps) {
  const subtrees = useMemo(() => subtreeTable(nodes), [nodes]);
  // Nodes whose expansion differs from the default; nodes that arrive later start at the default.
  const [flipped, setFlipped] = useState<ReadonlySet<number>>(() => new Set());

  if (nodes.length === 0) {
    return <p className="py-4 text-center text-sm text-slate-400">工種が登録されていません。</p>;
  }

  const isExpanded = (node: WorkCategoryNode) =>
    node.children.length > 0 && defaultExpanded !== flipped.has(node.id);

  const toggleExpanded = (id: number) =>
    setFlipped((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const renderRows = (list: readonly WorkCategoryNode[], depth: number) => (
    <ul className="m-0 list-none p-0">
      {list.map((node) => {
        const subtree = subtrees.get(node.id) ?? [node.id];
        const expanded = isExpanded(node);
        return (
          <li key={node.id}>
            <CategoryRow
              node={node}
              depth={depth}
              expanded={expanded}
              state={tickState(subtree, selected)}
              onToggleExpanded={() => toggleExpanded(node.id)}
              onToggleTick={() => onChange(toggleSubtree(subtree, selected))}
            />
            {expanded && renderRows(node.children, depth + 1)}
          </li>
        );
      })}
    </ul>
  );

  return <div className="select-none">{renderRows(nodes, 0)}</div>;
}

interface CategoryRowProps {
  node: WorkCategoryNode;
  depth: number;
  expanded: boolean;
  state: TickState;
  onToggleExpanded: () => void;
  onToggleTick: () => void;
}

function CategoryRow({ node, depth, expanded, state, onToggleExpanded, onToggleTick }: CategoryRowProps) {
  const checkbox = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    if (checkbox.current) checkbox.current.indeterminate = state === 'some';
  }, [state]);

  return (
    <div
      className="flex items-center gap-1 rounded py-0.5 pr-2 hover:bg-slate-50 dark:hover:bg-slate-700/50"
      style={{ paddingLeft: depth * 20 + 8 }}
    >
      {node.children.length > 0 ? (
        <button
          type="button"
          aria-label={expanded ? '折りたたむ' : '展開'}
          aria-expanded={expanded}
          onClick={onToggleExpanded}
          className="flex h-5 w-5 shrink-0 items-center justify-center rounded text-[10px] text-slate-500 hover:bg-slate-200 dark:text-slate-400 dark:hover:bg-slate-600"
        >
          {expanded ? '▼' : '▶'}
        </button>
      ) : (
        <span className="h-5 w-5 shrink-0" aria-hidden="true" />
      )}
      {/* The label makes the name and the code tick the box too. */}
      <label className="flex min-w-0 flex-1 cursor-pointer items-center gap-2">
        <input
          ref={checkbox}
          type="checkbox"
          checked={state === 'all'}
          onChange={onToggleTick}
          className="shrink-0"
        />
        <span className={`text-sm ${node.level === 1 ? 'font-semibold' : ''}`}>{node.name}</span>
        <span className="text-xs text-slate-400 tabular-nums dark:text-slate-500">{node.code}</span>
      </label>
    </div>
  );
}
