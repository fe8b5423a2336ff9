// The reference list of applications and inspections: rows built from the procedure steps and
// the inspections master, the page's filters and the grouping by category. Pure.
import type { Inspection, ProcedureTemplate, WorkCategory, WorkField } from '../data/types';

export type ReferenceKind = 'application' | 'inspection';

/** One requirement of a procedure step, or a master item that no step requires. */
export interface ReferenceRow {
  /** -1 for a master item used by no step. */
  sourceCategoryId: number;
  sourceCategoryName: string;
  parentCategoryName: string | null;
  stepName: string;
  stepType: ReferenceKind;
  /** "before_start", "during" or "after_completion" as stored; other stored values pass through. */
  timing: string;
  leadDays: number;
  authority: string | null;
  description: string | null;
  docs: string[];
  inspectionMasterName: string;
}

export const UNUSED_MASTER_CATEGORY = '—（工種横断）';

export type TimingFilter = 'all' | 'before_start' | 'during' | 'after_completion';
export type FieldFilter = 'all' | Exclude<WorkField, 'both'>;

export interface ReferenceFilters {
  search: string;
  timing: TimingFilter;
  field: FieldFilter;
  includeInspections: boolean;
}

export interface ReferenceGroup {
  name: string;
  rows: ReferenceRow[];
}

/** The document names of a required_docs value; anything but a JSON list of texts gives none. */
export function parseRequiredDocs(value: string | null | undefined): string[] {
  if (!value) return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed.filter((entry): entry is string => typeof entry === 'string') : [];
  } catch {
    return [];
  }
}

/** Master items by name; a later item of the same name replaces an earlier one. */
export function inspectionsByName(inspections: readonly Inspection[]): Map<string, Inspection> {
  return new Map(inspections.map((item) => [item.name, item]));
}

const kindOfMaster = (item: Inspection): ReferenceKind => (item.type === 'application' ? 'application' : 'inspection');

/** Rows in build order: per step its application, then its inspection; then unused master items. */
export function buildReferenceRows(
  categories: readonly WorkCategory[],
  steps: readonly ProcedureTemplate[],
  inspections: readonly Inspection[],
): ReferenceRow[] {
  const categoryById = new Map(categories.map((category) => [category.id, category]));
  const masterByName = inspectionsByName(inspections);
  const rows: ReferenceRow[] = [];

  for (const step of steps) {
    const category = categoryById.get(step.category_id);
    if (!category) continue;
    const parent = category.parent_id === null ? undefined : categoryById.get(category.parent_id);
    const requirement = (name: string, stepType: ReferenceKind, fallbackLeadDays: number): ReferenceRow => {
      const master = masterByName.get(name);
      return {
        sourceCategoryId: category.id,
        sourceCategoryName: category.name,
        parentCategoryName: parent?.name ?? null,
        stepName: step.step_name,
        stepType,
        timing: master?.timing ?? 'during',
        leadDays: master ? master.lead_days : fallbackLeadDays,
        authority: master?.authority ?? null,
        description: master?.description ?? step.description,
        docs: parseRequiredDocs(master?.required_docs),
        inspectionMasterName: master?.name ?? name,
      };
    };
    if (step.required_application) rows.push(requirement(step.required_application, 'application', step.min_interval_days));
    if (step.required_inspection) rows.push(requirement(step.required_inspection, 'inspection', 0));
  }

  for (const item of inspections) {
    const kind = kindOfMaster(item);
    if (rows.some((row) => row.inspectionMasterName === item.name && row.stepType === kind)) continue;
    rows.push({
      sourceCategoryId: -1,
      sourceCategoryName: UNUSED_MASTER_CATEGORY,
      parentCategoryName: null,
      stepName: item.name,
      stepType: kind,
      timing: item.timing,
      leadDays: item.lead_days,
      authority: item.authority,
      description: item.description,
      docs: parseRequiredDocs(item.required_docs),
      inspectionMasterName: item.name,
    });
  }
  return rows;
}

const OTHER_FIELD: Record<FieldFilter, WorkField | null> = { all: null, building: 'civil', civil: 'building' };

export function referenceRowShown(
  row: ReferenceRow,
  filters: ReferenceFilters,
  masterByName: ReadonlyMap<string, Inspection>,
): boolean {
  if (!filters.includeInspections && row.stepType !== 'application') return false;
  if (filters.timing !== 'all' && row.timing !== filters.timing) return false;
  const hidden = OTHER_FIELD[filters.field];
  if (hidden !== null && masterByName.get(row.inspectionMasterName)?.category === hidden) return false;
  const needle = filters.search.trim().toLowerCase();
  if (needle === '') return true;
  const haystack = [row.stepName, row.sourceCategoryName, row.parentCategoryName ?? '', row.authority ?? '']
    .join(' ')
    .toLowerCase();
  return haystack.includes(needle);
}

export function filterReferenceRows(
  rows: readonly ReferenceRow[],
  filters: ReferenceFilters,
  masterByName: ReadonlyMap<string, Inspection>,
): ReferenceRow[] {
  return rows.filter((row) => referenceRowShown(row, filters, masterByName));
}

const japaneseOrder = new Intl.Collator('ja');

/** Groups by parent category (else the category), sorted by name; rows keep their order. */
export function groupReferenceRows(rows: readonly ReferenceRow[]): ReferenceGroup[] {
  const groups = new Map<string, ReferenceRow[]>();
  for (const row of rows) {
    const name = row.parentCategoryName ?? row.sourceCategoryName;
    const list = groups.get(name);
    if (list) list.push(row);
    else groups.set(name, [row]);
  }
  return [...groups]
    .map(([name, list]) => ({ name, rows: list }))
    .sort((a, b) => japaneseOrder.compare(a.name, b.name));
}
