// The project workbook: six sheets (summary with the chart picture, settings, day grid,
// applications and inspections, S-curve data, half-month earned value). The project page loads
// this module only when asked; exceljs is loaded on first use into the chunk it shares with the
// schedule-basis workbook.
import type { Workbook } from 'exceljs';
import { safeFileName } from '../data/projectFileFormat';
import { countMissingAttachmentFiles, loadAttachmentBitmaps } from '../data/attachmentFiles';
import type { Attachment, CategoryMap, Dependency, Holiday, Project, Section, Task } from '../data/types';
import type { ProgressStep } from '../frame/progress';
import type { BaselineOverlay, DayHighlight, Emphasis, SectionBandSetting } from '../chart/decorations';
import { toIsoDate } from '../rules';
import { loadExcel } from './basisExcel';
import { saveWorkbook } from './saveWorkbook';
import { renderChartImage, type ChartImageResult } from './renderChartImage';
import { buildSettingsSheet, buildSummarySheet, type ChartPicture } from './projectSummarySheets';
import { buildDetailSheet, detailDays, leftOutDaysNotice } from './projectDetailSheet';
import { buildApplicationsSheet, buildHalfMonthSheet, buildSCurveDataSheet } from './projectDataSheets';

export { buildDetailSheet } from './projectDetailSheet';
export { WORKBOOK_COLORS } from './projectSheetKit';

export const EXCEL_EXPORT_STEPS = 9;

export interface ProjectWorkbookInput {
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  attachments: readonly Attachment[];
  showSCurve?: boolean;
  criticalIds?: ReadonlySet<string> | null;
  dayHighlight?: DayHighlight | null;
  sectionBand?: SectionBandSetting | null;
  emphasis?: readonly Emphasis[] | null;
  noteDays?: ReadonlySet<string> | null;
  baseline?: BaselineOverlay | null;
}

/** "<project name>_工程表_<YYYY-MM-DD>.xlsx" with the name made safe for a file. */
export function projectWorkbookFileName(project: Pick<Project, 'name'>, todayISO: string): string {
  return `${safeFileName(project.name)}_工程表_${todayISO}.xlsx`;
}

/**
 * The workbook's chart picture (normal layout), null after a failure, which goes to the log; and
 * how many photos it left out because their files are gone.
 */
export async function renderWorkbookPicture(input: ProjectWorkbookInput): Promise<{ image: ChartImageResult | null; missingPhotos: number }> {
  const bitmaps = input.attachments.length > 0 ? await loadAttachmentBitmaps(input.attachments) : null;
  const unread = bitmaps ? input.attachments.filter((a) => !bitmaps.has(a.rel_path)).map((a) => a.rel_path) : [];
  return { image: await renderPicture(input, bitmaps), missingPhotos: await countMissingAttachmentFiles(unread) };
}

async function renderPicture(input: ProjectWorkbookInput, bitmaps: Map<string, ImageBitmap> | null): Promise<ChartImageResult | null> {
  try {
    return await renderChartImage({
      projectName: '',
      projectStartISO: input.project.start_date,
      projectEndISO: input.project.planned_end,
      sections: input.sections,
      tasks: input.tasks,
      categoryMap: input.categoryMap,
      holidays: input.holidays,
      saturdayWork: !!input.project.saturday_work,
      sundayWork: !!input.project.sunday_work,
      showSCurve: input.showSCurve,
      criticalIds: input.criticalIds,
      attachments: input.attachments,
      attachmentBitmaps: bitmaps,
      dayHighlight: input.dayHighlight,
      sectionBand: input.sectionBand,
      emphasis: input.emphasis,
      noteDays: input.noteDays,
      baseline: input.baseline,
    });
  } catch (error) {
    console.warn('Gantt image rendering failed:', error);
    return null;
  }
}

const noProgress: ProgressStep = async () => {};

/**
 * The six sheets from steps 2 to 7. `image` is the chart picture (null: the summary sheet says
 * it failed). Pure apart from the writer library, so tests and the benchmark use it directly.
 */
export async function buildProjectWorkbook(
  input: ProjectWorkbookInput,
  image: ChartImageResult | null,
  options: { today: Date; progress?: ProgressStep },
): Promise<Workbook> {
  const progress = options.progress ?? noProgress;
  const todayISO = toIsoDate(options.today);
  const ExcelJS = await loadExcel();
  const workbook = new ExcelJS.Workbook();
  workbook.creator = 'Plinvoro';
  workbook.created = new Date();
  workbook.company = 'Varumbo';

  let picture: ChartPicture | null = null;
  if (image) {
    const imageId = workbook.addImage({ buffer: image.buffer as unknown as ArrayBuffer, extension: 'png' });
    picture = { imageId, width: image.width, height: image.height };
  }
  await progress(2, 'サマリシートを作成しています');
  buildSummarySheet(workbook, { ...input, todayISO }, picture);
  await progress(3, '設定シートを作成しています');
  buildSettingsSheet(workbook, { ...input, todayISO });
  await progress(4, '詳細工程表シートを作成しています');
  buildDetailSheet(workbook, input);
  await progress(5, '申請・検査一覧シートを作成しています');
  buildApplicationsSheet(workbook, input);
  await progress(6, 'S字進捗データシートを作成しています');
  buildSCurveDataSheet(workbook, { ...input, todayISO });
  await progress(7, '半月出来高シートを作成しています');
  buildHalfMonthSheet(workbook, { ...input, today: options.today });
  return workbook;
}

export interface SavedWorkbook {
  path: string;
  /** Which days the day grid left out, for the message after saving; null when none. */
  notice: string | null;
  /** Photos the chart picture left out because their files are gone. */
  missingPhotos: number;
}

/** Builds and saves the workbook; null when the save dialog was cancelled. */
export async function exportProjectToExcel(input: ProjectWorkbookInput, progress: ProgressStep): Promise<SavedWorkbook | null> {
  const now = new Date();
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const todayISO = toIsoDate(today);
  // An unreadable start date fails here, before the picture is drawn.
  const notice = leftOutDaysNotice(detailDays(input.project, input.tasks));

  await progress(1, 'ガントとS字の画像を描いています');
  const { image, missingPhotos } = await renderWorkbookPicture(input);
  const workbook = await buildProjectWorkbook(input, image, { today, progress });

  await progress(8, 'Excel ファイルを組み立てています');
  const bytes = new Uint8Array(await workbook.xlsx.writeBuffer());

  await progress(9, '保存先を選んでください');
  const path = await saveWorkbook(bytes, 'Excel 工程表を保存', projectWorkbookFileName(input.project, todayISO));
  return path === null ? null : { path, notice, missingPhotos };
}
