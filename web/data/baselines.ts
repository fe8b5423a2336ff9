// Rows of saved baselines; their snapshot format lives in baselineSnapshot.ts.
import { newId, nowIso } from './ids';
import { runBatch, sql, selectRows } from './sqlStatements';
import type { Baseline } from './types';

export interface NewBaselineInput {
  project_id: string;
  name: string;
  /** `BaselineSnapshot` as JSON text. */
  snapshot: string;
  note?: string | null;
}

export async function listBaselines(projectId: string): Promise<Baseline[]> {
  return selectRows<Baseline>(
    'SELECT * FROM project_baselines WHERE project_id = $1 ORDER BY created_at, id;',
    [projectId],
  );
}

export async function insertBaseline(input: NewBaselineInput): Promise<Baseline> {
  const row: Baseline = {
    id: newId(),
    project_id: input.project_id,
    name: input.name,
    note: input.note ?? null,
    snapshot: input.snapshot,
    created_at: nowIso(),
  };
  await runBatch([
    sql(
      'INSERT INTO project_baselines (id, project_id, name, note, snapshot, created_at) VALUES ($1, $2, $3, $4, $5, $6);',
      row.id, row.project_id, row.name, row.note, row.snapshot, row.created_at,
    ),
  ]);
  return row;
}

/** Renames; the snapshot and created_at never change. */
export async function updateBaseline(id: string, name: string, note: string | null): Promise<void> {
  await runBatch([sql('UPDATE project_baselines SET name = $1, note = $2 WHERE id = $3;', name, note, id)]);
}

export async function deleteBaseline(id: string): Promise<void> {
  await runBatch([sql('DELETE FROM project_baselines WHERE id = $1;', id)]);
}
