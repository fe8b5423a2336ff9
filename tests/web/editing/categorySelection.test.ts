import { describe, expect, it } from 'vitest';
import {
  deepestSelected,
  withoutCategories,
  subtreeTable,
  tickState,
  toggleSubtree,
} from '../../../web/editing/categorySelection';
import { categoryTree } from './categoryFixture';

const nodes = categoryTree();
const subtrees = subtreeTable(nodes);
const toggle = (id: number, selected: Set<number>) => toggleSubtree(subtrees.get(id)!, selected);
const stateOf = (id: number, selected: Set<number>) => tickState(subtrees.get(id)!, selected);
const deepestIds = (selected: Set<number>) => deepestSelected(nodes, selected).map((node) => node.id);

describe('category selection', () => {
  it('lists each subtree depth first, starting with the node itself', () => {
    expect(subtrees.get(10)).toEqual([10, 11, 12, 13, 14]);
    expect(subtrees.get(30)).toEqual([30, 31, 32]);
    expect(subtrees.get(20)).toEqual([20]);
    expect(subtrees.get(13)).toEqual([13]);
  });

  it('ticks a whole subtree, and clearing a child leaves the parent ticked as some', () => {
    const parentTicked = toggle(10, new Set());
    expect([...parentTicked].sort()).toEqual([10, 11, 12, 13, 14]);
    expect(stateOf(10, parentTicked)).toBe('all');
    expect(deepestIds(parentTicked)).toEqual([11, 12, 13, 14]);

    const childCleared = toggle(12, parentTicked);
    expect(childCleared.has(10)).toBe(true);
    expect(stateOf(10, childCleared)).toBe('some');
    expect(deepestIds(childCleared)).toEqual([11, 13, 14]);

    // A node in state some is completed first, then cleared as a whole.
    const completed = toggle(10, childCleared);
    expect(stateOf(10, completed)).toBe('all');
    expect(toggle(10, completed).size).toBe(0);
  });

  it.each([
    { name: 'nothing present', present: [], tree: { 10: [11, 12, 13, 14], 20: [], 30: [31, 32] } },
    { name: 'present children go, their parent stays', present: [11, 31], tree: { 10: [12, 13, 14], 20: [], 30: [32] } },
    { name: 'a present parent stays for its other children', present: [10, 12], tree: { 10: [11, 13, 14], 20: [], 30: [31, 32] } },
    { name: 'a present leaf goes', present: [20], tree: { 10: [11, 12, 13, 14], 30: [31, 32] } },
    { name: 'a present parent whose children are all present goes', present: [30, 31, 32], tree: { 10: [11, 12, 13, 14], 20: [] } },
    { name: 'a parent whose children are all present becomes a leaf', present: [31, 32], tree: { 10: [11, 12, 13, 14], 20: [], 30: [] } },
  ])('offers no present category: $name', ({ present, tree }) => {
    const offered = withoutCategories(nodes, new Set(present));
    expect(Object.fromEntries(offered.map((n) => [n.id, n.children.map((c) => c.id)]))).toEqual(tree);
  });

  it('never changes the set it was given', () => {
    const selected = new Set([11]);
    toggle(10, selected);
    toggle(11, selected);
    expect([...selected]).toEqual([11]);
  });

  it.each([
    { name: 'nothing ticked', ticked: [], states: { 10: 'none', 20: 'none', 30: 'none' }, deepest: [] },
    { name: 'a level-1 node without children lists itself', ticked: [20], states: { 20: 'all' }, deepest: [20] },
    {
      name: 'a child alone under an unticked parent',
      ticked: [32],
      states: { 30: 'some', 32: 'all', 31: 'none' },
      deepest: [32],
    },
    {
      name: 'a parent ticked without its children is listed',
      ticked: [30],
      states: { 30: 'some' },
      deepest: [30],
    },
    {
      name: 'results follow tree order, not the order of ticking',
      ticked: [32, 20, 31, 11],
      states: { 10: 'some', 30: 'some' },
      deepest: [11, 20, 31, 32],
    },
  ])('$name', ({ ticked, states, deepest }) => {
    const selected = new Set<number>(ticked);
    for (const [id, state] of Object.entries(states)) expect(stateOf(Number(id), selected)).toBe(state);
    expect(deepestIds(selected)).toEqual(deepest);
  });
});
