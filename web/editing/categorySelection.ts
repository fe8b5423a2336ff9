// Selection rules of the work-category tree: a tick covers a node's whole subtree, ancestors
// are never touched, and sections are made for the deepest ticked categories only.
import type { WorkCategoryNode } from '../data/masterData';

export type TickState = 'none' | 'some' | 'all';

/** For every node: its own id followed by the ids of all its descendants, depth first. */
export function subtreeTable(nodes: readonly WorkCategoryNode[]): Map<number, number[]> {
  const table = new Map<number, number[]>();
  const visit = (node: WorkCategoryNode): number[] => {
    const ids = [node.id];
    for (const child of node.children) ids.push(...visit(child));
    table.set(node.id, ids);
    return ids;
  };
  for (const root of nodes) visit(root);
  return table;
}

export function tickState(subtree: readonly number[], selected: ReadonlySet<number>): TickState {
  let count = 0;
  for (const id of subtree) if (selected.has(id)) count++;
  if (count === 0) return 'none';
  return count === subtree.length ? 'all' : 'some';
}

/** A fully ticked subtree is cleared; otherwise all of it is ticked. Returns a new set. */
export function toggleSubtree(subtree: readonly number[], selected: ReadonlySet<number>): Set<number> {
  const next = new Set(selected);
  if (subtree.every((id) => selected.has(id))) for (const id of subtree) next.delete(id);
  else for (const id of subtree) next.add(id);
  return next;
}

/** Ticked nodes with no ticked node below them, in tree order. */
export function deepestSelected(
  nodes: readonly WorkCategoryNode[],
  selected: ReadonlySet<number>,
): WorkCategoryNode[] {
  const listed: WorkCategoryNode[] = [];
  // Returns whether the node or anything below it is ticked.
  const walk = (node: WorkCategoryNode): boolean => {
    let tickedBelow = false;
    for (const child of node.children) if (walk(child)) tickedBelow = true;
    if (!selected.has(node.id)) return tickedBelow;
    // Nothing below is ticked, so nothing below was listed: pushing keeps tree order.
    if (!tickedBelow) listed.push(node);
    return true;
  };
  for (const root of nodes) walk(root);
  return listed;
}

/**
 * The tree without the categories in `present`: such a node stays only to hold children that
 * are not present, so nothing the project already has can be ticked.
 */
export function withoutCategories(nodes: readonly WorkCategoryNode[], present: ReadonlySet<number>): WorkCategoryNode[] {
  const kept: WorkCategoryNode[] = [];
  for (const node of nodes) {
    const children = withoutCategories(node.children, present);
    if (children.length > 0 || !present.has(node.id)) kept.push(children.length === node.children.length ? node : { ...node, children });
  }
  return kept;
}
