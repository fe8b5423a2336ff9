// The schedule-basis workbook: seven sheets drawn from one schedule-basis report, so the workbook
// agrees with the basis screen. The project page loads this module only when asked; the xlsx
// writer library is loaded on first use in a chunk of its own.

import type { Workbook } from 'exceljs';
import { safeFileName } from '../data/projectFileFormat';
import { listProductivityRates } from '../data/productivityRates';
import type { ProductivityRate, Project } from '../data/types';
import type { ProgressStep } from '../frame/progress';
import { toIsoDate } from '../rules';
import type { ScheduleBasisInput, ScheduleBasisReport } from '../schedule/analysisTypes';
import { buildScheduleBasisReport } from '../schedule/basisReport';
import { buildOverviewSheet } from './basisOverviewSheet';
import { saveWorkbook } from './saveWorkbook';
import {
  buildBananaSheet,
  buildBaselineSheet,
  buildClosureMonthsSheet,
  buildClosureRecordsSheet,
  buildManpowerSheet,
  buildTaskBasisSheet,
} from './basisTableSheets';

export { basisCautions } from './basisCautions';

export const BASIS_EXPORT_STEPS = 4;

export type BasisWorkbookInput = Omit<ScheduleBasisInput, 'rates' | 'todayISO' | 'baselineId'> & {
  baselineId: string | null;
  /** Read from the rate master when absent. */
  rates?: readonly ProductivityRate[];
};

type ExcelModule = typeof import('exceljs');
let excelModule: Promise<ExcelModule> | null = null;

/** The writer library, loaded once; its CommonJS export may arrive as the default. */
export function loadExcel(): Promise<ExcelModule> {
  excelModule ??= import('exceljs').then((m) => (m as unknown as { default?: ExcelModule }).default ?? m);
  return excelModule;
}

/** "<project name>_工期の根拠_<YYYY-MM-DD>.xlsx" with the name made safe for a file. */
export function basisFileName(project: Pick<Project, 'name'>, todayISO: string): string {
  return `${safeFileName(project.name)}_工期の根拠_${todayISO}.xlsx`;
}

export async function buildBasisWorkbook(
  report: ScheduleBasisReport,
  options: { project: Pick<Project, 'name'>; todayISO: string },
): Promise<Workbook> {
  const ExcelJS = await loadExcel();
  const workbook = new ExcelJS.Workbook();
  workbook.creator = 'Plinvoro';
  workbook.created = new Date();
  workbook.company = 'Varumbo';
  buildOverviewSheet(workbook, report, options);
  buildTaskBasisSheet(workbook, report);
  buildClosureMonthsSheet(workbook, report);
  buildClosureRecordsSheet(workbook, report);
  buildManpowerSheet(workbook, report);
  buildBaselineSheet(workbook, report);
  buildBananaSheet(workbook, report, options.todayISO);
  return workbook;
}

/** Builds and saves the workbook; the saved path, or null when the save dialog was cancelled. */
export async function exportBasisToExcel(input: BasisWorkbookInput, progress: ProgressStep): Promise<string | null> {
  await progress(1, '工期の根拠を集計しています');
  const todayISO = toIsoDate(new Date());
  const rates = input.rates ?? (await listProductivityRates());
  const report = buildScheduleBasisReport({ ...input, rates, todayISO });

  await progress(2, 'シートを作成しています');
  const workbook = await buildBasisWorkbook(report, { project: input.project, todayISO });

  await progress(3, 'Excel ファイルを組み立てています');
  const bytes = new Uint8Array(await workbook.xlsx.writeBuffer());

  await progress(4, '保存先を選んでください');
  return saveWorkbook(bytes, '工期の根拠を保存', basisFileName(input.project, todayISO));
}
