// Opens the one database of the page, brings its schema up to date, reseeds the master tables
// when the built-in seed version changed and hands out the handle to the data-access functions.
import { Database, type BatchStatement } from '../host/sql';
import { ASBESTOS_FIX_KEY, asbestosFixStatements } from './asbestosLeadFix';
import { nowIso } from './ids';
import { ALTERED_TABLES, JOURNAL_PRAGMA, REQUIRED_PRAGMAS, schemaStatementsFor } from './schema';
import { SEED_VERSION, SEED_VERSION_KEY, seedMasterStatements } from './seeding';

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

/**
 * Few round trips: the connection's settings and the column lists the migrations need go out
 * together, then the stored markers, then one batch with the schema, the seed when its version
 * changed and the one-off fix when it has not run. The batch is one transaction: a start that
 * fails leaves the file as it was.
 */
async function startDatabase(): Promise<Database> {
  const db = await Database.load(DATABASE_URL);
  const settingsAndColumns = Promise.all([
    // WAL is a property of the file; a database that cannot switch still works.
    db.execute(JOURNAL_PRAGMA).catch(() => undefined),
    // Each on its own request: inside a batch's transaction they would not take effect.
    Promise.all(REQUIRED_PRAGMAS.map((pragma) => db.execute(pragma))),
    readColumns(db, MIGRATED_TABLES),
  ]);
  // Built while the host answers, in case the stored seed version asks for it.
  const seed = seedMasterStatements();
  const [, , columns] = await settingsAndColumns;
  try {
    await upgrade(db, columns, seed);
  } catch (error) {
    // Another page of the same file (a second browser tab) may have added a column since we
    // looked; its whole batch then stands, and ours runs again on what is there now.
    const now = await readColumns(db, MIGRATED_TABLES).catch(() => columns);
    if (sameColumns(columns, now)) throw error;
    await upgrade(db, now, seed);
  }
  openHandle = db;
  return db;
}

const META_TABLE = '_meta';
const MIGRATED_TABLES = [...ALTERED_TABLES, META_TABLE];

async function upgrade(db: Database, columns: Map<string, Set<string>>, seed: readonly BatchStatement[]): Promise<void> {
  // A new database has no markers table yet, and reading it would fail.
  const markers = columns.get(META_TABLE)!.size > 0 ? await readMarkers(db) : new Map<string, string>();
  const statements: BatchStatement[] = schemaStatementsFor(columns).map((query) => ({ query }));
  if (markers.get(SEED_VERSION_KEY) !== SEED_VERSION) statements.push(...seed);
  if (!markers.has(ASBESTOS_FIX_KEY)) statements.push(...asbestosFixStatements(nowIso()));
  await db.executeBatch(statements);
}

/** Column names (lower case) of each table; an empty set for a table that does not exist. */
async function readColumns(db: Database, tables: readonly string[]): Promise<Map<string, Set<string>>> {
  const lists = await Promise.all(
    // The table names come from our own statement texts, never from outside.
    tables.map((table) => db.select<Array<{ name: string }>>(`PRAGMA table_info(${table});`)),
  );
  return new Map(tables.map((table, i) => [table, new Set(lists[i].map((row) => row.name.toLowerCase()))]));
}

function sameColumns(a: Map<string, Set<string>>, b: Map<string, Set<string>>): boolean {
  return [...a].every(([table, names]) => names.size === b.get(table)?.size && [...names].every((name) => b.get(table)!.has(name)));
}

async function readMarkers(db: Database): Promise<Map<string, string>> {
  const rows = await db.select<Array<{ key: string; value: string }>>('SELECT key, value FROM _meta WHERE key IN ($1, $2);', [
    SEED_VERSION_KEY,
    ASBESTOS_FIX_KEY,
  ]);
  return new Map(rows.map((row) => [row.key, row.value]));
}
