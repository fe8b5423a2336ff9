// What the project page derives from the store's rows for its header, the chart, the prints and
// the workbooks. Each value is recomputed only when its own inputs change (the store keeps
// unchanged rows and lists identical), and the critical path only while it is shown. The
// whole-list figures run again only when a task changed in a field they read.
import { useMemo, useState } from 'react';
import { buildBaselineOverlay, type BaselineOverlay } from '../chart/baselineOverlay';
import { sameForNoteDays } from '../chart/chartViewMemos';
import { dayHighlightOf, noteDaysOf, type DayHighlight } from '../chart/dayHighlight';
import { emphasesOf, type Emphasis } from '../chart/emphasis';
import { sectionBandOf, type SectionBandSetting } from '../chart/sectionBand';
import type { Baseline, Dependency, Holiday, Project, Task } from '../data/types';
import { countStatus, hasPlannedDates } from '../rules';
import type { CriticalPathResult } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { computeCriticalPath } from '../schedule/criticalPath';
import { findStartsBeforeApproval } from '../schedule/dependencyRules';
import { sameFields, taskListMemo } from '../schedule/taskListMemo';
import { taskKind } from '../rules';
import { earnedValue } from './projectCommands';

/** The chart's current settings that prints and workbooks draw too. */
export interface PageOutputs {
  showSCurve: boolean;
  criticalIds: ReadonlySet<string> | null;
  dayHighlight: DayHighlight;
  sectionBand: SectionBandSetting;
  emphasis: Emphasis[];
  noteDays: ReadonlySet<string>;
  baseline: BaselineOverlay | null;
}

interface DerivedInputs {
  project: Project | null;
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  holidays: readonly Holiday[];
  baselines: readonly Baseline[];
  showCP: boolean;
  overlayBaselineId: string | null;
}

export function useProjectDerived({ project, tasks, dependencies, holidays, baselines, showCP, overlayBaselineId }: DerivedInputs) {
  const open = project !== null;
  const saturday = project?.saturday_work;
  const sunday = project?.sunday_work;
  const holiday = project?.holiday_work;
  const rules = useMemo(
    () => workRulesOf({ saturday_work: saturday ?? 0, sunday_work: sunday ?? 0, holiday_work: holiday ?? 0 }, holidays),
    [saturday, sunday, holiday, holidays],
  );
  const cpResult: CriticalPathResult | null = useMemo(
    () => (showCP && open ? computeCriticalPath(tasks as Task[], dependencies as Dependency[], rules) : null),
    [showCP, open, tasks, dependencies, rules],
  );
  const criticalIds = showCP && cpResult && !cpResult.hasCycle ? cpResult.critical : null;
  const baseline = useMemo(() => buildBaselineOverlay(baselines, overlayBaselineId, tasks), [baselines, overlayBaselineId, tasks]);
  const [memo] = useState(derivedMemos);
  const noteDays = useMemo(() => memo.noteDays(tasks), [memo, tasks]);
  const counts = useMemo(() => memo.counts(tasks), [memo, tasks]);
  const earned = useMemo(() => memo.earned(tasks), [memo, tasks]);
  const beforePermit = useMemo(
    () => memo.beforePermit(tasks, dependencies, open ? rules : undefined),
    [memo, tasks, dependencies, rules, open],
  );
  const dayHighlightText = project?.day_highlight ?? null;
  const sectionBandText = project?.section_band ?? null;
  const emphasisText = project?.emphasis ?? null;
  const dayHighlight = useMemo(() => dayHighlightOf({ day_highlight: dayHighlightText }), [dayHighlightText]);
  const sectionBand = useMemo(() => sectionBandOf({ section_band: sectionBandText }), [sectionBandText]);
  const emphasis = useMemo(() => emphasesOf({ emphasis: emphasisText }), [emphasisText]);
  return { rules, cpResult, criticalIds, baseline, noteDays, counts, earned, beforePermit, dayHighlight, sectionBand, emphasis };
}

const sameWeightFields = sameFields<Task>(['duration_days', 'cost', 'status', 'progress']);
const samePlannedDates = sameFields<Task>(['planned_start', 'planned_end']);

/**
 * What the progress figure reads of a task: its weight and progress, and whether it is a note
 * row. The planned dates count only by being there, unless the weight is the span's length (no
 * working days given), so a cascade that moves tasks keeps the figure.
 */
function sameForEarned(a: Task, b: Task): boolean {
  return (
    sameWeightFields(a, b) &&
    (a.step_type === 'note') === (b.step_type === 'note') &&
    hasPlannedDates(a) === hasPlannedDates(b) &&
    ((a.duration_days ?? 0) > 0 || samePlannedDates(a, b))
  );
}

const sameDatesAndLead = sameFields<Task>(['planned_start', 'planned_end', 'lead_days']);

/** The tasks that an application links to: the approval check reads their starts. */
function applicationSuccessors(tasks: readonly Task[], links: readonly Dependency[]): Set<string> {
  const applications = new Set(tasks.filter((t) => taskKind(t) === 'application').map((t) => t.id));
  const ids = new Set<string>();
  for (const l of links) if (applications.has(l.predecessor_id)) ids.add(l.successor_id);
  return ids;
}

/**
 * The approval check, run again only when an edit changes what it reads: a task's kind; of an
 * application its dates, lead days and name, whose rows show it; of a task an application links
 * to its dates (the links are an input of their own). A cascade that moves no such task keeps it.
 */
function approvalMemo() {
  let watched: ReadonlySet<string> = new Set();
  const same = (a: Task, b: Task) => {
    const kind = taskKind(a);
    if (taskKind(b) !== kind) return false;
    if (kind === 'application') return sameDatesAndLead(a, b) && a.name === b.name;
    return !watched.has(a.id) || sameDatesAndLead(a, b);
  };
  return taskListMemo(same, (tasks, links: readonly Dependency[], rules: ReturnType<typeof workRulesOf> | undefined) => {
    watched = applicationSuccessors(tasks, links);
    return findStartsBeforeApproval(tasks, links, rules);
  });
}

/** What the status counts read of a task: whether it is a note row, and its status. */
function sameForCounts(a: Task, b: Task): boolean {
  return a.status === b.status && (a.step_type === 'note') === (b.step_type === 'note');
}

/** The remembered whole-list figures of one project page. */
export function derivedMemos() {
  return {
    noteDays: taskListMemo(sameForNoteDays, (tasks) => noteDaysOf(tasks)),
    counts: taskListMemo(sameForCounts, (tasks) => countStatus(tasks)),
    earned: taskListMemo(sameForEarned, (tasks) => earnedValue(tasks)),
    beforePermit: approvalMemo(),
  };
}
