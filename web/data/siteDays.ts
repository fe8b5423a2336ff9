// Site-day records: what happened on the site on one day (rain, closed, worked, …).
import { nowIso } from './ids';
import { runBatch, sql, type SqlStatement, selectRows } from './sqlStatements';
import type { SiteDayKind, SiteDayRecord } from './types';

export const SITE_DAY_KINDS: readonly SiteDayKind[] = ['rain', 'closed', 'substitute', 'worked', 'excluded'];
const KINDS = new Set<string>(SITE_DAY_KINDS);
const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** One change of `saveSiteDayRecords`: a kind sets the day's record, null removes it. */
export interface SiteDayChange {
  date: string;
  kind: SiteDayKind | null;
  note?: string | null;
}

export async function listSiteDayRecords(projectId: string): Promise<SiteDayRecord[]> {
  const rows = await selectRows<SiteDayRecord>(
    'SELECT * FROM site_day_records WHERE project_id = $1 ORDER BY date;',
    [projectId],
  );
  return rows.filter((row) => KINDS.has(row.kind));
}

/** Writes the changes as one write; malformed dates and unknown kinds are skipped. */
export async function saveSiteDayRecords(projectId: string, entries: readonly SiteDayChange[]): Promise<void> {
  const t = nowIso();
  const statements: SqlStatement[] = [];
  for (const entry of entries) {
    if (typeof entry.date !== 'string' || !DATE_TEXT.test(entry.date)) continue;
    if (entry.kind === null) {
      statements.push(sql('DELETE FROM site_day_records WHERE project_id = $1 AND date = $2;', projectId, entry.date));
    } else if (KINDS.has(entry.kind)) {
      statements.push(
        sql(
          `INSERT INTO site_day_records (project_id, date, kind, note, updated_at) VALUES ($1, $2, $3, $4, $5)
           ON CONFLICT(project_id, date) DO UPDATE SET kind = excluded.kind, note = excluded.note,
             updated_at = excluded.updated_at;`,
          projectId, entry.date, entry.kind, entry.note ?? null, t,
        ),
      );
    }
  }
  await runBatch(statements);
}
