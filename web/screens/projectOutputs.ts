// What the project page derives from the store's rows for its header, the chart, the prints and
// the workbooks. Each value is recomputed only when its own inputs change (the store keeps
// unchanged rows and lists identical), and the critical path only while it is shown.
import { useMemo } from 'react';
import { buildBaselineOverlay, type BaselineOverlay } from '../chart/baselineOverlay';
import { dayHighlightOf, noteDaysOf, type DayHighlight } from '../chart/dayHighlight';
import { emphasesOf, type Emphasis } from '../chart/emphasis';
import { sectionBandOf, type SectionBandSetting } from '../chart/sectionBand';
import type { Baseline, Dependency, Holiday, Project, Task } from '../data/types';
import { countStatus } from '../rules';
import type { CriticalPathResult } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { computeCriticalPath } from '../schedule/criticalPath';
import { findStartsBeforeApproval } from '../schedule/dependencyRules';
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
  const noteDays = useMemo(() => noteDaysOf(tasks), [tasks]);
  const counts = useMemo(() => countStatus(tasks), [tasks]);
  const earned = useMemo(() => earnedValue(tasks as Task[]), [tasks]);
  const beforePermit = useMemo(
    () => findStartsBeforeApproval(tasks as Task[], dependencies as Dependency[], open ? rules : undefined),
    [tasks, dependencies, rules, open],
  );
  const dayHighlightText = project?.day_highlight ?? null;
  const sectionBandText = project?.section_band ?? null;
  const emphasisText = project?.emphasis ?? null;
  const dayHighlight = useMemo(() => dayHighlightOf({ day_highlight: dayHighlightText }), [dayHighlightText]);
  const sectionBand = useMemo(() => sectionBandOf({ section_band: sectionBandText }), [sectionBandText]);
  const emphasis = useMemo(() => emphasesOf({ emphasis: emphasisText }), [emphasisText]);
  return { rules, cpResult, criticalIds, baseline, noteDays, counts, earned, beforePermit, dayHighlight, sectionBand, emphasis };
}
