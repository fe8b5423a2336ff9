// The rate editor's form: filling it from a row or an initial value, reading it back into a
// save request, and the category choices. Pure.
import type { ProductivityRateInput } from '../data/productivityRates';
import type { ProductivityRate, WorkCategory } from '../data/types';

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

const orNull = (value: string) => {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
};

function readRate(value: string): number {
  const trimmed = value.trim();
  return trimmed === '' ? Number.NaN : Number(trimmed);
}

function readCrewSize(value: string): number | null {
  const trimmed = value.trim();
  if (trimmed === '') return null;
  const whole = Math.trunc(Number(trimmed));
  return Number.isFinite(whole) ? whole : null;
}

/** What saving the form does: nothing without a category, a warning, or the save request. */
export function readRateForm(form: RateForm | null): RateFormReading {
  if (!form || form.category_id === null) return { kind: 'incomplete' };
  const rate = readRate(form.rate);
  if (!Number.isFinite(rate) || rate <= 0) return { kind: 'warning', message: RATE_WARNING };
  const unit = form.unit.trim();
  if (unit === '') return { kind: 'warning', message: UNIT_WARNING };
  return {
    kind: 'save',
    input: {
      ...(form.id !== undefined ? { id: form.id } : {}),
      category_id: form.category_id,
      condition: orNull(form.condition),
      rate,
      unit,
      crew_size: readCrewSize(form.crew_size),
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
 * Categories of level 2 or deeper by sort_order, labelled "parent / name". A category the form
 * already holds is offered too, so that an unusual stored choice is shown rather than hidden.
 */
export function categoryChoices(categories: readonly WorkCategory[], current: number | null = null): CategoryChoice[] {
  const byId = new Map(categories.map((category) => [category.id, category]));
  const label = (category: WorkCategory) => {
    const parent = category.parent_id === null ? undefined : byId.get(category.parent_id);
    return parent ? `${parent.name} / ${category.name}` : category.name;
  };
  const offered = categories
    .filter((category) => category.level >= 2 || category.id === current)
    .sort((a, b) => a.sort_order - b.sort_order);
  return offered.map((category) => ({ id: category.id, label: label(category) }));
}
