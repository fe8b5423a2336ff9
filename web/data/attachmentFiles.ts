// Attachment picture files under the data folder: turning picked images and PDF files into
// stored JPEGs, reading them back, trimming in place and deleting. The canvas and PDF work is
// the host folder's picture codec, run with the stored-picture rules of pictureGeometry.ts.
// Every relative path passes the guard of attachmentPaths.ts before a file is read, rewritten
// or deleted.
import { dialogOpen } from '../host/dialog';
import { BaseDirectory, fsExists, fsMkdir, fsReadFile, fsRemove, fsWriteFile } from '../host/fs';
import { decodePicture, pictureToJpeg, trimJpeg } from '../host/pictureCodec';
import {
  PICTURE_EXTENSIONS,
  assertSafeAttachmentPath,
  fileExtension,
  imageMimeType,
  isSafeAttachmentPath,
  projectAttachmentFolder,
} from './attachmentPaths';
import { newId } from './ids';
import { STORED_PICTURE } from './pictureGeometry';
import type { Attachment } from './types';

/** A stored picture as `pickAttachmentFiles` gives it. */
export interface StoredPicture {
  relPath: string;
  fileName: string;
  mime: 'image/jpeg';
  width: number;
  height: number;
}

const inDataFolder = { baseDir: BaseDirectory.AppData };

export async function storeAttachmentJpeg(folder: string, blob: Blob, width: number, height: number): Promise<StoredPicture> {
  const fileName = `${newId()}.jpg`;
  const relPath = `${folder}/${fileName}`;
  assertSafeAttachmentPath(relPath);
  await fsWriteFile(relPath, new Uint8Array(await blob.arrayBuffer()), inDataFolder);
  return { relPath, fileName, mime: 'image/jpeg', width, height };
}

/** Lets the user pick images and PDF files and stores each picture (each PDF page) as a JPEG. */
export async function pickAttachmentFiles(projectId: string): Promise<StoredPicture[]> {
  const picked = await dialogOpen({
    multiple: true,
    directory: false,
    title: '図面に貼り付ける写真・PDFを選択',
    filters: [{ name: '画像・PDF', extensions: [...PICTURE_EXTENSIONS] }],
  });
  const paths = picked === null ? [] : Array.isArray(picked) ? picked : [picked];
  if (paths.length === 0) return [];
  const folder = projectAttachmentFolder(projectId);
  await fsMkdir(folder, { ...inDataFolder, recursive: true });
  const stored: StoredPicture[] = [];
  for (const path of paths) {
    try {
      const bytes = await fsReadFile(path);
      if (fileExtension(path) === 'pdf') {
        const { renderPdfPages } = await import('../host/pdfPages');
        const pages = await renderPdfPages(bytes, STORED_PICTURE);
        if (pages.length === 0) throw new Error('PDF のページを画像化できませんでした');
        for (const page of pages) stored.push(await storeAttachmentJpeg(folder, page.blob, page.width, page.height));
        continue;
      }
      const picture = await pictureToJpeg(bytes, imageMimeType(path), STORED_PICTURE);
      stored.push(await storeAttachmentJpeg(folder, picture.blob, picture.width, picture.height));
    } catch (error) {
      console.warn('取り込みに失敗:', path, error);
    }
  }
  return stored;
}

async function readPicture(relPath: string): Promise<Uint8Array> {
  assertSafeAttachmentPath(relPath);
  return fsReadFile(relPath, inDataFolder);
}

/** An object URL of the stored JPEG; the caller revokes it when it is no longer shown. */
export async function attachmentUrl(relPath: string): Promise<string> {
  const bytes = await readPicture(relPath);
  return URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' }));
}

/**
 * How many of the pictures are gone from the data folder (as after restoring a backup, which
 * holds the database alone); a path the guard refuses or a failed look-up is not counted.
 */
export async function countMissingAttachmentFiles(relPaths: readonly string[]): Promise<number> {
  let missing = 0;
  for (const relPath of relPaths) {
    if (!isSafeAttachmentPath(relPath)) continue;
    if (!(await fsExists(relPath, inDataFolder).catch(() => true))) missing += 1;
  }
  return missing;
}

/** Decoded pictures by rel_path, for printing and workbooks; unreadable rows are left out. */
export async function loadAttachmentBitmaps(
  rows: ReadonlyArray<Pick<Attachment, 'rel_path' | 'mime'>>,
): Promise<Map<string, ImageBitmap>> {
  const bitmaps = new Map<string, ImageBitmap>();
  for (const row of rows) {
    try {
      const bytes = await readPicture(row.rel_path);
      bitmaps.set(row.rel_path, await decodePicture(bytes, row.mime || 'image/jpeg'));
    } catch (error) {
      console.warn('添付の ImageBitmap 化に失敗:', row.rel_path, error);
    }
  }
  return bitmaps;
}

/** Cuts white margins of the stored picture in place; null when there was nothing to cut. */
export async function trimAttachmentImage(relPath: string): Promise<{ width: number; height: number } | null> {
  const trimmed = await trimJpeg(await readPicture(relPath), STORED_PICTURE);
  if (!trimmed) return null;
  await fsWriteFile(relPath, new Uint8Array(await trimmed.blob.arrayBuffer()), inDataFolder);
  return { width: trimmed.width, height: trimmed.height };
}

/** Never fails: a refused path or a failed removal is only logged. */
export async function deleteAttachmentFile(relPath: string): Promise<void> {
  if (!isSafeAttachmentPath(relPath)) {
    console.warn('不正な添付パスの削除要求を拒否:', relPath);
    return;
  }
  try {
    await fsRemove(relPath, inDataFolder);
  } catch (error) {
    console.warn('添付ファイル削除をスキップ:', relPath, error);
  }
}

/** Removes the project's picture folder; never fails (a missing folder included). */
export async function deleteProjectAttachments(projectId: string): Promise<void> {
  try {
    const folder = projectAttachmentFolder(projectId);
    // Most projects have no pictures; asking first spares a removal that is sure to fail.
    if (!(await fsExists(folder, inDataFolder))) return;
    await fsRemove(folder, { ...inDataFolder, recursive: true });
  } catch {
    // an id that is no UUID (no folder is touched), or a removal that failed
  }
}
