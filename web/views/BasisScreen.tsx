// The schedule-basis screen: why the schedule is as long as it is, from rates, days off,
// manpower and the comparison with a saved baseline, on five tabs over one report.

import { useEffect, useMemo, useState } from 'react';
import { listProductivityRates } from '../data/productivityRates';
import type { CategoryMap, Dependency, Holiday, ProductivityRate, Project, Section, Task } from '../data/types';
import { todayIso } from '../schedule/isoDays';
import { useProjectStore } from '../schedule/projectStore';
import { LoadingText } from '../frame/LoadStates';
import { runAfterPaint } from '../frame/afterPaint';
import { SCROLL_FRAME } from '../frame/useVisibleBand';
import { BasisSummary } from './BasisSummary';
import { BasisTaskTable } from './BasisTaskTable';
import { ClosureTab } from './ClosureTab';
import { ManpowerTab } from './ManpowerTab';
import { BaselineTab } from './BaselineTab';
import { TabButton } from './BasisParts';
import { basisTabLabels, resolveCompareId, type BasisTab } from './basisTabs';
import { basisKeep, sameRates, type BasisKeep } from './basisKeep';

export interface BasisScreenProps {
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies?: readonly Dependency[];
  holidays: readonly Holiday[];
  categoryMap: CategoryMap;
  overlayBaselineId: string | null;
  onOverlayBaselineChange: (id: string | null) => void;
  onEditTask: (task: Task) => void;
  onExportExcel: (baselineId: string | null) => void;
  exportBusy: boolean;
  /** What the project page keeps of this screen while it is closed and opened again. */
  keep?: BasisKeep;
}

const NO_LINKS: readonly Dependency[] = [];

export function BasisScreen(props: BasisScreenProps) {
  const { project, sections, tasks, holidays, categoryMap, onEditTask } = props;
  const dependencies = props.dependencies ?? NO_LINKS;
  const siteDayRecords = useProjectStore((s) => s.siteDayRecords);
  const baselines = useProjectStore((s) => s.baselines);
  const [tab, setTab] = useState<BasisTab>('summary');
  const [ownKeep] = useState(basisKeep);
  const keep = props.keep ?? ownKeep;
  // Null until the list has come: the report is built once, with the rates, not before and
  // after. The list kept from the last opening stands until a read list differs from it.
  const [rates, setRates] = useState<readonly ProductivityRate[] | null>(keep.rates);
  const [chosenCompareId, setChosenCompareId] = useState<string | null>(null);
  const compareId = resolveCompareId(chosenCompareId, baselines);
  const todayISO = todayIso();

  useEffect(() => {
    let live = true;
    listProductivityRates().then(
      (list) => {
        if (!live || (keep.rates !== null && sameRates(keep.rates, list))) return;
        keep.rates = list;
        setRates(list);
      },
      // Without rates every task simply counts as having none.
      () => live && keep.rates === null && setRates([]),
    );
    return () => {
      live = false;
    };
  }, [keep]);

  // The plan does not need the rates: it is analysed while they load (the request above is on
  // its way), and the report that follows them finds it remembered. Later renders analyse
  // through the same memo.
  useEffect(() => {
    keep.plan({ project, tasks, dependencies, holidays, todayISO });
  }, [keep]);

  useEffect(() => {
    if (chosenCompareId !== compareId) setChosenCompareId(compareId);
  }, [chosenCompareId, compareId]);

  // The critical path and the envelope, the costly part, follow the plan alone: a site-day
  // record, a baseline or another comparison choice does not redo them.
  const ratesKnown = rates !== null;
  const planned = useMemo(
    () => (ratesKnown ? keep.plan({ project, tasks, dependencies, holidays, todayISO }) : null),
    [ratesKnown, keep, project, tasks, dependencies, holidays, todayISO],
  );
  const report = useMemo(
    () =>
      rates &&
      planned &&
      keep.report({
        project,
        sections,
        tasks,
        dependencies,
        holidays,
        rates,
        siteDayRecords,
        baselines,
        baselineId: compareId,
        categoryMap,
        todayISO,
        planned,
      }),
    [keep, planned, project, sections, tasks, dependencies, holidays, rates, siteDayRecords, baselines, compareId, categoryMap, todayISO],
  );
  const reportBaselineId = report?.baseline?.record.id ?? null;
  // The summary does not need the task rows; they are made once it is on the screen, so the
  // task table opens without making them.
  useEffect(() => (report ? runAfterPaint(() => void report.basis.rows) : undefined), [report]);

  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="border-b border-gray-200 bg-white px-4 pt-3 dark:border-slate-700 dark:bg-slate-800">
        <h2 className="text-base font-bold">📐 工期の根拠</h2>
        <p className="text-xs text-gray-600 dark:text-slate-400">この工期がなぜこの長さかを、歩掛・休み・人員・当初工程との比較で示します</p>
        <div className="mt-2 flex flex-wrap items-end gap-1">
          <div role="tablist" className="flex flex-wrap gap-1">
            {basisTabLabels(baselines.length).map(({ tab: t, label }) => (
              <TabButton key={t} active={tab === t} onClick={() => setTab(t)}>
                {label}
              </TabButton>
            ))}
          </div>
          <button
            type="button"
            className="mb-1 ml-auto rounded border border-green-600 px-3 py-1 text-sm text-green-700 hover:bg-green-50 disabled:opacity-50"
            disabled={props.exportBusy || !report}
            title="この画面の内容（概要・作業ごとの根拠・週休2日・閉所の記録・人員・基準工程との比較・出来高の帯）を Excel にまとめます"
            onClick={() => props.onExportExcel(reportBaselineId)}
          >
            📑 Excel で出力
          </button>
        </div>
      </div>
      <div className="min-h-0 flex-1 overflow-auto p-4" {...SCROLL_FRAME}>
        {!report && <LoadingText />}
        {report && tab === 'summary' && <BasisSummary report={report} baselineCount={baselines.length} onTab={setTab} />}
        {report && tab === 'basis' && <BasisTaskTable report={report} tasks={tasks} onEditTask={onEditTask} />}
        {report && tab === 'closure' && <ClosureTab report={report} todayISO={todayISO} />}
        {report && tab === 'manpower' && <ManpowerTab report={report} sections={sections} tasks={tasks} onEditTask={onEditTask} />}
        {report && tab === 'baseline' && (
          <BaselineTab
            report={report}
            project={project}
            sections={sections}
            tasks={tasks}
            compareId={reportBaselineId}
            onCompare={setChosenCompareId}
            overlayBaselineId={props.overlayBaselineId}
            onOverlayBaselineChange={props.onOverlayBaselineChange}
          />
        )}
      </div>
    </div>
  );
}
