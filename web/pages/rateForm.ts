// The rate editor's form: filling it from a row or an initial value, reading it back into a
// save request, and the category choices. Pure.
import type { ProductivityRateInput } from '../data/productivityRates';
import type { ProductivityRate, WorkCategory } from '../data/types';
import { dateEntryProblem } from '../rules';

/** Every field as entered; id is missing for a new rate. */
export interface RateForm {
  id?: number;
  category_id: number | null;
  condition: string;
  rate: string;
  unit: string;
  crew_size: string;
  equipment: string;
  source: string;
  effective_date: string;
}

export function emptyRateForm(categoryId: number | null = null): RateForm {
  return {
    category_id: categoryId,
    condition: '',
    rate: '',
    unit: '',
    crew_size: '',
    equipment: '',
    source: '',
    effective_date: '',
  };
}

const text = (value: string | number | null | undefined) => (value === null || value === undefined ? '' : String(value));

/** The form of a stored rate; `id` overrides the rate's own (loading an initial value keeps the row's id). */
export function formFromRate(rate: ProductivityRate, id: number = rate.id): RateForm {
  return {
    id,
    category_id: rate.category_id,
    condition: text(rate.condition),
    rate: text(rate.rate),
    unit: text(rate.unit),
    crew_size: text(rate.crew_size),
    equipment: text(rate.equipment),
    source: text(rate.source),
    effective_date: text(rate.effective_date),
  };
}

/** "保存" stays disabled until these are filled (a unit of blanks is refused on saving). */
export function formComplete(form: RateForm): boolean {
  return form.category_id !== null && form.rate !== '' && form.unit !== '';
}

export type RateFormReading =
  | { kind: 'incomplete' }
  | { kind: 'warning'; message: string }
  | { kind: 'save'; input: ProductivityRateInput };

export const RATE_WARNING = '歩掛（rate）は正の数値を入力してください。';
export const UNIT_WARNING = '単位は必須です（例: ㎡/日, m³/日）。';
export const CREW_WARNING = '標準人工（人）は0以上の数値を入力してください。';

const orNull = (value: string) => {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
};

function readRate(value: string): number {
  const trimmed = value.trim();
  return trimmed === '' ? Number.NaN : Number(trimmed);
}

/** The crew size as its integer part; null when empty, undefined when it cannot stand. */
function readCrewSize(value: string): number | null | undefined {
  const trimmed = value.trim();
  if (trimmed === '') return null;
  const number = Number(trimmed);
  // A negative crew would later give negative persons per day.
  if (!Number.isFinite(number) || number < 0) return undefined;
  return Math.trunc(number);
}

/** What saving the form does: nothing without a category, a warning, or the save request. */
export function readRateForm(form: RateForm | null): RateFormReading {
  if (!form || form.category_id === null) return { kind: 'incomplete' };
  const rate = readRate(form.rate);
  if (!Number.isFinite(rate) || rate <= 0) return { kind: 'warning', message: RATE_WARNING };
  const unit = form.unit.trim();
  if (unit === '') return { kind: 'warning', message: UNIT_WARNING };
  const crewSize = readCrewSize(form.crew_size);
  if (crewSize === undefined) return { kind: 'warning', message: CREW_WARNING };
  const dateProblem = dateEntryProblem('適用開始日', form.effective_date);
  if (dateProblem !== null) return { kind: 'warning', message: dateProblem };
  return {
    kind: 'save',
    input: {
      ...(form.id !== undefined ? { id: form.id } : {}),
      category_id: form.category_id,
      condition: orNull(form.condition),
      rate,
      unit,
      crew_size: crewSize,
      equipment: orNull(form.equipment),
      source: orNull(form.source),
      effective_date: form.effective_date === '' ? null : form.effective_date,
    },
  };
}

export interface CategoryChoice {
  id: number;
  label: string;
}

/**
 * Categories of level 2 or deeper in tree order (each child under its parent, siblings by
 * sort_order), labelled "parent / name". A category the form already holds is offered too, so
 * that an unusual stored choice is shown rather than hidden.
 */
export function categoryChoices(categories: readonly WorkCategory[], current: number | null = null): CategoryChoice[] {
  const byId = new Map(categories.map((category) => [category.id, category]));
  const label = (category: WorkCategory) => {
    const parent = category.parent_id === null ? undefined : byId.get(category.parent_id);
    return parent ? `${parent.name} / ${category.name}` : category.name;
  };
  const children = new Map<number | null, WorkCategory[]>();
  for (const category of categories) {
    // A category whose parent is missing stands at the top.
    const parentId = category.parent_id !== null && byId.has(category.parent_id) ? category.parent_id : null;
    children.set(parentId, [...(children.get(parentId) ?? []), category]);
  }
  const ordered: WorkCategory[] = [];
  const visit = (parentId: number | null) => {
    const siblings = [...(children.get(parentId) ?? [])].sort((a, b) => a.sort_order - b.sort_order || a.id - b.id);
    for (const category of siblings) {
      ordered.push(category);
      visit(category.id);
    }
  };
  visit(null);
  return ordered
    .filter((category) => category.level >= 2 || category.id === current)
    .map((category) => ({ id: category.id, label: label(category) }));
}
