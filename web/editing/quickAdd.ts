// The rules of the quick-add bar as pure functions: where a task goes, what it is suggested,
// and the row it becomes.
import type { NewTaskInput } from '../data/tasks';
import type { CategoryMap, Inspection, Project, Section, Task, TaskStepType } from '../data/types';
import { MISC_CATEGORY_ID } from '../data/seed/workCategories';
import { dateEntryProblem, shiftIso, type CalendarRules } from '../rules';
import { addWorkingIso, nextWorkingIso } from '../schedule/isoDays';
import type { RateSearchHit } from '../schedule/analysisTypes';
import { durationProblem, nextSortOrder, STEP_TYPE_OPTIONS, wholeDays } from './taskEditorForm';

export const KIND_LABELS: Readonly<Record<TaskStepType, string>> = Object.fromEntries(
  STEP_TYPE_OPTIONS.map((o) => [o.value, o.label]),
) as Record<TaskStepType, string>;

const TIMING_LABELS: Readonly<Record<string, string>> = {
  before_start: '着工前',
  during: '施工中',
  after_completion: '完了後',
};

export function timingText(timing: string): string {
  return TIMING_LABELS[timing] ?? timing;
}

/** The section label, else its category's name, else "工種". */
export function sectionLabel(section: Section, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || '工種';
}

/** The target kept while it exists; otherwise the 諸口工事 section, else the first one. */
export function targetSection(current: string | null, sections: readonly Section[]): string | null {
  if (current && sections.some((s) => s.id === current)) return current;
  return (sections.find((s) => s.category_id === MISC_CATEGORY_ID) ?? sections[0])?.id ?? null;
}

/** Inspection-master rows offered for the kind: applications, or the other rows for inspections. */
export function masterCandidates(inspections: readonly Inspection[], kind: TaskStepType, text: string): Inspection[] {
  if (kind !== 'application' && kind !== 'inspection') return [];
  const needle = text.trim();
  const rows = inspections.filter((i) => (kind === 'application' ? i.type === 'application' : i.type !== 'application'));
  const hits =
    needle === ''
      ? rows
      : rows.filter((i) => i.name.includes(needle) || (i.authority ?? '').includes(needle) || (i.description ?? '').includes(needle));
  return hits.slice(0, 10);
}

export interface QuickAddInput {
  project: Pick<Project, 'id' | 'start_date'>;
  sectionId: string;
  sectionTasks: readonly Task[];
  name: string;
  kind: TaskStepType;
  master: Inspection | null;
  rate: RateSearchHit | null;
  namesOnly: boolean;
  startDate: string;
  duration: string;
  rules: CalendarRules;
}

export interface QuickAddPlan {
  input: NewTaskInput;
  /** What the bar reports after the add. */
  added: string;
}

function latestEnd(tasks: readonly Task[]): string | null {
  let latest: string | null = null;
  for (const t of tasks) if (t.planned_end && (latest === null || t.planned_end > latest)) latest = t.planned_end;
  return latest;
}

/** Why the bar cannot add, or null: a typed start date must be in range (a name-only add ignores it). */
export function quickAddProblem(q: Pick<QuickAddInput, 'namesOnly' | 'startDate'>): string | null {
  return q.namesOnly ? null : dateEntryProblem('開始日', q.startDate);
}

/** The row the bar adds; throws, with the message the bar shows, when the end would pass 2200. */
export function quickAddPlan(q: QuickAddInput): QuickAddPlan {
  const name = q.name.trim();
  const application = q.kind === 'application';
  const fields: NewTaskInput = {
    project_id: q.project.id,
    section_id: q.sectionId,
    name,
    // Work takes its kind from its name, like a task typed into the chart.
    step_type: q.kind === 'work' ? null : q.kind,
    required_application: application ? (q.master?.name ?? name) : null,
    lead_days: application ? (q.master?.lead_days ?? 0) : 0,
    sort_order: nextSortOrder(q.sectionTasks),
    quantity_unit: q.rate?.rate.unit ?? null,
    productivity_id: q.rate?.rate.id ?? null,
  };
  const kindLabel = KIND_LABELS[q.kind];
  if (q.namesOnly) {
    return {
      input: { ...fields, planned_start: null, planned_end: null, duration_days: null },
      added: `${name}（名称のみ・${kindLabel}）`,
    };
  }
  const n = wholeDays(q.duration) ?? 1;
  const after = latestEnd(q.sectionTasks);
  const base = q.startDate || (after ? shiftIso(after, 1) : q.project.start_date);
  const start = nextWorkingIso(base, q.rules);
  const tooLong = durationProblem(start, n, q.rules);
  if (tooLong !== null) throw new Error(tooLong);
  const end = addWorkingIso(start, n, q.rules);
  return {
    input: { ...fields, planned_start: start, planned_end: end, duration_days: n },
    added: `${name}（${start} 〜 ${end}・${kindLabel}）`,
  };
}
