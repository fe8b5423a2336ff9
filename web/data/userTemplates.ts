// Rows of the user's section templates; their snapshot format lives in templateSnapshot.ts.
import { newId, nowIso } from './ids';
import { runBatch, sql, selectRows } from './sqlStatements';
import type { UserTemplate } from './types';

export interface NewUserTemplateInput {
  name: string;
  category_id: number | null;
  /** `TemplateSnapshot` as JSON text. */
  snapshot: string;
  note?: string | null;
}

export async function listUserTemplates(): Promise<UserTemplate[]> {
  return selectRows<UserTemplate>('SELECT * FROM user_templates ORDER BY updated_at DESC, name, id;', []);
}

export async function insertUserTemplate(input: NewUserTemplateInput): Promise<UserTemplate> {
  const now = nowIso();
  const row: UserTemplate = {
    id: newId(),
    name: input.name,
    note: input.note ?? null,
    category_id: input.category_id,
    snapshot: input.snapshot,
    created_at: now,
    updated_at: now,
  };
  await runBatch([
    sql(
      `INSERT INTO user_templates (id, name, note, category_id, snapshot, created_at, updated_at)
       VALUES ($1, $2, $3, $4, $5, $6, $7);`,
      row.id, row.name, row.note, row.category_id, row.snapshot, row.created_at, row.updated_at,
    ),
  ]);
  return row;
}

/** Renames and moves the template to the top of the list; the snapshot never changes. */
export async function updateUserTemplate(id: string, name: string, note: string | null): Promise<void> {
  await runBatch([
    sql('UPDATE user_templates SET name = $1, note = $2, updated_at = $3 WHERE id = $4;', name, note, nowIso(), id),
  ]);
}

export async function deleteUserTemplate(id: string): Promise<void> {
  await runBatch([sql('DELETE FROM user_templates WHERE id = $1;', id)]);
}
