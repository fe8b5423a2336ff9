// Writes the built-in master data. Every row is upserted by its key and nothing is deleted, so
// rows of older seed versions remain; productivity rates, which users edit, are only added.
// The whole seed and the seed version go to the host as one batch: one transaction, so an
// interrupted first start leaves neither half-filled tables nor a stored version.
import type { BatchStatement } from '../host/sql';
import { seedConstructionTypes } from './seed/constructionTypes';
import { seedHolidays } from './seed/holidays';
import { seedInspections } from './seed/inspections';
import { LEGACY_RATE_DATE, legacyRateSources } from './seed/legacyRateSources';
import { dataSources, LAW_AS_OF } from './seed/notices';
import { seedProcedureTemplates } from './seed/procedureTemplates';
import { seedProductivityRates } from './seed/productivityRates';
import { seedWorkCategories } from './seed/workCategories';

/** Version of the built-in master data; a database holding another one is reseeded. */
export const SEED_VERSION = '14';

/** Step orders at or above this belong to template rows that the built-in list moved aside. */
export const RAISED_STEP_ORDER = 1000000;

/** The _meta key under which the seed version is stored. */
export const SEED_VERSION_KEY = 'seed_version';

/** Every master table's rows and then the seed version: sent in one batch, one transaction. */
export function seedMasterStatements(): BatchStatement[] {
  return [...seedStatements(), seedVersionStatement()];
}

export function seedVersionStatement(): BatchStatement {
  return {
    query: 'INSERT INTO _meta (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;',
    values: [SEED_VERSION_KEY, SEED_VERSION],
  };
}

/** Rows per upsert statement: fewer statements and a far smaller batch than one row each. */
const ROWS_PER_STATEMENT = 50;

/**
 * INSERT of `rowCount` rows of the given columns that overwrites every column but the key on a
 * conflict. Plain "?" parameters: the engine looks a numbered one up by name, which over hundreds
 * of them in one statement costs more than the rows themselves.
 */
function upsert(table: string, columns: readonly string[], key: string, rowCount: number): string {
  const row = `(${columns.map(() => '?').join(', ')})`;
  const rows = Array.from({ length: rowCount }, () => row);
  const updates = columns
    .filter((c) => c !== key)
    .map((c) => `${c} = excluded.${c}`)
    .join(', ');
  return `INSERT INTO ${table} (${columns.join(', ')}) VALUES ${rows.join(', ')} ON CONFLICT(${key}) DO UPDATE SET ${updates};`;
}

/** The rows as upserts, in their order, several rows a statement. */
function rowsOf<T>(table: string, columns: readonly (keyof T & string)[], key: keyof T & string, rows: readonly T[]): BatchStatement[] {
  const out: BatchStatement[] = [];
  for (let i = 0; i < rows.length; i += ROWS_PER_STATEMENT) {
    const chunk = rows.slice(i, i + ROWS_PER_STATEMENT);
    out.push({ query: upsert(table, columns, key, chunk.length), values: chunk.flatMap((row) => columns.map((c) => row[c] ?? null)) });
  }
  return out;
}

const TRADE_COLUMNS = ['id', 'code', 'name', 'category', 'license_req', 'sort_order'] as const;
const CATEGORY_COLUMNS = ['id', 'parent_id', 'level', 'code', 'name', 'category', 'type_id', 'sort_order'] as const;
const INSPECTION_COLUMNS = [
  'id', 'name', 'type', 'authority', 'timing', 'required_docs', 'lead_days', 'category', 'description',
] as const;
const RATE_COLUMNS = [
  'id', 'category_id', 'condition', 'rate', 'unit', 'crew_size', 'equipment', 'source', 'effective_date',
] as const;
const TEMPLATE_COLUMNS = [
  'id', 'category_id', 'step_order', 'step_name', 'step_type', 'description', 'duration_days', 'productivity',
  'productivity_unit', 'required_inspection', 'required_application', 'predecessor_step', 'min_interval_days',
  'notes', 'weather_sensitive', 'season_restriction', 'scope',
] as const;
const HOLIDAY_COLUMNS = ['date', 'name', 'year'] as const;

/** The seven seeding steps as statements, in order. */
export function seedStatements(): BatchStatement[] {
  return [
    ...rowsOf('m_construction_types', TRADE_COLUMNS, 'id', seedConstructionTypes),
    ...rowsOf('m_work_categories', CATEGORY_COLUMNS, 'id', parentsFirst()),
    ...rowsOf('m_inspections', INSPECTION_COLUMNS, 'id', seedInspections),
    ...rateStatements(),
    ...templateStatements(),
    ...rowsOf('holidays', HOLIDAY_COLUMNS, 'date', seedHolidays),
    ...provenanceStatements(),
  ];
}

function parentsFirst() {
  return [...seedWorkCategories].sort((a, b) => a.level - b.level || a.id - b.id);
}

/** Rates are only added: a row the user kept (changed or not) stays as it is. */
function rateInsert(rowCount: number): string {
  const row = `(${RATE_COLUMNS.map(() => '?').join(', ')})`;
  return `INSERT OR IGNORE INTO m_productivity_rates (${RATE_COLUMNS.join(', ')}) VALUES ${Array(rowCount).fill(row).join(', ')};`;
}

// Moves a rate from a legacy source to the current one, only while the user has left it as built.
const RATE_REATTRIBUTE = `UPDATE m_productivity_rates SET source = $1, effective_date = $2
WHERE id = $3 AND source = $4 AND effective_date = $5 AND rate = $6 AND unit = $7 AND category_id = $8
AND IFNULL(crew_size, -1) = $9 AND IFNULL(equipment, '') = $10 AND IFNULL(condition, '') = $11;`;

function rateStatements(): BatchStatement[] {
  const out: BatchStatement[] = [];
  for (let i = 0; i < seedProductivityRates.length; i += ROWS_PER_STATEMENT) {
    const chunk = seedProductivityRates.slice(i, i + ROWS_PER_STATEMENT);
    out.push({ query: rateInsert(chunk.length), values: chunk.flatMap((r) => RATE_COLUMNS.map((c) => r[c] ?? null)) });
  }
  // Each touches only its own row, so they may follow all the inserts.
  for (const r of seedProductivityRates) {
    const legacy = legacyRateSources.get(r.id);
    if (legacy === undefined) continue;
    out.push({
      query: RATE_REATTRIBUTE,
      values: [
        r.source, r.effective_date, r.id, legacy, LEGACY_RATE_DATE, r.rate, r.unit, r.category_id,
        r.crew_size ?? -1, r.equipment ?? '', r.condition ?? '',
      ],
    });
  }
  return out;
}

/** Category ids of the built-in templates as an IN list; only integers ever reach the text. */
export function templateCategoryList(): string {
  const ids = [...new Set(seedProcedureTemplates.map((t) => t.category_id))];
  for (const id of ids) {
    if (!Number.isSafeInteger(id)) throw new Error(`Template category id is not an integer: ${String(id)}`);
  }
  return ids.join(', ');
}

function templateStatements(): BatchStatement[] {
  // Existing steps of these categories move to 1000000 + id, out of the way of the built-in step
  // numbers under UNIQUE(category_id, step_order). The id keeps every raised row unique, also
  // against rows raised by an earlier reseed; obsolete rows stay raised and sort last.
  const raise: BatchStatement = {
    query: `UPDATE m_procedure_templates SET step_order = ${RAISED_STEP_ORDER} + id WHERE step_order < ${RAISED_STEP_ORDER} AND category_id IN (${templateCategoryList()});`,
    values: [],
  };
  const sorted = [...seedProcedureTemplates].sort((a, b) => a.category_id - b.category_id || a.step_order - b.step_order);
  return [raise, ...rowsOf('m_procedure_templates', TEMPLATE_COLUMNS, 'id', sorted)];
}

function provenanceStatements(): BatchStatement[] {
  const query = 'INSERT INTO _meta (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;';
  return [
    { query, values: ['sources', dataSources.map((s) => s.key).join(' / ')] },
    { query, values: ['law_as_of', LAW_AS_OF] },
  ];
}
