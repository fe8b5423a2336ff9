// Applies a user template to a project: a section with one task per step and the links
// between them, placed from a start date, written as one all-or-nothing write. `planUserTemplate`
// reads and checks the same and gives the statements, for callers that write them with more rows.
import type { CalendarRules } from '../rules';
import { insertDependencyStatement } from './dependencies';
import { nextSectionSortOrder, planSectionRow, DEFAULT_COLOR_DATA, DEFAULT_COLOR_HEADER } from './sections';
import { placeholders, runBatch, selectRows, type SqlStatement } from './sqlStatements';
import { insertTaskStatement } from './tasks';
import { placeTemplate, type TemplateSnapshot } from './templateSnapshot';
import type { IsoDate, Section } from './types';

export interface ApplyUserTemplateInput {
  projectId: string;
  snapshot: TemplateSnapshot;
  startDate: IsoDate;
  rules: CalendarRules;
  label: string | null;
  sortOrder?: number;
}

export interface ApplyUserTemplateResult {
  section: Section;
  taskCount: number;
  dependencyCount: number;
  endDate: IsoDate | null;
}

export async function applyUserTemplate(input: ApplyUserTemplateInput): Promise<ApplyUserTemplateResult> {
  const { result, statements } = await planUserTemplate(input);
  await runBatch(statements);
  return result;
}

/** Checks the template against the masters and gives its rows; writes nothing. */
export async function planUserTemplate(
  input: ApplyUserTemplateInput,
): Promise<{ result: ApplyUserTemplateResult; statements: SqlStatement[] }> {
  const { snapshot } = input;
  const category = await selectRows<{ id: number }>('SELECT id FROM m_work_categories WHERE id = $1 LIMIT 1;', [
    snapshot.categoryId,
  ]);
  if (category.length === 0) {
    throw new Error(`このテンプレートの工種（#${snapshot.categoryId}）がこのアプリの工種一覧にありません。`);
  }
  // An empty project gets sort order 1.
  const sortOrder = input.sortOrder ?? (await nextSectionSortOrder(input.projectId));
  const { section, statements } = await planSectionRow({
    project_id: input.projectId,
    category_id: snapshot.categoryId,
    label: input.label,
    sort_order: sortOrder,
    color_header: snapshot.colorHeader ?? DEFAULT_COLOR_HEADER,
    color_data: snapshot.colorData ?? DEFAULT_COLOR_DATA,
  });

  const wantedRates = [...new Set(snapshot.steps.map((s) => s.productivityId).filter((id): id is number => id !== null))];
  const knownRates = new Set<number>();
  if (wantedRates.length > 0) {
    const rows = await selectRows<{ id: number }>(
      `SELECT id FROM m_productivity_rates WHERE id IN (${placeholders(wantedRates.length)});`,
      wantedRates,
    );
    for (const row of rows) knownRates.add(row.id);
  }

  const placement = placeTemplate(snapshot, input.startDate, input.rules);
  const taskIds = snapshot.steps.map((step, i) => {
    const placed = placement.steps[i];
    const { task, statement } = insertTaskStatement({
      project_id: input.projectId,
      section_id: section.id,
      name: step.name,
      bar_text: step.barText,
      description: step.description,
      step_type: step.stepType,
      step_type_prev: step.stepTypePrev,
      required_application: step.requiredApplication,
      lead_days: step.leadDays,
      planned_start: placed.start,
      planned_end: placed.end,
      duration_days: step.duration,
      quantity_unit: step.quantityUnit,
      productivity_id: step.productivityId !== null && knownRates.has(step.productivityId) ? step.productivityId : null,
      workers_per_day: step.workersPerDay,
      weather_sensitive: step.weatherSensitive,
      sort_order: i + 1,
    });
    statements.push(statement);
    return task.id;
  });
  for (const dep of snapshot.deps) {
    statements.push(
      insertDependencyStatement({
        predecessor_id: taskIds[dep.from],
        successor_id: taskIds[dep.to],
        dependency_type: dep.type,
        lag_days: dep.lag,
        is_hard: true,
      }).statement,
    );
  }
  return {
    result: { section, taskCount: snapshot.steps.length, dependencyCount: snapshot.deps.length, endDate: placement.endDate },
    statements,
  };
}
