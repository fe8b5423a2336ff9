// Records produced by the schedule analyses. Dates travel as "YYYY-MM-DD" texts.
// This is the one place for these types; screens and outputs import them from here.

import type { CalendarRules } from '../rules';
import type {
  Baseline,
  CategoryMap,
  Dependency,
  Holiday,
  IsoDate,
  Project,
  ProductivityRate,
  Section,
  SiteDayKind,
  SiteDayRecord,
  Task,
} from '../data/types';
import type { BaselineComparison, BaselineSnapshot } from '../data/baselineSnapshot';

// ---- Dependencies and cascade ----

/** An application task with its approval day and the deadline for submitting it. */
export interface ApplicationLeadRow {
  taskId: string;
  name: string;
  leadDays: number;
  /** planned_end + lead days (calendar days). */
  approvalISO: IsoDate;
  /** Earliest planned_start among the tasks the application links to. */
  successorStartISO: IsoDate | null;
  submitDeadlineISO: IsoDate | null;
  /** Calendar days from planned_end to the submit deadline. */
  slackDays: number | null;
  startsBeforeApproval: boolean;
}

/** A finish-to-start link whose successor starts before the link allows. */
export interface FsViolation {
  successorId: string;
  successorName: string;
  predecessorId: string;
  predecessorName: string;
  earliestStartISO: IsoDate;
  actualStartISO: IsoDate;
  overlapDays: number;
}

/** Outcome of checking a new link; null means the link may be made. */
export type LinkCheckCode = 'self' | 'missing' | 'note' | 'duplicate' | 'cycle';

/** The planned dates that the scheduling analyses write. */
export interface DatePatch {
  planned_start: IsoDate;
  planned_end: IsoDate;
  duration_days: number;
}

/** One task and its new dates (shaped like the store's task patch). */
export interface DateUpdate {
  id: string;
  patch: DatePatch;
}

export interface CascadeInput {
  taskId: string;
  newStart: IsoDate;
  newEnd: IsoDate;
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  rules: CalendarRules;
}

export interface CascadeResult {
  updates: DateUpdate[];
  warnings: string[];
}

/** New dates suggested for an application so that it is submitted in time. */
export interface ApplicationFit {
  planned_start: IsoDate;
  planned_end: IsoDate;
  collisionNote: string | null;
}

// ---- Critical path, rebuild, crew proposal ----

export interface CriticalPathResult {
  /** Float in working days, 0 or more, of every dated non-note task. */
  floats: ReadonlyMap<string, number>;
  critical: ReadonlySet<string>;
  projectEndISO: IsoDate | null;
  hasCycle: boolean;
  fsEdgeCount: number;
  datedCount: number;
}

export interface RebuildInput {
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  rules: CalendarRules;
  /** Working days per task id; tasks without an entry keep their current length. */
  durations: ReadonlyMap<string, number>;
}

export interface RebuildResult {
  /** Only tasks whose dates or duration change, in placing order. */
  updates: Map<string, DatePatch>;
  /** Dated tasks with actual dates; never moved. */
  pinned: Set<string>;
  projectEndISO: IsoDate | null;
  projectEndBeforeISO: IsoDate | null;
  warnings: string[];
}

/** The quantity basis of one task for the crew proposal. */
export interface CrewBasisRow {
  taskId: string;
  quantity: number;
  /** Quantity one crew does per day. */
  rate: number;
  crew: number;
  crewSize: number | null;
}

export interface CrewProposalInput {
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  rules: CalendarRules;
  base: readonly CrewBasisRow[];
  /** The contract end (the project's planned_end). */
  deadlineISO: IsoDate | null;
  maxCrew?: number;
  maxAdditionalWorkers?: number | null;
  excluded?: ReadonlySet<string>;
}

export interface CrewProposalItem {
  taskId: string;
  fromCrew: number;
  toCrew: number;
  fromDays: number;
  toDays: number;
  addedWorkers: number | null;
}

export interface CrewProposal {
  items: CrewProposalItem[];
  projectEndISO: IsoDate | null;
  overrunAfter: number | null;
  fits: boolean;
  totalAddedWorkers: number;
  unknownWorkerCounts: boolean;
  crews: Map<string, number>;
}

// ---- Progress curves and envelope ----

/** Cumulative share 0..1 per calendar day. */
export type Curve = number[];

export interface ProgressCurves {
  planned: Curve;
  actual: Curve;
}

export interface ChartRange {
  startDate: IsoDate;
  endDate: IsoDate;
  dayCount: number;
}

export interface ProgressAtToday {
  todayIndex: number;
  inRange: boolean;
  planned: number;
  actual: number;
  diff: number;
  workCount: number;
}

/** Inclusive span of a task. */
export interface DateSpan {
  start: IsoDate;
  end: IsoDate;
}

export interface EnvelopeInput {
  project: Project;
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  rules: CalendarRules;
  /** Today's date text for the actual curve; defaults to the clock. */
  todayISO?: IsoDate;
}

export interface ProgressEnvelopeResult {
  startDate: IsoDate;
  dayCount: number;
  planned: Curve;
  actual: Curve;
  early: Curve;
  late: Curve;
  deadlineISO: IsoDate;
  deadlineSource: 'contract' | 'plan';
  planOverrunDays: number;
  fsEdgeCount: number;
  noPredecessorCount: number;
  datedCount: number;
  earlySpans: Map<string, DateSpan>;
  lateSpans: Map<string, DateSpan>;
}

export type ProgressEnvelope =
  | { ok: false; reason: 'no-tasks' | 'cycle' }
  | { ok: true; result: ProgressEnvelopeResult };

/** A point of a drawn curve. */
export interface CurvePoint {
  x: number;
  y: number;
}

/** The part of a 2D path that the smooth curve draws on. */
export interface CurvePath {
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
  bezierCurveTo(c1x: number, c1y: number, c2x: number, c2y: number, x: number, y: number): void;
}

// ---- Rates and manpower ----

export type RateUnitKind = 'days-per-unit' | 'per-person' | 'per-crew';

export interface ManpowerBasis {
  quantity: number;
  rate: number;
  unit: string;
  crewSize: number | null;
  crewDays: number;
}

export interface TaskManpower {
  taskId: string;
  source: 'manual' | 'rate';
  manDays: number;
  perDay: number;
  days: IsoDate[];
  basis?: ManpowerBasis;
}

export interface ManpowerLoading {
  startISO: IsoDate | null;
  dayCount: number;
  total: number[];
  bySection: Map<string, number[]>;
  peak: { value: number; iso: IsoDate | null };
  totalManDays: number;
  averageOnWorkingDays: number;
  tasks: TaskManpower[];
  unknown: Task[];
  counts: { manual: number; rate: number; unknown: number };
}

export interface MonthlyManpower {
  ym: string;
  manDays: number;
  peak: number;
}

export interface RateSearchHit {
  rate: ProductivityRate;
  categoryName: string;
}

// ---- Closure statistics and the schedule-basis report ----

export type ClosureJudge = 'ok' | 'ok_weekends' | 'ng' | 'none';

export interface ClosurePeriod {
  startISO: IsoDate;
  endISO: IsoDate;
  endSource: 'actual' | 'contract' | 'plan';
}

export interface ClosureDay {
  iso: IsoDate;
  inTarget: boolean;
  planClosed: boolean;
  closed: boolean;
  weekend: boolean;
  past: boolean;
  kind: SiteDayKind | null;
  note: string | null;
}

export interface ClosureMonth {
  ym: string;
  firstISO: IsoDate;
  lastISO: IsoDate;
  targetDays: number;
  excludedDays: number;
  planClosed: number;
  closed: number;
  closedPast: number;
  pastDays: number;
  weekendDays: number;
  rainDays: number;
  otherClosedDays: number;
  workedDays: number;
  judge: ClosureJudge;
  planJudge: ClosureJudge;
  status: 'past' | 'current' | 'future';
}

export interface ClosureStats {
  period: ClosurePeriod;
  months: ClosureMonth[];
  total: { targetDays: number; planClosed: number; closed: number; judge: ClosureJudge; planJudge: ClosureJudge };
  monthly: { ok: boolean; planOk: boolean; ngMonths: string[]; planNgMonths: string[] };
  weekends: { weekendDays: number; workedWeekendDates: IsoDate[]; uncoveredDates: IsoDate[]; ok: boolean };
  counts: Record<SiteDayKind, number>;
}

export interface BasisRow {
  taskId: string;
  name: string;
  sectionName: string;
  kindLabel: string;
  start: IsoDate | null;
  end: IsoDate | null;
  workdays: number | null;
  quantity: number | null;
  quantityUnit: string | null;
  rateText: string | null;
  rateSource: string | null;
  crewDays: number | null;
  crews: number | null;
  manDays: number | null;
  perDay: number | null;
  manpowerSource: 'manual' | 'rate' | null;
  leadDays: number;
  float: number | null;
  critical: boolean;
  source: 'rate' | 'placed';
  notes: string[];
}

export interface ScheduleBasis {
  rows: BasisRow[];
  withRate: number;
  placedWork: number;
  critical: number;
  totalManDays: number;
  fsEdgeCount: number;
  hasCycle: boolean;
}

export interface PlanFigures {
  startISO: IsoDate;
  contractEndISO: IsoDate | null;
  lastEndISO: IsoDate | null;
  contractCalendarDays: number | null;
  planWorkdays: number | null;
  overrunDays: number | null;
}

export interface ScheduleBasisInput {
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  holidays: readonly Holiday[];
  rates: readonly ProductivityRate[];
  siteDayRecords: readonly SiteDayRecord[];
  /** In created_at order. */
  baselines: readonly Baseline[];
  baselineId?: string | null;
  categoryMap: CategoryMap;
  todayISO: IsoDate;
}

export interface ScheduleBasisReport {
  rules: CalendarRules;
  /** Display name of a section: its label, else its category's name, else "工種". */
  sectionName: (section: Section) => string;
  sectionNameById: Map<string, string>;
  /** Sorted by date. */
  siteDayRecords: SiteDayRecord[];
  plan: PlanFigures;
  period: ClosurePeriod | null;
  closure: ClosureStats | null;
  manpower: ManpowerLoading;
  manpowerMonthly: MonthlyManpower[];
  cp: CriticalPathResult;
  basis: ScheduleBasis;
  banana: ProgressEnvelope;
  baseline: { record: Baseline; snapshot: BaselineSnapshot; comparison: BaselineComparison } | null;
  brokenBaselines: number;
}

// ---- Generator and requirements ----

/** An application or scaffolding already placed, by its dedupe key. */
export interface PlacedStep {
  taskId: string;
  sectionId: string;
  end: IsoDate;
  waitDays: number;
}

export interface GenerationResult {
  sectionsCreated: number;
  tasksCreated: number;
  dependenciesCreated: number;
  estimatedEndDate: IsoDate;
  warnings: string[];
}

export type ProjectKind = 'building' | 'civil' | 'both';

export interface RequirementInput {
  haystack: string;
  projectType: ProjectKind;
  publicWorks: boolean;
  maxHeightM: number;
  totalFloorAreaM2: number;
  includeBaseline: boolean;
  renovation: boolean;
}

export interface RequirementRow {
  inspectionId: number | null;
  name: string;
  required: boolean;
  reason: string;
  authority: string | null;
  leadDays: number;
  timing: string;
}
