// Maps a checked budget file onto the project: which work category and section each budget item
// lands in, and the undated task each of its works becomes. Pure; the writes are done elsewhere.
import type { NewTaskInput } from '../data/tasks';
import type { Section, Task, WorkCategory } from '../data/types';
import { MISC_CATEGORY_ID } from '../data/seed/workCategories';
import type { BudgetFile, BudgetItem, BudgetWork } from './budgetImportFile';

export const IMPORTED_SECTION_LABEL = '取込工種';

export interface BudgetImportResult {
  sectionsCreated: number;
  sectionsReused: number;
  tasksCreated: number;
  /** Category names that matched no work category, in file order, repeats kept. */
  unresolvedCategories: string[];
  sourceProjectName: string | null;
}

/** A section the import adds; `ref` is how the planned tasks point at it. */
export interface PlannedSection {
  ref: string;
  category_id: number;
  label: string | null;
  sort_order: number;
}

/** A task to insert; `sectionRef` is an existing section id or a planned section's ref. */
export interface PlannedTask {
  sectionRef: string;
  input: Omit<NewTaskInput, 'project_id' | 'section_id'>;
}

export interface BudgetImportPlan {
  sections: PlannedSection[];
  tasks: PlannedTask[];
  result: BudgetImportResult;
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const positiveOrNull = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;

function masterOrder(categories: readonly WorkCategory[]): WorkCategory[] {
  return [...categories].sort((a, b) => a.level - b.level || a.sort_order - b.sort_order);
}

/** The item's work category: by id, else by exact name, else by the first name contained either way. */
export function resolveBudgetCategory(
  item: Pick<BudgetItem, 'categoryId' | 'categoryName'>,
  categories: readonly WorkCategory[],
): WorkCategory | null {
  if (typeof item.categoryId === 'number') {
    const byId = categories.find((c) => c.id === item.categoryId);
    if (byId) return byId;
  }
  const name = textOf(item.categoryName);
  if (name === '') return null;
  const ordered = masterOrder(categories);
  return (
    ordered.find((c) => c.name === name) ??
    ordered.find((c) => c.name !== '' && (name.includes(c.name) || c.name.includes(name))) ??
    null
  );
}

/** Category and label of the item's section, and the name to report when none matched. */
export function budgetSectionOf(
  item: Pick<BudgetItem, 'categoryId' | 'categoryName'>,
  categories: readonly WorkCategory[],
): { categoryId: number; label: string | null; unresolvedName: string | null } {
  const name = textOf(item.categoryName);
  const category = resolveBudgetCategory(item, categories);
  if (category) {
    return { categoryId: category.id, label: name !== '' && name !== category.name ? name : null, unresolvedName: null };
  }
  return {
    categoryId: MISC_CATEGORY_ID,
    label: name === '' ? IMPORTED_SECTION_LABEL : name,
    unresolvedName: name === '' ? null : name,
  };
}

export function budgetTaskInput(work: BudgetWork, vendor: unknown): PlannedTask['input'] {
  const assignee = textOf(vendor);
  return {
    name: work.name.trim(),
    planned_start: null,
    planned_end: null,
    duration_days: null,
    assignee: assignee === '' ? null : assignee,
    quantity: positiveOrNull(work.quantity),
    quantity_unit: typeof work.unit === 'string' ? work.unit : null,
    cost: positiveOrNull(work.cost),
  };
}

export function planBudgetImport(
  file: BudgetFile,
  categories: readonly WorkCategory[],
  sections: readonly Section[],
  tasks: readonly Task[],
): BudgetImportPlan {
  const result: BudgetImportResult = {
    sectionsCreated: 0,
    sectionsReused: 0,
    tasksCreated: 0,
    unresolvedCategories: [],
    sourceProjectName: file.projectName,
  };
  const taskCounts = new Map<string, number>();
  for (const task of tasks) taskCounts.set(task.section_id, (taskCounts.get(task.section_id) ?? 0) + 1);
  // Existing sections first, then those planned here, matched on category and label.
  const known: Array<{ ref: string; categoryId: number; label: string | null }> = sections.map((s) => ({
    ref: s.id,
    categoryId: s.category_id,
    label: s.label ?? null,
  }));
  let nextSortOrder = sections.reduce((max, s) => Math.max(max, s.sort_order), 0) + 1;
  const plannedSections: PlannedSection[] = [];
  const plannedTasks: PlannedTask[] = [];

  for (const item of file.items) {
    const { categoryId, label, unresolvedName } = budgetSectionOf(item, categories);
    if (unresolvedName !== null) result.unresolvedCategories.push(unresolvedName);
    let ref = known.find((k) => k.categoryId === categoryId && k.label === label)?.ref;
    if (ref !== undefined) {
      result.sectionsReused += 1;
    } else {
      ref = `new:${plannedSections.length}`;
      plannedSections.push({ ref, category_id: categoryId, label, sort_order: nextSortOrder });
      known.push({ ref, categoryId, label });
      nextSortOrder += 1;
      result.sectionsCreated += 1;
    }
    for (const work of item.works) {
      const order = (taskCounts.get(ref) ?? 0) + 1;
      taskCounts.set(ref, order);
      plannedTasks.push({ sectionRef: ref, input: { ...budgetTaskInput(work, item.vendor), sort_order: order } });
      result.tasksCreated += 1;
    }
  }
  return { sections: plannedSections, tasks: plannedTasks, result };
}
