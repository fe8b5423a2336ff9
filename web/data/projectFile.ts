// Export of a project with its pictures to a ".plinvoro" file, import of such a file as a new
// project, and the in-memory copy of a project under a new name. An import writes its pictures
// into a staging folder, then every row in one batch, then moves the folder into place: a
// failure leaves neither rows nor picture files, and a kill leaves only the staging folder,
// which the host's next start settles.
import { getAppVersion } from '../host/app';
import { dialogOpen, dialogSave } from '../host/dialog';
import { BaseDirectory, fsMkdir, fsReadFile, fsRemove, fsRename, fsWriteFile, fsWriteTextFile, isFileTooLarge } from '../host/fs';
import { countMissingAttachmentFiles, deleteProjectAttachments } from './attachmentFiles';
import { importStagingFolder, isSafeAttachmentPath } from './attachmentPaths';
import { listAttachments } from './attachmentRows';
import { listBaselines } from './baselines';
import { getDatabase } from './database';
import { newId, nowIso } from './ids';
import { listDependencies } from './dependencies';
import {
  PROJECT_FILE_EXTENSION,
  PROJECT_FILE_FORMAT,
  PROJECT_FILE_MAX_BYTES,
  PROJECT_FILE_VERSION,
  TOO_LARGE_MESSAGE,
  decodeBase64,
  encodeBase64,
  parseProjectFile,
  projectFileTextOf,
  safeFileName,
  trustedProjectFile,
  type ProjectFile,
  type UntrustedProjectFile,
} from './projectFileFormat';
import { readColumn, rowPlace } from './projectFileChecks';
import { importName, missingCategoryIds, missingCategoryMessage, planProjectImport, type PlannedPicture } from './projectFileImport';
import { deleteProject, getProject } from './projects';
import { listSections } from './sections';
import { listSiteDayRecords } from './siteDays';
import { selectRows } from './sqlStatements';
import { listTasks } from './tasks';
import type { TaskApplication, TaskInspection } from './types';


export const PROJECT_NOT_FOUND = 'プロジェクトが見つかりません';
const FILE_FILTER_NAME = 'Plinvoro プロジェクト';
const inDataFolder = { baseDir: BaseDirectory.AppData };

export interface ImportResult {
  projectId: string;
  name: string;
  /** Tasks whose productivity rate this database lacks; imported without it. */
  droppedRates: number;
}

/** A written project file and the photos it left out because their files are gone. */
export interface SavedProjectFile {
  path: string;
  missingPhotos: number;
}

export async function buildProjectFile(projectId: string): Promise<ProjectFile> {
  return (await collectProjectFile(projectId)).file;
}

/** The project file, and how many of its photos were left out because their files are gone. */
async function collectProjectFile(projectId: string): Promise<{ file: ProjectFile; missingPhotos: number }> {
  const project = await getProject(projectId);
  if (!project) throw new Error(PROJECT_NOT_FOUND);
  const sections = await listSections(projectId);
  const tasks = await listTasks(projectId);
  const dependencies = await listDependencies(projectId);
  const attachments = await listAttachments(projectId);
  const inspections = await selectRows<TaskInspection>(
    `SELECT ti.* FROM task_inspections ti
       JOIN tasks t ON t.id = ti.task_id
       JOIN project_sections s ON s.id = t.section_id
      WHERE t.project_id = $1 AND s.is_active = 1
      ORDER BY ti.rowid;`,
    [projectId],
  );
  const applications = await selectRows<TaskApplication>(
    'SELECT * FROM task_applications WHERE project_id = $1 ORDER BY rowid;',
    [projectId],
  );
  const siteDayRecords = await listSiteDayRecords(projectId);
  const baselines = await listBaselines(projectId);

  const attachmentFiles: Record<string, string> = {};
  const unread: string[] = [];
  for (const attachment of attachments) {
    const relPath = attachment.rel_path;
    if (!isSafeAttachmentPath(relPath)) {
      console.warn('不正な添付パスを書き出しから除外:', relPath);
      continue;
    }
    try {
      // The guard above admits only "attachments/…" keys, never an inherited name.
      attachmentFiles[relPath] = encodeBase64(await fsReadFile(relPath, inDataFolder));
    } catch (error) {
      console.warn('添付の読み込みに失敗（スキップ）:', relPath, error);
      unread.push(relPath);
    }
  }

  const file: ProjectFile = {
    format: PROJECT_FILE_FORMAT,
    formatVersion: PROJECT_FILE_VERSION,
    appVersion: await getAppVersion(),
    exportedAt: nowIso(),
    project,
    sections,
    tasks,
    dependencies,
    inspections,
    applications,
    attachments,
    attachmentFiles,
    siteDayRecords,
    baselines,
  };
  return { file, missingPhotos: await countMissingAttachmentFiles(unread) };
}

/** The file as written: UTF-8 JSON without indentation. */
export function projectFileText(file: ProjectFile): string {
  return JSON.stringify(file);
}

/** Builds the file, asks where to save it and writes it; null when the dialog was cancelled. */
export async function exportProject(projectId: string): Promise<SavedProjectFile | null> {
  const { file, missingPhotos } = await collectProjectFile(projectId);
  const path = await dialogSave({
    title: 'プロジェクトを書き出し',
    defaultPath: `${safeFileName(file.project.name)}.${PROJECT_FILE_EXTENSION}`,
    filters: [{ name: FILE_FILTER_NAME, extensions: [PROJECT_FILE_EXTENSION] }],
  });
  if (path === null) return null;
  await fsWriteTextFile(path, projectFileText(file));
  return { path, missingPhotos };
}

/** Reads and checks a project file; a file above the size cap is not read further. */
export async function readProjectFile(path: string): Promise<UntrustedProjectFile> {
  const bytes = await fsReadFile(path).catch((error: unknown) => {
    throw isFileTooLarge(error) ? new Error(TOO_LARGE_MESSAGE) : error;
  });
  if (bytes.byteLength > PROJECT_FILE_MAX_BYTES) throw new Error(TOO_LARGE_MESSAGE);
  return parseProjectFile(projectFileTextOf(bytes));
}

/** Lets the user pick a project file and imports it; null when the dialog was cancelled. */
export async function importProjectFile(): Promise<ImportResult | null> {
  const picked = await dialogOpen({
    title: 'プロジェクトを読み込み',
    multiple: false,
    filters: [{ name: FILE_FILTER_NAME, extensions: [PROJECT_FILE_EXTENSION, 'json'] }],
  });
  const path = Array.isArray(picked) ? (picked[0] ?? null) : picked;
  if (path === null) return null;
  return insertCheckedProjectFile(await readProjectFile(path));
}

/** Writes a file built in memory (`buildProjectFile`) as a new project. */
export function insertProjectFile(file: ProjectFile, name?: string): Promise<ImportResult> {
  return insertCheckedProjectFile(trustedProjectFile(file), name);
}

async function idSet(query: string): Promise<Set<number>> {
  const rows = await selectRows<{ id: number }>(query);
  return new Set(rows.map((row) => row.id));
}

/** Writes a checked file as a new project: all of it, or nothing at all. */
export async function insertCheckedProjectFile(file: UntrustedProjectFile, name?: string): Promise<ImportResult> {
  const missing = missingCategoryIds(file, await idSet('SELECT id FROM m_work_categories;'));
  if (missing.length > 0) throw new Error(missingCategoryMessage(missing));
  const rateIds = await idSet('SELECT id FROM m_productivity_rates;');
  const inspectionIds = await idSet('SELECT id FROM m_inspections;');
  const fileName = readColumn(file.project, 'name', 'text', rowPlace('プロジェクト'));
  const taken =
    name === undefined && typeof fileName === 'string'
      ? (await selectRows('SELECT 1 AS x FROM projects WHERE name = $1 LIMIT 1;', [fileName])).length > 0
      : false;
  const plan = planProjectImport(file, {
    rateIds,
    inspectionIds,
    name: importName(fileName, name, taken),
    now: nowIso(),
    makeId: newId,
  });

  const folders = plan.pictureFolder === null ? null : { staging: importStagingFolder(plan.projectId), place: plan.pictureFolder };
  try {
    if (folders !== null) await writeStagedPictures(folders.staging, plan.pictures);
    await getDatabase().executeBatch(plan.statements);
    if (folders !== null) await fsRename(folders.staging, folders.place, inDataFolder);
  } catch (error) {
    // The batch wrote nothing, or its rows go again: the delete matters if the batch's answer
    // was lost after a commit, or if the pictures could not be moved into place.
    await deleteProject(plan.projectId).catch(() => undefined);
    if (folders !== null) {
      await fsRemove(folders.staging, { ...inDataFolder, recursive: true }).catch(() => undefined);
      await deleteProjectAttachments(plan.projectId);  // a move whose answer was lost
    }
    throw error;
  }
  return { projectId: plan.projectId, name: plan.name, droppedRates: plan.droppedRates };
}

/** Writes an import's pictures under their final names into the staging folder. */
async function writeStagedPictures(staging: string, pictures: readonly PlannedPicture[]): Promise<void> {
  try {
    await fsMkdir(staging, { ...inDataFolder, recursive: true });
  } catch {
    // a failing folder shows as the failing write of the first picture
  }
  for (const picture of pictures) {
    const fileName = picture.relPath.slice(picture.relPath.lastIndexOf('/') + 1);
    await fsWriteFile(`${staging}/${fileName}`, decodeBase64(picture.base64), inDataFolder);
  }
}

/** A copy of the project under its name followed by the suffix, pictures included. */
export async function duplicateProject(projectId: string, suffix: string): Promise<ImportResult> {
  const file = await buildProjectFile(projectId);
  return insertProjectFile(file, file.project.name + suffix);
}
