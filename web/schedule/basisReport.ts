// The schedule-basis report: one record with the plan figures, closure statistics, manpower,
// critical path, the basis of every task's duration, the progress envelope and the comparison
// with a baseline, from which the basis screen and its workbook are drawn.

import { countWorkingDays, isNoteTask, parseIsoDate, taskKind, type CalendarRules, isoDiff } from '../rules';
import { compareWithBaseline, parseBaselineSnapshot, type BaselineSnapshot } from '../data/baselineSnapshot';
import type { Baseline, CategoryMap, Holiday, ProductivityRate, Project, Section, Task } from '../data/types';
import type {
  BasisRow,
  CriticalPathResult,
  PlanFigures,
  ProgressEnvelope,
  ScheduleBasis,
  ScheduleBasisInput,
  ScheduleBasisReport,
  TaskManpower,
} from './analysisTypes';
import { computeCriticalPath } from './criticalPath';
import { buildFsGraph } from './fsGraph';
import { closurePeriod, computeClosureStats } from './closure';
import { evaluateManpower, manpowerDayCount, manpowerLoading, monthlyManpower, type ManpowerEvaluations } from './manpower';
import { computeProgressEnvelope } from './progressEnvelope';
import { crewDaysFor, lacksCrewSize, rateText } from './rateArithmetic';

export const basisKindLabels: Readonly<Record<string, string>> = {
  work: '作業',
  inspection: '検査',
  application: '申請',
  curing: '養生',
  note: '工事外',
};

export const SECTION_NAME_FALLBACK = '工種';

// One holiday set per list of holiday rows, so the calendar index behind it is built once; kept
// while the list lives (the store replaces the list, never changes it).
const holidaySets = new WeakMap<readonly Holiday[], ReadonlySet<string>>();

/** The working-day rules of a project: its three work flags and the dates of all holidays. */
export function workRulesOf(
  project: Pick<Project, 'saturday_work' | 'sunday_work' | 'holiday_work'>,
  holidays: readonly Holiday[],
): CalendarRules {
  let set = holidaySets.get(holidays);
  if (!set) {
    set = new Set(holidays.map((h) => h.date));
    holidaySets.set(holidays, set);
  }
  return {
    saturdayWork: !!project.saturday_work,
    sundayWork: !!project.sunday_work,
    holidayWork: !!project.holiday_work,
    holidays: set,
  };
}

export function sectionNameOf(categoryMap: CategoryMap): (section: Section) => string {
  return (section) => section.label || categoryMap.get(section.category_id)?.name || SECTION_NAME_FALLBACK;
}

function planFigures(project: Project, tasks: readonly Task[], rules: CalendarRules): PlanFigures {
  const startISO = project.start_date;
  const contractEndISO = project.planned_end ?? null;
  let lastEndISO: string | null = null;
  for (const t of tasks) {
    if (!isNoteTask(t) && t.planned_end && (lastEndISO === null || t.planned_end > lastEndISO)) lastEndISO = t.planned_end;
  }
  return {
    startISO,
    contractEndISO,
    lastEndISO,
    contractCalendarDays:
      contractEndISO && startISO && contractEndISO >= startISO ? isoDiff(startISO, contractEndISO) + 1 : null,
    planWorkdays:
      lastEndISO && startISO && lastEndISO >= startISO
        ? countWorkingDays(parseIsoDate(startISO), parseIsoDate(lastEndISO), rules)
        : null,
    overrunDays: contractEndISO && lastEndISO ? Math.max(isoDiff(contractEndISO, lastEndISO), 0) : null,
  };
}

/** Whole crew-days of a quantity at a rate, at least 1; null without a basis. */
function wholeCrewDays(quantity: number | null, rate: ProductivityRate | undefined): number | null {
  if (!rate || quantity === null) return null;
  const crewDays = crewDaysFor(quantity, rate);
  return crewDays === null ? null : Math.max(Math.ceil(crewDays - 1e-9), 1);
}

function basisRow(
  task: Task,
  sectionName: string,
  rate: ProductivityRate | undefined,
  manpower: TaskManpower | 'unknown' | null,
  rules: CalendarRules,
  cp: CriticalPathResult,
): BasisRow {
  const kind = taskKind(task);
  const dated = !!task.planned_start && !!task.planned_end;
  const workdays = !dated ? null : manpower !== null && manpower !== 'unknown' ? manpower.days.length : manpowerDayCount(task, rules);
  const quantity = quantityOf(task);
  const crewDays = wholeCrewDays(quantity, rate);
  // Crews are only known with crew-days and a positive number of working days.
  const crews =
    crewDays !== null && workdays !== null && workdays > 0 ? Math.max(Math.ceil(crewDays / workdays - 1e-9), 1) : null;
  const known = manpower !== null && manpower !== 'unknown' ? manpower : null;

  const notes: string[] = [];
  if (kind === 'work') {
    if (!rate) notes.push('歩掛が未選択');
    else if (quantity === null) notes.push('数量が未入力');
    else if (crewDays === null) notes.push('歩掛の値が 0');
    if (rate && lacksCrewSize(rate)) notes.push('1班の人数が歩掛に無いので1人で計算');
  }
  if (!dated) notes.push('日付が未設定');
  if (dated && manpower === 'unknown') notes.push('人数が出せない（1日の人数か、数量と歩掛の人数を入れる）');

  const rateSource = rate ? [rate.source, rate.condition].filter((t) => !!t).join('・') || null : null;
  const lead = kind === 'application' && Number.isFinite(task.lead_days) ? task.lead_days : 0;
  return {
    taskId: task.id,
    name: task.name,
    sectionName,
    kindLabel: Object.hasOwn(basisKindLabels, kind) ? basisKindLabels[kind] : kind,
    start: task.planned_start,
    end: task.planned_end,
    workdays,
    quantity,
    quantityUnit: task.quantity_unit,
    rateText: rate ? rateText(rate) : null,
    rateSource,
    crewDays,
    crews,
    manDays: known?.manDays ?? null,
    perDay: known?.perDay ?? null,
    manpowerSource: known?.source ?? null,
    leadDays: lead,
    float: cp.floats.get(task.id) ?? null,
    critical: cp.critical.has(task.id),
    source: crewDays !== null ? 'rate' : 'placed',
    notes,
  };
}

/** The quantity of a task when it has one above 0. */
function quantityOf(task: Task): number | null {
  return (task.quantity ?? 0) > 0 ? (task.quantity as number) : null;
}

function rateOf(task: Task, ratesById: ReadonlyMap<number, ProductivityRate>): ProductivityRate | undefined {
  return task.productivity_id === null ? undefined : ratesById.get(task.productivity_id);
}

/** Tasks by their section's order, then their own, equal ones as listed. */
function inSectionOrder(sections: readonly Section[], tasks: readonly Task[]): Task[] {
  const sectionOrder = new Map(sections.map((s) => [s.id, s.sort_order]));
  const sectionKey = new Float64Array(tasks.length);
  const taskKey = new Float64Array(tasks.length);
  const order: number[] = [];
  tasks.forEach((t, i) => {
    sectionKey[i] = sectionOrder.get(t.section_id) ?? 0;
    taskKey[i] = t.sort_order;
    order.push(i);
  });
  order.sort((a, b) => sectionKey[a] - sectionKey[b] || taskKey[a] - taskKey[b] || a - b);
  return order.map((i) => tasks[i]);
}

export function buildBasis(
  sections: readonly Section[],
  tasks: readonly Task[],
  ratesById: ReadonlyMap<number, ProductivityRate>,
  manpower: ManpowerEvaluations,
  rules: CalendarRules,
  cp: CriticalPathResult,
  sectionNameById: ReadonlyMap<string, string>,
): ScheduleBasis {
  // The counts are what the summary shows; the rows (and their man-day total) are made when
  // first read, by the task table or the workbook.
  let withRate = 0;
  let placedWork = 0;
  let critical = 0;
  for (const t of tasks) {
    if (isNoteTask(t)) continue;
    if (wholeCrewDays(quantityOf(t), rateOf(t, ratesById)) !== null) withRate++;
    else if (taskKind(t) === 'work') placedWork++;
    if (cp.critical.has(t.id)) critical++;
  }
  let rows: BasisRow[] | undefined;
  const allRows = () =>
    (rows ??= inSectionOrder(sections, tasks.filter((t) => !isNoteTask(t))).map((t) =>
      basisRow(t, sectionNameById.get(t.section_id) ?? '', rateOf(t, ratesById), manpower.get(t.id) ?? null, rules, cp),
    ));
  return {
    get rows() {
      return allRows();
    },
    withRate,
    placedWork,
    critical,
    get totalManDays() {
      return allRows().reduce((sum, r) => sum + (r.manDays ?? 0), 0);
    },
    fsEdgeCount: cp.fsEdgeCount,
    hasCycle: cp.hasCycle,
  };
}

// The read snapshot of each baseline record (the store never changes a record in place), so a
// report built again does not parse every stored copy again.
const readSnapshots = new WeakMap<Baseline, BaselineSnapshot | null>();

function snapshotOf(record: Baseline): BaselineSnapshot | null {
  let snapshot = readSnapshots.get(record);
  if (snapshot === undefined) {
    snapshot = parseBaselineSnapshot(record.snapshot);
    readSnapshots.set(record, snapshot);
  }
  return snapshot;
}

function compareBaseline(
  input: ScheduleBasisInput,
  sectionName: (section: Section) => string,
): Pick<ScheduleBasisReport, 'baseline' | 'brokenBaselines'> {
  const readable: { record: Baseline; snapshot: BaselineSnapshot }[] = [];
  let brokenBaselines = 0;
  for (const record of input.baselines) {
    const snapshot = snapshotOf(record);
    if (snapshot) readable.push({ record, snapshot });
    else brokenBaselines++;
  }
  const chosen = input.baselineId ? readable.find((b) => b.record.id === input.baselineId) : readable[0];
  if (!chosen) return { baseline: null, brokenBaselines };
  const comparison = compareWithBaseline(chosen.snapshot, input.project, input.sections, input.tasks, sectionName);
  return { baseline: { ...chosen, comparison }, brokenBaselines };
}

/** The parts of the report that follow the plan and its links alone, kept while only rates, records or baselines change. */
export interface PlanAnalyses {
  rules: CalendarRules;
  cp: CriticalPathResult;
  banana: ProgressEnvelope;
}

export type PlanInput = Pick<ScheduleBasisInput, 'project' | 'tasks' | 'dependencies' | 'holidays' | 'todayISO'>;

export function analysePlan(input: PlanInput): PlanAnalyses {
  const { project, tasks, dependencies, holidays, todayISO } = input;
  const rules = workRulesOf(project, holidays);
  const graph = buildFsGraph(tasks, dependencies);
  return {
    rules,
    cp: computeCriticalPath(tasks, dependencies, rules, graph),
    banana: computeProgressEnvelope({ project, tasks, dependencies, rules, todayISO }, graph),
  };
}

/** `planned` is `analysePlan` of the same input, for a caller that keeps it between reports. */
export function buildScheduleBasisReport(input: ScheduleBasisInput, planned: PlanAnalyses = analysePlan(input)): ScheduleBasisReport {
  const { project, sections, tasks, rates, todayISO } = input;
  const { rules, cp, banana } = planned;
  const sectionName = sectionNameOf(input.categoryMap);
  const sectionNameById = new Map(sections.map((s) => [s.id, sectionName(s)]));
  const ratesById = new Map(rates.map((r) => [r.id, r]));
  const period = closurePeriod(project, tasks);
  const evaluations = evaluateManpower(tasks, ratesById, rules);
  const manpower = manpowerLoading(tasks, evaluations);
  return {
    rules,
    sectionName,
    sectionNameById,
    siteDayRecords: [...input.siteDayRecords].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0)),
    plan: planFigures(project, tasks, rules),
    period,
    closure: period ? computeClosureStats(period, rules, input.siteDayRecords, todayISO) : null,
    manpower,
    manpowerMonthly: monthlyManpower(manpower),
    cp,
    basis: buildBasis(sections, tasks, ratesById, evaluations, rules, cp, sectionNameById),
    banana,
    ...compareBaseline(input, sectionName),
  };
}
