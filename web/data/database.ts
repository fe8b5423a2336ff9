// Opens the one database of the page, brings its schema up to date, reseeds the master tables
// when the built-in seed version changed and hands out the handle to the data-access functions.
import { errorMessage } from '../host/errorMessage';
import { Database } from '../host/sql';
import { fixAsbestosReportLead } from './asbestosLeadFix';
import { addedColumnOf, isAlterStatement, JOURNAL_PRAGMA, REQUIRED_PRAGMAS, SCHEMA_STATEMENTS } from './schema';
import { readSeedVersion, SEED_VERSION, seedMasterData } from './seeding';

// Tests reach the one-off fix through the same module instance as the start.
export { fixAsbestosReportLead } from './asbestosLeadFix';

export const DATABASE_URL = 'sqlite:plinvoro.db';
export const NOT_INITIALIZED = 'Database not initialized. Call initDatabase() first.';

// Set only at the end of a successful start.
let openHandle: Database | null = null;
// Set by the first call; a rejected start stays rejected until the page is loaded anew.
let startPromise: Promise<Database> | null = null;

/** Opens and prepares the database once; every call shares the same start and its outcome. */
export function initDatabase(): Promise<Database> {
  if (openHandle) return Promise.resolve(openHandle);
  startPromise ??= startDatabase();
  return startPromise;
}

/** The open handle; fails before `initDatabase` has succeeded. */
export function getDatabase(): Database {
  if (!openHandle) throw new Error(NOT_INITIALIZED);
  return openHandle;
}

// Start-up sends its requests together where they do not depend on each other: the settings at
// once, the schema in one batch, the seed check beside the one-off fix (they touch other rows).
// The host runs one request after another, so only the round trips are saved.
async function startDatabase(): Promise<Database> {
  const db = await Database.load(DATABASE_URL);
  await Promise.all([
    // WAL is a property of the file; a database that cannot switch still works.
    db.execute(JOURNAL_PRAGMA).catch(() => undefined),
    ...REQUIRED_PRAGMAS.map((pragma) => db.execute(pragma)),
  ]);
  await applySchema(db);
  const [seedVersion] = await Promise.all([readSeedVersion(db), fixAsbestosReportLead(db)]);
  if (seedVersion !== SEED_VERSION) await seedMasterData(db);
  openHandle = db;
  return db;
}

/** True when the table's CREATE statement already lists the column (a line that starts with it). */
function createdWithColumn(table: string, column: string): boolean {
  const create = new RegExp(`^\\s*create\\s+table\\s+if\\s+not\\s+exists\\s+${table}\\s*\\(`, 'i');
  const statement = SCHEMA_STATEMENTS.find((s) => create.test(s));
  return !!statement && new RegExp(`^\\s*${column}\\s`, 'im').test(statement);
}

/**
 * Brings the schema up to date in one batch: the column additions a table lacks (its columns read
 * first, all tables at once) and every other statement in order. Should the batch fail, nothing of
 * it stays and the statements are sent one by one, where a column that exists after all is passed.
 */
export async function applySchema(db: Database): Promise<void> {
  const tables = [...new Set(SCHEMA_STATEMENTS.flatMap((s) => addedColumnOf(s)?.table ?? []))];
  const columns = new Map(
    await Promise.all(
      // The table names come from our own statement texts, never from outside.
      tables.map(async (table) => {
        const rows = await db.select<Array<{ name: string }>>(`PRAGMA table_info(${table});`);
        return [table, new Set(rows.map((row) => row.name.toLowerCase()))] as const;
      }),
    ),
  );
  const statements = SCHEMA_STATEMENTS.filter((statement) => {
    const added = addedColumnOf(statement);
    if (!added) return true;
    const existing = columns.get(added.table);
    // A table made by this batch has the columns its CREATE statement lists.
    if (!existing || existing.size === 0) return !createdWithColumn(added.table, added.column);
    return !existing.has(added.column.toLowerCase());
  });
  try {
    await db.executeBatch(statements.map((query) => ({ query })));
  } catch {
    await applySchemaOneByOne(db);
  }
}

/**
 * Runs the schema statements in order. A column addition is sent only when the table lacks the
 * column (so an up-to-date database sees no failing requests); should it fail all the same, it
 * may only fail because the column exists.
 */
async function applySchemaOneByOne(db: Database): Promise<void> {
  const columnsOf = new Map<string, Set<string>>();
  for (const statement of SCHEMA_STATEMENTS) {
    const added = addedColumnOf(statement);
    if (added) {
      let columns = columnsOf.get(added.table);
      if (!columns) {
        // The table name comes from our own statement text, never from outside.
        const rows = await db.select<Array<{ name: string }>>(`PRAGMA table_info(${added.table});`);
        columns = new Set(rows.map((row) => row.name.toLowerCase()));
        columnsOf.set(added.table, columns);
      }
      if (columns.has(added.column.toLowerCase())) continue;
      columns.add(added.column.toLowerCase());
    }
    try {
      await db.execute(statement);
    } catch (error) {
      if (isAlterStatement(statement) && isDuplicateColumnError(error)) continue;
      throw error;
    }
  }
}

function isDuplicateColumnError(error: unknown): boolean {
  return /duplicate column name/i.test(errorMessage(error));
}
