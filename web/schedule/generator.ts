// The schedule generator: builds sections, tasks and links from the procedure templates of the
// selected work categories and writes them in one batch, so a failure leaves nothing behind.
// `planFromTemplates` gives the statements without writing, for callers that write more rows in
// the same batch (the new-project wizard writes the whole project at once).

import type { CalendarRules } from '../rules';
import { insertDependencyStatement } from '../data/dependencies';
import { listProcedureTemplates } from '../data/masterData';
import { planSectionRow } from '../data/sections';
import { runBatch, type SqlStatement } from '../data/sqlStatements';
import { insertTaskStatement } from '../data/tasks';
import type { Holiday, WorkCategory } from '../data/types';
import type { GenerationResult, PlacedStep } from './analysisTypes';
import { NO_CATEGORY_WARNING, paletteOf, placeCategories, type CategoryPlacement } from './generatorPlan';
import { shiftIso } from '../rules';

export interface GeneratorInput {
  projectId: string;
  startDate: string;
  rules: Pick<CalendarRules, 'saturdayWork' | 'sundayWork' | 'holidayWork'>;
  holidays: readonly Holiday[];
  /** In placing order. */
  selectedCategories: readonly WorkCategory[];
  buildingLabel: string | null;
  sortOrderBase?: number;
  skipApplications?: ReadonlySet<string>;
  /** Applications and scaffolding placed so far, by dedupe key; updated once the rows are written. */
  placedApplications?: Map<string, PlacedStep>;
  renovation: boolean;
}

export interface GenerationPlan {
  result: GenerationResult;
  statements: SqlStatement[];
  /** Every placed application and scaffold step, the input's entries included. */
  placedApplications: Map<string, PlacedStep>;
}

export async function generateFromTemplates(input: GeneratorInput): Promise<GenerationResult> {
  const plan = await planFromTemplates(input);
  await runBatch(plan.statements);
  // The caller's map changes only after the rows are written.
  if (input.placedApplications) for (const [key, step] of plan.placedApplications) input.placedApplications.set(key, step);
  return plan.result;
}

/** Reads the templates and gives the rows to write; writes nothing and leaves the input's map as it is. */
export async function planFromTemplates(input: GeneratorInput): Promise<GenerationPlan> {
  const placed = new Map(input.placedApplications ?? []);
  if (input.selectedCategories.length === 0) {
    const result: GenerationResult = {
      sectionsCreated: 0,
      tasksCreated: 0,
      dependenciesCreated: 0,
      estimatedEndDate: shiftIso(input.startDate, 30),
      warnings: [NO_CATEGORY_WARNING],
    };
    return { result, statements: [], placedApplications: placed };
  }
  const rules: CalendarRules = {
    saturdayWork: input.rules.saturdayWork,
    sundayWork: input.rules.sundayWork,
    holidayWork: input.rules.holidayWork,
    holidays: new Set(input.holidays.map((h) => h.date)),
  };
  const label = input.buildingLabel && input.buildingLabel.trim() !== '' ? input.buildingLabel : null;
  const statements: SqlStatement[] = [];
  const categories: CategoryPlacement[] = [];
  for (const [b, category] of input.selectedCategories.entries()) {
    const colours = paletteOf(b);
    const { section, statements: sectionStatements } = await planSectionRow({
      project_id: input.projectId,
      category_id: category.id,
      label: label === null ? null : `${category.name}（${label}）`,
      sort_order: (input.sortOrderBase ?? 0) + b + 1,
      color_header: colours.header,
      color_data: colours.data,
    });
    statements.push(...sectionStatements);
    categories.push({ category, sectionId: section.id, templates: await listProcedureTemplates(category.id) });
  }

  let tasksCreated = 0;
  let dependenciesCreated = 0;
  const { cursor, warnings } = placeCategories(
    input.startDate,
    categories,
    { rules, buildingLabel: label, renovation: input.renovation, skipApplications: input.skipApplications ?? new Set(), placedApplications: placed },
    {
      addTask: (task) => {
        const { task: row, statement } = insertTaskStatement({ project_id: input.projectId, ...task });
        statements.push(statement);
        tasksCreated++;
        return row.id;
      },
      addLink: (link) => {
        statements.push(insertDependencyStatement({ ...link, dependency_type: 'FS' }).statement);
        dependenciesCreated++;
      },
    },
  );
  const result: GenerationResult = {
    sectionsCreated: categories.length,
    tasksCreated,
    dependenciesCreated,
    estimatedEndDate: shiftIso(cursor, -1),
    warnings,
  };
  return { result, statements, placedApplications: placed };
}
