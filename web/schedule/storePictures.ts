// The pictures slice of the project store: the project's attachments, the object URLs of their
// images and the pictures whose files could not be read. Pictures record no undo step.
import type { Attachment } from '../data/types';
import type { ProjectStoreActions, StoreContext } from './projectStore';

type PictureActions = Pick<ProjectStoreActions, 'addAttachments' | 'patchAttachment' | 'removeAttachment' | 'trimAttachment'>;

/** Display size of a new picture on the chart: longer side at most 360, each side ≥ 1. */
export function pictureDisplaySize(width: number, height: number, max = 360): { width: number; height: number } {
  const longer = Math.max(width, height);
  const scale = longer > max ? max / longer : 1;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

export function releaseUrls(context: StoreContext, urls: Record<string, string>): void {
  for (const url of Object.values(urls)) context.data.releaseUrl(url);
}

/** The image reference of a stored picture, or null (logged) when it cannot be read. */
export async function pictureUrl(context: StoreContext, row: Attachment): Promise<string | null> {
  try {
    return await context.data.attachmentUrl(row.rel_path);
  } catch (error) {
    console.warn('添付画像の読み込みに失敗:', row.rel_path, error);
    return null;
  }
}

/** Object URLs of the rows' pictures, read together, and the ids of those that could not be read. */
export async function pictureUrls(
  context: StoreContext,
  rows: readonly Attachment[],
): Promise<{ urls: Record<string, string>; missing: string[] }> {
  const read = await Promise.all(rows.map((row) => pictureUrl(context, row)));
  const urls: Record<string, string> = {};
  const missing: string[] = [];
  rows.forEach((row, i) => {
    const url = read[i];
    if (url === null) missing.push(row.id);
    else urls[row.id] = url;
  });
  return { urls, missing };
}

/** The set with the ids added and those of `removed` taken out; the same set when nothing changes. */
function withMissing(set: ReadonlySet<string>, added: readonly string[], removed?: string): ReadonlySet<string> {
  if (added.length === 0 && (removed === undefined || !set.has(removed))) return set;
  const next = new Set(set);
  for (const id of added) next.add(id);
  if (removed !== undefined) next.delete(removed);
  return next;
}

export function pictureActions(context: StoreContext): PictureActions {
  const { data, get, set } = context;
  return {
    async addAttachments(files) {
      const project = get().project;
      if (!project || files.length === 0) return;
      const current = get().attachments;
      const z = current.length === 0 ? 0 : Math.max(...current.map((a) => a.z_order));
      // All rows of one pick are one write.
      const rows = await data.insertAttachments(
        files.map((file, i) => {
          const size = pictureDisplaySize(file.width, file.height);
          return {
            project_id: project.id,
            file_name: file.fileName,
            rel_path: file.relPath,
            mime: file.mime,
            anchor_date: project.start_date,
            dx: 24 + 24 * i,
            y: 40 + 24 * i,
            width: size.width,
            height: size.height,
            z_order: z + i + 1,
          };
        }),
      );
      const { urls, missing } = await pictureUrls(context, rows);
      if (get().project?.id !== project.id) {
        releaseUrls(context, urls);
        return;
      }
      set({
        attachments: [...get().attachments, ...rows],
        attachmentUrls: { ...get().attachmentUrls, ...urls },
        missingPictures: withMissing(get().missingPictures, missing),
      });
    },

    async patchAttachment(id, patch) {
      await data.updateAttachment(id, patch);
      set({ attachments: get().attachments.map((a) => (a.id === id ? { ...a, ...patch } : a)) });
    },

    async removeAttachment(id) {
      const row = get().attachments.find((a) => a.id === id);
      await data.deleteAttachment(id);
      if (row) await data.deleteAttachmentFile(row.rel_path);
      const { [id]: url, ...rest } = get().attachmentUrls;
      if (url) data.releaseUrl(url);
      set({
        attachments: get().attachments.filter((a) => a.id !== id),
        attachmentUrls: rest,
        missingPictures: withMissing(get().missingPictures, [], id),
      });
    },

    async trimAttachment(id) {
      const row = get().attachments.find((a) => a.id === id);
      if (!row) return false;
      const trimmed = await data.trimAttachmentImage(row.rel_path);
      if (!trimmed) return false;
      const height = Math.max(1, Math.round((row.width * trimmed.height) / trimmed.width));
      await data.updateAttachment(id, { height });
      const { [id]: oldUrl, ...rest } = get().attachmentUrls;
      if (oldUrl) data.releaseUrl(oldUrl);
      let urls: Record<string, string> = rest;
      try {
        urls = { ...rest, [id]: await data.attachmentUrl(row.rel_path) };
      } catch (error) {
        console.warn('トリミング後の表示更新に失敗:', error);
      }
      set({
        attachmentUrls: urls,
        attachments: get().attachments.map((a) => (a.id === id ? { ...a, height } : a)),
      });
      return true;
    },
  };
}
