// The page's handle on a database of the host's SQL service ("plugin:sql|…").
// Values bind as the host documents: numbers as REAL, strings as TEXT, null as NULL, booleans,
// lists and objects as their JSON text; "$N"/"?N" take the N-th value, a missing one NULL.
import { invoke } from './invoke';

/** What execute answers: the changed rows and the connection's last inserted row id. */
export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** One statement of a batch. */
export interface BatchStatement {
  query: string;
  values?: unknown[];
}

/** A row as the host answers it: keys in column order, INTEGER/REAL as numbers, BLOB as bytes. */
export type SqlRow = Record<string, unknown>;

type RawResult = [rowsAffected: number, lastInsertId: number];

function toQueryResult([rowsAffected, lastInsertId]: RawResult): QueryResult {
  return { rowsAffected, lastInsertId };
}

export class Database {
  /** The database handle text that the host answered on load ("sqlite:plinvoro.db"). */
  readonly path: string;

  constructor(path: string) {
    this.path = path;
  }

  /** Opens (or reopens) "sqlite:<file name>" in the data folder; the file is created when missing. */
  static async load(url: string): Promise<Database> {
    const path = await invoke<string>('plugin:sql|load', { db: url });
    return new Database(path);
  }

  /** A handle for a name without loading it. */
  static get(url: string): Database {
    return new Database(url);
  }

  async execute(query: string, values: unknown[] = []): Promise<QueryResult> {
    return toQueryResult(await invoke<RawResult>('plugin:sql|execute', { db: this.path, query, values }));
  }

  async select<T = SqlRow[]>(query: string, values: unknown[] = []): Promise<T> {
    return invoke<T>('plugin:sql|select', { db: this.path, query, values });
  }

  /**
   * Runs the statements in one transaction: all of them or, on the first failure, none (the call
   * then rejects with that statement's error). One result per statement, in order.
   */
  async executeBatch(statements: readonly BatchStatement[]): Promise<QueryResult[]> {
    const results = await invoke<RawResult[]>('plugin:sql|execute_batch', {
      db: this.path,
      statements: statements.map(({ query, values }) => ({ query, values: values ?? [] })),
    });
    return results.map(toQueryResult);
  }

  /** Closes the named database, or every loaded one without a name. Closed names stay registered. */
  async close(db?: string): Promise<boolean> {
    return invoke<boolean>('plugin:sql|close', db === undefined ? {} : { db });
  }
}
