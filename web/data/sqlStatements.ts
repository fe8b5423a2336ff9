// Building blocks of the data-access functions: one parameterised statement as a value, the
// whitelist filter of update patches, and the batch runner through which every multi-row
// write of one user action goes (all or nothing, one round trip).
import { getDatabase } from './database';

/** One SQL statement with its positional values $1..$n. */
export interface SqlStatement {
  query: string;
  values: unknown[];
}

export function sql(query: string, ...values: unknown[]): SqlStatement {
  return { query, values };
}

/**
 * Keeps the keys of `patch` that the whitelist names, in the patch's own key order. Only own
 * properties count, so nothing inherited (a "__proto__" key included) can name a column.
 */
export function whitelistedEntries(
  patch: object,
  whitelist: ReadonlySet<string>,
): Array<[string, unknown]> {
  return Object.keys(patch)
    .filter((key) => whitelist.has(key))
    .map((key) => [key, (patch as Record<string, unknown>)[key]]);
}

/**
 * "UPDATE <table> SET a = $1, b = $2[, updated_at = $k] WHERE id = $n" for the whitelisted
 * entries, or null when none remains (then nothing is written). Column names come only
 * from the whitelist, never from the caller.
 */
export function updateByIdStatement(
  table: string,
  id: string,
  entries: Array<[string, unknown]>,
  updatedAt: string | null,
): SqlStatement | null {
  if (entries.length === 0) return null;
  const values: unknown[] = [];
  const assignments = entries.map(([column, value]) => {
    values.push(value);
    return `${column} = $${values.length}`;
  });
  if (updatedAt !== null) {
    values.push(updatedAt);
    assignments.push(`updated_at = $${values.length}`);
  }
  values.push(id);
  return { query: `UPDATE ${table} SET ${assignments.join(', ')} WHERE id = $${values.length};`, values };
}

/** Runs the statements as one transaction; nothing is sent for an empty list. */
export async function runBatch(statements: SqlStatement[]): Promise<void> {
  if (statements.length === 0) return;
  if (statements.length === 1) {
    await getDatabase().execute(statements[0].query, statements[0].values);
    return;
  }
  await getDatabase().executeBatch(statements);
}

/** Runs the statements as one transaction and answers how many rows each changed. */
export async function runBatchCounting(statements: SqlStatement[]): Promise<number[]> {
  if (statements.length === 0) return [];
  const results = await getDatabase().executeBatch(statements);
  return results.map((result) => result.rowsAffected);
}

/** 1 for a truthy value, else 0: how the page stores booleans. */
export function flag(value: unknown): 0 | 1 {
  return value ? 1 : 0;
}

/** "$1, $2, …, $n" for an IN list. */
export function placeholders(count: number, first = 1): string {
  return Array.from({ length: count }, (_, i) => `$${first + i}`).join(', ');
}

/** Rows of a SELECT, each an object keyed by column name. */
export async function selectRows<T>(query: string, values: unknown[] = []): Promise<T[]> {
  return getDatabase().select<T[]>(query, values);
}
