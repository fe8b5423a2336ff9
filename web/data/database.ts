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

async function startDatabase(): Promise<Database> {
  const db = await Database.load(DATABASE_URL);
  try {
    await db.execute(JOURNAL_PRAGMA);
  } catch {
    // WAL is a property of the file; a database that cannot switch still works.
  }
  for (const pragma of REQUIRED_PRAGMAS) await db.execute(pragma);
  await applySchema(db);
  if ((await readSeedVersion(db)) !== SEED_VERSION) await seedMasterData(db);
  await fixAsbestosReportLead(db);
  openHandle = db;
  return db;
}

/**
 * Runs the schema statements in order. A column addition is sent only when the table lacks the
 * column (so an up-to-date database sees no failing requests); should it fail all the same, it
 * may only fail because the column exists.
 */
export async function applySchema(db: Database): Promise<void> {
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
