// The budget-import command: pick a file, read and check it, then write its sections and tasks
// as one batch, recorded by the caller as one undo step.
import { planSectionRow } from '../data/sections';
import { insertTaskStatement } from '../data/tasks';
import { listWorkCategories } from '../data/masterData';
import { runBatch, type SqlStatement } from '../data/sqlStatements';
import type { Section, Task, WorkCategory } from '../data/types';
import { dialogOpen } from '../host/dialog';
import { fsReadTextFile } from '../host/fs';
import { BudgetFileError, NOT_JSON_MESSAGE, parseBudgetText, type BudgetFile } from './budgetImportFile';
import { planBudgetImport, type BudgetImportResult } from './budgetImportPlan';

export type { BudgetImportResult } from './budgetImportPlan';

/** Reads the chosen file; a read failure counts as an unreadable file. */
async function readBudgetFile(path: string): Promise<BudgetFile> {
  let text: string;
  try {
    text = await fsReadTextFile(path);
  } catch {
    throw new BudgetFileError(NOT_JSON_MESSAGE);
  }
  return parseBudgetText(text);
}

/** Runs a write and records it as one undo step once it succeeded (the store's `recordWrite`). */
export type RecordWrite = <T>(write: () => Promise<T>) => Promise<T>;

/** Writes the plan of a checked file: all sections and tasks in one transaction, one undo step. */
export async function writeBudgetImport(
  projectId: string,
  file: BudgetFile,
  categories: readonly WorkCategory[],
  sections: readonly Section[],
  tasks: readonly Task[],
  recordWrite: RecordWrite,
): Promise<BudgetImportResult> {
  const plan = planBudgetImport(file, categories, sections, tasks);
  const sectionIds = new Map<string, string>();
  const statements: SqlStatement[] = [];
  for (const planned of plan.sections) {
    const { section, statements: sectionStatements } = await planSectionRow({
      project_id: projectId,
      category_id: planned.category_id,
      label: planned.label,
      sort_order: planned.sort_order,
    });
    sectionIds.set(planned.ref, section.id);
    statements.push(...sectionStatements);
  }
  for (const planned of plan.tasks) {
    const sectionId = sectionIds.get(planned.sectionRef) ?? planned.sectionRef;
    statements.push(insertTaskStatement({ ...planned.input, project_id: projectId, section_id: sectionId }).statement);
  }
  await recordWrite(() => runBatch(statements));
  return plan.result;
}

/**
 * Imports a working-budget file into the project. Nothing when the user cancels the file
 * dialog; throws the user's message for a refused file, before anything is written.
 */
export async function importBudgetFile(
  projectId: string,
  sections: readonly Section[],
  tasks: readonly Task[],
  recordWrite: RecordWrite,
): Promise<BudgetImportResult | undefined> {
  const path = await dialogOpen({
    title: 'Tulvexa 実行予算を取込',
    multiple: false,
    filters: [{ name: 'Tulvexa 実行予算 (JSON)', extensions: ['json'] }],
  });
  if (!path) return undefined;
  const file = await readBudgetFile(path);
  const categories = await listWorkCategories();
  return writeBudgetImport(projectId, file, categories, sections, tasks, recordWrite);
}
