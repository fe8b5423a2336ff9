// The rows of the project's pictures; their image files live in attachmentFiles.ts.
import { newId, nowIso } from './ids';
import { runBatch, sql, updateByIdStatement, whitelistedEntries, selectRows, type SqlStatement } from './sqlStatements';
import type { Attachment } from './types';

/** The only keys of an attachment patch that reach the database; rel_path is never one. */
export const ATTACHMENT_PATCH_COLUMNS: ReadonlySet<string> = new Set([
  'anchor_date', 'dx', 'y', 'width', 'height', 'z_order', 'caption', 'file_name',
]);

export type NewAttachmentInput = Pick<Attachment, 'project_id' | 'file_name' | 'rel_path' | 'anchor_date' | 'width' | 'height'> &
  Partial<Pick<Attachment, 'mime' | 'dx' | 'y' | 'z_order' | 'caption'>>;

export async function listAttachments(projectId: string): Promise<Attachment[]> {
  return selectRows<Attachment>(
    'SELECT * FROM project_attachments WHERE project_id = $1 ORDER BY z_order, created_at, id;',
    [projectId],
  );
}

function attachmentRow(input: NewAttachmentInput, createdAt: string): Attachment {
  return {
    id: newId(),
    project_id: input.project_id,
    file_name: input.file_name,
    rel_path: input.rel_path,
    mime: input.mime ?? 'image/jpeg',
    anchor_date: input.anchor_date,
    dx: input.dx ?? 0,
    y: input.y ?? 0,
    width: input.width,
    height: input.height,
    z_order: input.z_order ?? 0,
    caption: input.caption ?? null,
    created_at: createdAt,
  };
}

function attachmentInsert(row: Attachment): SqlStatement {
  return sql(
    `INSERT INTO project_attachments (id, project_id, file_name, rel_path, mime, anchor_date, dx, y, width, height,
       z_order, caption, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13);`,
    row.id, row.project_id, row.file_name, row.rel_path, row.mime, row.anchor_date, row.dx, row.y,
    row.width, row.height, row.z_order, row.caption, row.created_at,
  );
}

export async function insertAttachment(input: NewAttachmentInput): Promise<Attachment> {
  const row = attachmentRow(input, nowIso());
  await runBatch([attachmentInsert(row)]);
  return row;
}

/** Inserts the rows of several pictures as one write: all of them or none. */
export async function insertAttachments(inputs: readonly NewAttachmentInput[]): Promise<Attachment[]> {
  const rows = inputs.map((input) => attachmentRow(input, nowIso()));
  await runBatch(rows.map(attachmentInsert));
  return rows;
}

export async function updateAttachment(id: string, patch: Partial<Attachment>): Promise<void> {
  const statement = updateByIdStatement('project_attachments', id, whitelistedEntries(patch, ATTACHMENT_PATCH_COLUMNS), null);
  if (statement) await runBatch([statement]);
}

export async function deleteAttachment(id: string): Promise<void> {
  await runBatch([sql('DELETE FROM project_attachments WHERE id = $1;', id)]);
}
