// Creation of a project from the wizard's form: the project row, then for each building the
// standard steps of the chosen categories followed by the chosen user templates, each building
// starting the day after the previous one ends. Everything is read and checked first and then
// written as one batch, so a failure leaves no project behind and a retry creates only one.
import { listHolidays, workCategoryTree } from '../data/masterData';
import { createProjectWithRows, type PlannedRows } from '../data/projects';
import type { SqlStatement } from '../data/sqlStatements';
import { planUserTemplate } from '../data/templateApply';
import { parseTemplateSnapshot, type TemplateSnapshot } from '../data/templateSnapshot';
import type { Holiday, Project, WorkCategory } from '../data/types';
import { deepestSelected } from '../editing/categorySelection';
import type { CalendarRules } from '../rules';
import type { PlacedStep } from '../schedule/analysisTypes';
import { planFromTemplates } from '../schedule/generator';
import { shiftIso } from '../rules';
import { buildingLabelOf, newProjectInputOf, treeFieldsOf, yearOf, type WizardBuilding, type WizardForm } from './wizardForm';

/** Applications a building leaves out: the scaffold notice below 10 m. */
export function skippedApplicationsOf(building: WizardBuilding): Set<string> {
  return building.heightM < 10 ? new Set(['足場設置届']) : new Set();
}

export function templateSectionLabel(templateName: string, buildingLabel: string | null): string {
  return buildingLabel === null ? templateName : `${templateName}（${buildingLabel}）`;
}

export function unreadableTemplatesMessage(names: readonly string[]): string {
  return `マイテンプレート「${names.join('」「')}」の中身を読めませんでした。選択を外してください。`;
}

/** The generation categories: the deepest ticked ones of the project type's trees, in tree order. */
async function generationCategories(form: WizardForm): Promise<WorkCategory[]> {
  const categories: WorkCategory[] = [];
  for (const field of treeFieldsOf(form.project_type)) {
    const tree = await workCategoryTree(field);
    for (const node of deepestSelected(tree, form.selected)) {
      const { children: _children, ...category } = node;
      categories.push(category);
    }
  }
  return categories;
}

/** Creates the project with its first schedule and returns its id. */
export async function createWizardProject(form: WizardForm): Promise<string> {
  const snapshots: TemplateSnapshot[] = [];
  const unreadable: string[] = [];
  for (const template of form.myTemplates) {
    const snapshot = parseTemplateSnapshot(template.snapshot);
    if (snapshot) snapshots.push(snapshot);
    else unreadable.push(template.name);
  }
  if (unreadable.length > 0) throw new Error(unreadableTemplatesMessage(unreadable));

  const categories = await generationCategories(form);
  const startYear = yearOf(form.start_date) ?? new Date().getFullYear();
  const holidays = await listHolidays(startYear, startYear + 8);
  const flags = { saturdayWork: form.saturday_work, sundayWork: form.sunday_work, holidayWork: form.holiday_work };
  const templateRules: CalendarRules = { ...flags, holidays: new Set(holidays.map((h) => h.date)) };

  const project = await createProjectWithRows(newProjectInputOf(form), (row) =>
    planBuildings(form, row, { categories, snapshots, holidays, flags, templateRules }),
  );
  return project.id;
}

interface BuildingInputs {
  categories: readonly WorkCategory[];
  snapshots: readonly TemplateSnapshot[];
  holidays: readonly Holiday[];
  flags: Pick<CalendarRules, 'saturdayWork' | 'sundayWork' | 'holidayWork'>;
  templateRules: CalendarRules;
}

/** The rows of every building in turn, and the planned end where the last one ends. */
async function planBuildings(form: WizardForm, project: Project, inputs: BuildingInputs): Promise<PlannedRows> {
  const { categories, snapshots, holidays, flags, templateRules } = inputs;
  const statements: SqlStatement[] = [];
  const k = categories.length + snapshots.length;
  const buildings: readonly WizardBuilding[] = form.buildings.length > 0 ? form.buildings : [{ name: '', heightM: 0 }];
  let nextStart = form.start_date;
  let latestEnd = form.start_date;
  // Shared by all buildings; nothing is written until every building is planned.
  let placedApplications = new Map<string, PlacedStep>();

  for (const [i, building] of buildings.entries()) {
    const label = buildingLabelOf(building, i, buildings.length);
    let buildingEnd: string | null = null;
    if (categories.length > 0) {
      const plan = await planFromTemplates({
        projectId: project.id,
        selectedCategories: categories,
        startDate: nextStart,
        rules: flags,
        holidays,
        buildingLabel: label,
        sortOrderBase: i * k,
        skipApplications: skippedApplicationsOf(building),
        placedApplications,
        renovation: form.renovation,
      });
      statements.push(...plan.statements);
      placedApplications = plan.placedApplications;
      buildingEnd = plan.result.estimatedEndDate;
    }
    let templateStart = buildingEnd === null ? nextStart : shiftIso(buildingEnd, 1);
    for (const [j, snapshot] of snapshots.entries()) {
      const plan = await planUserTemplate({
        projectId: project.id,
        snapshot,
        startDate: templateStart,
        rules: templateRules,
        label: templateSectionLabel(form.myTemplates[j].name, label),
        sortOrder: i * k + categories.length + j + 1,
      });
      statements.push(...plan.statements);
      if (plan.result.endDate !== null) {
        buildingEnd = plan.result.endDate;
        templateStart = shiftIso(plan.result.endDate, 1);
      }
    }
    if (buildingEnd !== null) {
      if (buildingEnd > latestEnd) latestEnd = buildingEnd;
      nextStart = shiftIso(buildingEnd, 1);
    }
  }

  return { statements, plannedEnd: latestEnd };
}
