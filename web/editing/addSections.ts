// Adding work sections to an open project: what the add-sections dialog derives from the
// store, and the standard add, which writes its sections, tasks, links and the project's
// planned end in one batch so a failure leaves nothing to duplicate on a retry.
import type { WorkCategoryNode } from '../data/masterData';
import { addPlannedRows } from '../data/projects';
import { nextSectionSortOrder } from '../data/sections';
import type { Holiday, Project, Section, Task, WorkCategory } from '../data/types';
import { dateEntryProblem, shiftIso, taskKind } from '../rules';
import { planFromTemplates } from '../schedule/generator';
import { placedApplicationsOf } from '../schedule/permitRules';
import { deepestSelected } from './categorySelection';

export const NOTHING_TO_ADD = '足す工種を選んでください（工事にもうある工種は出ていません）。';
export const RENOVATION_MARKER = 'アスベスト事前調査結果報告';
export const SCAFFOLD_NOTICE = '足場設置届';
export const START_REQUIRED = '始める日を入れてください。';

/** Why a user template cannot be placed from the typed start date, or null. */
export function templateStartProblem(start: string): string | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(start)) return START_REQUIRED;
  return dateEntryProblem('始める日', start);
}

/** The trimmed required application of every application task, empty ones dropped. */
export function applicationNames(tasks: readonly Task[]): string[] {
  const names: string[] = [];
  for (const t of tasks) {
    if (taskKind(t) !== 'application') continue;
    const name = (t.required_application ?? '').trim();
    if (name !== '') names.push(name);
  }
  return names;
}

function latestEnd(tasks: readonly Task[]): string | null {
  let latest: string | null = null;
  for (const t of tasks) if (t.planned_end && (latest === null || t.planned_end > latest)) latest = t.planned_end;
  return latest;
}

/** The day after the project's latest planned end (a calendar day), else its start. */
export function defaultSectionStart(tasks: readonly Task[], project: Pick<Project, 'start_date'>): string {
  const latest = latestEnd(tasks);
  return latest ? shiftIso(latest, 1) : project.start_date;
}

/** The planned end to store after work ending on `end` was added, or null to leave it. */
export function laterPlannedEnd(project: Pick<Project, 'planned_end'>, end: string | null): string | null {
  if (!end) return null;
  return !project.planned_end || end > project.planned_end ? end : null;
}

export interface StandardAddInput {
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  holidays: readonly Holiday[];
  trees: readonly WorkCategoryNode[];
  ticked: ReadonlySet<number>;
  renovation: boolean;
}

/** The categories to generate: the deepest ticked ones not yet sections of the project. */
export function categoriesToAdd(trees: readonly WorkCategoryNode[], ticked: ReadonlySet<number>, sections: readonly Section[]): WorkCategoryNode[] {
  const present = new Set(sections.map((s) => s.category_id));
  return deepestSelected(trees, ticked).filter((c) => !present.has(c.id));
}

/** Generates the standard steps of the ticked categories after the existing sections and work. */
export async function addStandardSections(input: StandardAddInput): Promise<void> {
  const categories = categoriesToAdd(input.trees, input.ticked, input.sections);
  if (categories.length === 0) throw new Error(NOTHING_TO_ADD);
  await writeStandardSections({ ...input, categories });
}

export interface StandardWriteInput {
  project: Project;
  tasks: readonly Task[];
  holidays: readonly Holiday[];
  categories: readonly WorkCategory[];
  renovation: boolean;
}

/** One section per category with its standard steps, and the later planned end, in one batch. */
export async function writeStandardSections(input: StandardWriteInput): Promise<void> {
  const { project, tasks, categories } = input;
  const sortOrderBase = (await nextSectionSortOrder(project.id)) - 1;
  const plan = await planFromTemplates({
    projectId: project.id,
    startDate: defaultSectionStart(tasks, project),
    rules: { saturdayWork: !!project.saturday_work, sundayWork: !!project.sunday_work, holidayWork: !!project.holiday_work },
    holidays: input.holidays,
    selectedCategories: categories,
    buildingLabel: null,
    sortOrderBase,
    skipApplications: applicationNames(tasks).includes(SCAFFOLD_NOTICE) ? new Set() : new Set([SCAFFOLD_NOTICE]),
    placedApplications: placedApplicationsOf(tasks),
    renovation: input.renovation,
  });
  const existingEnd = latestEnd(tasks);
  const newEnd = existingEnd && existingEnd > plan.result.estimatedEndDate ? existingEnd : plan.result.estimatedEndDate;
  await addPlannedRows(project.id, { statements: plan.statements, plannedEnd: laterPlannedEnd(project, newEnd) });
}
