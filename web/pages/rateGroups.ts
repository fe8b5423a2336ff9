// The rate master's filters and its grouping into parent sections and category cards. Pure.
import type { ProductivityRate, WorkCategory } from '../data/types';
import type { FieldFilter } from './referenceRows';

export interface RateFilters {
  search: string;
  field: FieldFilter;
}

export interface RateCategoryGroup {
  category: WorkCategory;
  rates: ProductivityRate[];
}

export interface RateParentGroup {
  /** The parent category that represents the group (its id names the section). */
  parent: WorkCategory;
  count: number;
  categories: RateCategoryGroup[];
}

export type CategoryIndex = ReadonlyMap<number, WorkCategory>;

export function indexCategories(categories: readonly WorkCategory[]): CategoryIndex {
  return new Map(categories.map((category) => [category.id, category]));
}

export function rateShown(rate: ProductivityRate, categories: CategoryIndex, filters: RateFilters): boolean {
  const category = categories.get(rate.category_id);
  if (filters.field !== 'all' && category && category.category !== filters.field && category.category !== 'both') {
    return false;
  }
  const needle = filters.search.trim().toLowerCase();
  if (needle === '') return true;
  const haystack = [category?.name ?? '', rate.condition ?? '', rate.unit ?? '', rate.equipment ?? '', rate.source ?? '']
    .join(' ')
    .toLowerCase();
  return haystack.includes(needle);
}

/** The rates that pass the filters, those of unknown categories included. */
export function filterRates(
  rates: readonly ProductivityRate[],
  categories: CategoryIndex,
  filters: RateFilters,
): ProductivityRate[] {
  return rates.filter((rate) => rateShown(rate, categories, filters));
}

const bySortOrder = (a: WorkCategory, b: WorkCategory) => a.sort_order - b.sort_order || a.id - b.id;

/**
 * Sections of parent categories (a category without parent stands for itself) holding one group
 * per category. Parents are merged by name; the one first by sort_order represents them. Rates
 * of unknown categories are left out; rates keep their order inside a category.
 */
export function groupRates(rates: readonly ProductivityRate[], categories: CategoryIndex): RateParentGroup[] {
  const byCategory = new Map<number, RateCategoryGroup>();
  for (const rate of rates) {
    const category = categories.get(rate.category_id);
    if (!category) continue;
    const group = byCategory.get(category.id);
    if (group) group.rates.push(rate);
    else byCategory.set(category.id, { category, rates: [rate] });
  }

  const byParentName = new Map<string, RateParentGroup>();
  for (const group of byCategory.values()) {
    const { category } = group;
    const parent = (category.parent_id === null ? undefined : categories.get(category.parent_id)) ?? category;
    const section = byParentName.get(parent.name);
    if (!section) {
      byParentName.set(parent.name, { parent, count: group.rates.length, categories: [group] });
      continue;
    }
    if (bySortOrder(parent, section.parent) < 0) section.parent = parent;
    section.count += group.rates.length;
    section.categories.push(group);
  }

  const sections = [...byParentName.values()].sort((a, b) => bySortOrder(a.parent, b.parent));
  for (const section of sections) section.categories.sort((a, b) => bySortOrder(a.category, b.category));
  return sections;
}
