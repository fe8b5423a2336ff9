// What the task editor offers from the master lists: the rates for the task's section and
// name, and the inspection-master row of an application.
import type { Inspection, ProductivityRate, WorkCategory } from '../data/types';
import { matchesRateFilter, searchRates } from '../schedule/rateSearch';

/** The category and all its descendants. */
export function categoryFamily(categoryId: number | null, categories: readonly WorkCategory[]): Set<number> {
  const family = new Set<number>();
  if (categoryId === null) return family;
  family.add(categoryId);
  let grew = true;
  while (grew) {
    grew = false;
    for (const c of categories) {
      if (c.parent_id !== null && family.has(c.parent_id) && !family.has(c.id)) {
        family.add(c.id);
        grew = true;
      }
    }
  }
  return family;
}

export interface RateOfferInput {
  rates: readonly ProductivityRate[];
  categories: readonly WorkCategory[];
  family: ReadonlySet<number>;
  /** The name input, else the task's stored name. */
  name: string;
  showAll: boolean;
  filter: string;
  /** The chosen rate: kept first when the list would lack it. */
  chosenId: number | null;
}

export function categoryNameOf(categories: readonly WorkCategory[], id: number): string {
  return categories.find((c) => c.id === id)?.name ?? `#${id}`;
}

/** Rates offered, the category family first, then by id. */
export function rateOffers(input: RateOfferInput): ProductivityRate[] {
  const { rates, categories, family, showAll, chosenId } = input;
  const names = new Map(categories.map((c) => [c.id, c.name]));
  const nameOf = (rate: ProductivityRate) => names.get(rate.category_id) ?? `#${rate.category_id}`;
  let offered: ProductivityRate[];
  if (showAll) offered = [...rates];
  else {
    const found = new Set(
      input.name.trim() === '' ? [] : searchRates(input.name, rates, categories, Number.MAX_SAFE_INTEGER).map((hit) => hit.rate.id),
    );
    offered = rates.filter((r) => family.has(r.category_id) || found.has(r.id));
  }
  const filter = input.filter.trim();
  if (filter !== '') offered = offered.filter((r) => matchesRateFilter(filter, r, nameOf(r)));
  offered.sort((a, b) => Number(family.has(b.category_id)) - Number(family.has(a.category_id)) || a.id - b.id);
  if (chosenId !== null && !offered.some((r) => r.id === chosenId)) {
    const chosen = rates.find((r) => r.id === chosenId);
    if (chosen) offered.unshift(chosen);
  }
  return offered;
}

export function rateOptionLabel(rate: ProductivityRate, categories: readonly WorkCategory[]): string {
  const equipment = rate.equipment ? ` / ${rate.equipment}` : '';
  return `[${categoryNameOf(categories, rate.category_id)}] ${rate.condition || '標準'} — ${rate.rate} ${rate.unit}${equipment}`;
}

/** The master row of an application: its exact name, else the first whose name contains the text or is contained in it. */
export function matchInspection(inspections: readonly Inspection[], requiredApplication: string | null, nameInput: string): Inspection | null {
  const text = (requiredApplication || nameInput).trim();
  if (text === '') return null;
  return (
    inspections.find((i) => i.name === text) ??
    inspections.find((i) => i.name.includes(text) || text.includes(i.name)) ??
    null
  );
}

/** The documents of a master row; anything but a JSON list of texts reads as none. */
export function requiredDocs(inspection: Pick<Inspection, 'required_docs'>): string[] {
  if (!inspection.required_docs) return [];
  try {
    const value: unknown = JSON.parse(inspection.required_docs);
    return Array.isArray(value) ? value.filter((d): d is string => typeof d === 'string') : [];
  } catch {
    return [];
  }
}
