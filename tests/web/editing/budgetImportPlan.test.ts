import { describe, expect, it } from 'vitest';
import type { Section, WorkCategory } from '../../../web/data/types';
import type { BudgetFile, BudgetItem } from '../../../web/editing/budgetImportFile';
import { budgetTaskInput, planBudgetImport, resolveBudgetCategory } from '../../../web/editing/budgetImportPlan';
import { taskRow } from './taskFixture';
import { sectionRecord } from '../../support/sectionRecord';

const category = (id: number, name: string, level: 1 | 2, sort_order: number): WorkCategory => ({
  id, parent_id: level === 2 ? 1 : null, level, code: String(id), name, category: 'building', type_id: null, sort_order,
});

// Deliberately out of master order: the level-2 rows come first, and 22 sorts before 21.
const categories = [
  category(21, '鉄筋工事', 2, 2),
  category(22, '型枠工事', 2, 1),
  category(1, '土工事', 1, 1),
  category(2, '鉄筋', 1, 2),
  category(1019, '諸口工事', 1, 99),
];

const item = (fields: Partial<BudgetItem>): BudgetItem => ({
  categoryId: undefined, categoryName: undefined, vendor: undefined, works: [{ name: '作業', quantity: undefined, unit: undefined, cost: undefined }], ...fields,
});

const section = (id: string, category_id: number, label: string | null, sort_order: number): Section =>
  sectionRecord({ id, project_id: 'project-1', category_id, label, sort_order });

const file = (items: BudgetItem[], projectName: string | null = null): BudgetFile => ({ formatVersion: 1, projectName, items });

describe('resolveBudgetCategory', () => {
  it.each([
    ['an id that exists', { categoryId: 22, categoryName: '土工事' }, 22],
    ['the name when the id matches nothing', { categoryId: 999, categoryName: '土工事' }, 1],
    ['a trimmed exact name', { categoryName: ' 鉄筋工事 ' }, 21],
    ['the first category, in master order, whose name is a part', { categoryName: '鉄筋・型枠工事' }, 2],
    ['the first category containing the name', { categoryName: '型枠' }, 22],
    ['nothing for an unknown name', { categoryName: '解体' }, null],
    ['nothing for a blank name', { categoryName: '  ' }, null],
    ['nothing for a non-text name', { categoryName: 12 }, null],
    ['the name when the id is a text', { categoryId: '22', categoryName: '土工事' }, 1],
  ])('takes %s', (_case, fields, expected) => {
    expect(resolveBudgetCategory(item(fields), categories)?.id ?? null).toBe(expected);
  });
});

describe('budgetTaskInput', () => {
  it.each([
    [{ quantity: 0, cost: -100 }, { quantity: null, cost: null }],
    [{ quantity: 2.5, cost: 1200 }, { quantity: 2.5, cost: 1200 }],
    [{ quantity: Infinity, cost: '1200' }, { quantity: null, cost: null }],
    [{ quantity: NaN, cost: null }, { quantity: null, cost: null }],
  ])('takes only finite positive numbers: %o', (values, expected) => {
    expect(budgetTaskInput({ name: ' 掘削 ', unit: undefined, ...values }, undefined)).toMatchObject({ name: '掘削', ...expected });
  });

  it('takes the vendor trimmed as assignee and a text unit as it is', () => {
    expect(budgetTaskInput({ name: 'a', quantity: 1, unit: ' m2', cost: 1 }, ' 山田建設 ')).toMatchObject({
      assignee: '山田建設', quantity_unit: ' m2', planned_start: null, planned_end: null, duration_days: null,
    });
    expect(budgetTaskInput({ name: 'a', quantity: 1, unit: 3, cost: 1 }, '   ')).toMatchObject({ assignee: null, quantity_unit: null });
    expect(budgetTaskInput({ name: 'a', quantity: 1, unit: 3, cost: 1 }, 3)).toMatchObject({ assignee: null });
  });
});

describe('planBudgetImport', () => {
  it('labels sections, merges repeated unresolved names into one misc section and lists them twice', () => {
    const plan = planBudgetImport(
      file(
        [
          item({ categoryName: '解体', works: [{ name: 'a', quantity: 1, unit: 'm', cost: 1 }] }),
          item({ categoryName: '土工事' }),
          item({ categoryName: '鉄筋・型枠工事' }),
          item({ categoryName: '解体', works: [{ name: 'b', quantity: 1, unit: 'm', cost: 1 }] }),
          item({}),
        ],
        '元工事',
      ),
      categories,
      [section('s1', 7, null, 4)],
      [],
    );
    expect(plan.sections).toEqual([
      { ref: 'new:0', category_id: 1019, label: '解体', sort_order: 5 },
      { ref: 'new:1', category_id: 1, label: null, sort_order: 6 },
      { ref: 'new:2', category_id: 2, label: '鉄筋・型枠工事', sort_order: 7 },
      { ref: 'new:3', category_id: 1019, label: '取込工種', sort_order: 8 },
    ]);
    expect(plan.tasks.filter((t) => t.sectionRef === 'new:0').map((t) => [t.input.name, t.input.sort_order])).toEqual([
      ['a', 1],
      ['b', 2],
    ]);
    expect(plan.result).toEqual({
      sectionsCreated: 4,
      sectionsReused: 1,
      tasksCreated: 5,
      unresolvedCategories: ['解体', '解体'],
      sourceProjectName: '元工事',
    });
  });

  it('reuses the store sections of the same category and label and numbers after their tasks', () => {
    const sections = [section('s-misc', 1019, '解体', 1), section('s-earth', 1, null, 2), section('s-earth-b', 1, 'B棟', 3)];
    const tasks = [
      taskRow({ id: 't1', section_id: 's-earth' }),
      taskRow({ id: 't2', section_id: 's-earth' }),
      taskRow({ id: 't3', section_id: 's-misc' }),
    ];
    const plan = planBudgetImport(file([item({ categoryId: 1 }), item({ categoryName: '解体' })]), categories, sections, tasks);
    expect(plan.sections).toEqual([]);
    expect(plan.tasks.map((t) => [t.sectionRef, t.input.sort_order])).toEqual([
      ['s-earth', 3],
      ['s-misc', 2],
    ]);
    expect(plan.result).toMatchObject({ sectionsCreated: 0, sectionsReused: 2, tasksCreated: 2 });
  });

  it('starts section positions at 1 in an empty project', () => {
    expect(planBudgetImport(file([item({ categoryId: 22 })]), categories, [], []).sections[0].sort_order).toBe(1);
  });
});
