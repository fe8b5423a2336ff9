// An earlier seed gave the application "アスベスト事前調査結果報告" a lead time of 14 days, which
// reached the tasks made from it; the current seed gives 0. The fix runs once per database (a
// _meta marker stops it) and once per imported file written before the seed changed.
import type { BatchStatement, Database } from '../host/sql';
import { nowIso } from './ids';

export const ASBESTOS_REPORT = 'アスベスト事前調査結果報告';
export const ASBESTOS_FIX_KEY = 'fix_asbestos_report_lead_0';
const OLD_LEAD_DAYS = 14;
/** Files written by this version or later already carry the corrected lead time. */
const FIXED_IN_VERSION = '2.98.0';

const CONDITION = "step_type = 'application' AND required_application = $1 AND lead_days = $2";

/**
 * The fix as statements of one batch: the marker (with the number of tasks it fixes, counted
 * in the same transaction) and the update. Committed together, the fix can neither run twice
 * nor be lost.
 */
export function asbestosFixStatements(t: string): BatchStatement[] {
  return [
    {
      query: `INSERT INTO _meta (key, value)
              VALUES ($3, $4 || ' ' || (SELECT count(*) FROM tasks WHERE ${CONDITION}) || '件')
              ON CONFLICT(key) DO UPDATE SET value = excluded.value;`,
      values: [ASBESTOS_REPORT, OLD_LEAD_DAYS, ASBESTOS_FIX_KEY, t],
    },
    { query: `UPDATE tasks SET lead_days = 0, updated_at = $3 WHERE ${CONDITION};`, values: [ASBESTOS_REPORT, OLD_LEAD_DAYS, t] },
  ];
}

/** Number of tasks fixed, or undefined when the fix had been done before. */
export async function fixAsbestosReportLead(
  db: Database,
  clock: () => string = nowIso,
): Promise<number | undefined> {
  const done = await db.select<{ value: string }[]>('SELECT value FROM _meta WHERE key = $1 LIMIT 1;', [ASBESTOS_FIX_KEY]);
  if (done.length > 0) return undefined;
  const results = await db.executeBatch(asbestosFixStatements(clock()));
  return results[1].rowsAffected;
}

/** True when `version` is older than `reference` (an empty or missing version counts as older). */
export function isVersionBefore(version: string | null | undefined, reference: string): boolean {
  if (!version) return true;
  const a = versionParts(version);
  const b = versionParts(reference);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (x !== y) return x < y;
  }
  return false;
}

function versionParts(version: string): number[] {
  return version.split('.').map((part) => {
    const digits = /^\d+/.exec(part);
    return digits ? parseInt(digits[0], 10) : 0;
  });
}

/** The task fields that decide the imported lead time. */
export interface ImportedLeadTask {
  lead_days?: unknown;
  step_type?: unknown;
  required_application?: unknown;
}

/** Lead days of a task read from a project file, with the fix applied to files of older versions. */
export function importedLeadDays(task: ImportedLeadTask, fileAppVersion: string | null | undefined): number {
  const raw = task.lead_days;
  const n = typeof raw === 'number' ? raw : typeof raw === 'string' && raw.trim() !== '' ? Number(raw) : NaN;
  const lead = Number.isFinite(n) ? n : 0;
  if (
    isVersionBefore(fileAppVersion, FIXED_IN_VERSION) &&
    task.step_type === 'application' &&
    task.required_application === ASBESTOS_REPORT &&
    lead === OLD_LEAD_DAYS
  ) {
    return 0;
  }
  return lead;
}
