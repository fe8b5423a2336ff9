// Where attachment pictures live and which relative paths may be touched: every read,
// rewrite and delete of a picture passes this guard first.

export const ATTACHMENTS_DIR = 'attachments';
/** Longest side of a stored picture, in pixels. */
export const MAX_PICTURE_SIDE = 1600;
export const JPEG_QUALITY = 0.82;
export const PICTURE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'webp', 'gif', 'bmp', 'pdf'] as const;

const SAFE_PATH = /^attachments\/[0-9A-Za-z-]+\/[0-9A-Za-z._-]+$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isSafeAttachmentPath(relPath: unknown): relPath is string {
  return typeof relPath === 'string' && SAFE_PATH.test(relPath) && !relPath.includes('..');
}

export function assertSafeAttachmentPath(relPath: string): void {
  if (!isSafeAttachmentPath(relPath)) throw new Error(`不正な添付パスを拒否しました: ${relPath}`);
}

/**
 * The folder of a project's pictures, "attachments/<project id>". The id must be a UUID, so
 * that no empty or crafted id can turn a recursive removal onto the whole attachments folder.
 */
export function projectAttachmentFolder(projectId: string): string {
  if (!UUID.test(projectId)) throw new Error(`不正なプロジェクト ID です: ${projectId}`);
  return `${ATTACHMENTS_DIR}/${projectId}`;
}

/**
 * Where an import writes a new project's pictures until its rows are committed,
 * "attachments/.import-<project id>"; the host's start removes such a folder when the import
 * never committed, and moves it into place when it did. The host matches this exact name.
 */
export function importStagingFolder(projectId: string): string {
  return `${ATTACHMENTS_DIR}/.import-${projectAttachmentFolder(projectId).slice(ATTACHMENTS_DIR.length + 1)}`;
}

export function fileExtension(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? '';
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function imageMimeType(path: string): string {
  switch (fileExtension(path)) {
    case 'png':
      return 'image/png';
    case 'webp':
      return 'image/webp';
    case 'gif':
      return 'image/gif';
    case 'bmp':
      return 'image/bmp';
    default:
      return 'image/jpeg';
  }
}
