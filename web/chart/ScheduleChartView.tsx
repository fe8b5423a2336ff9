// The project page's chart view: the toolbar, the task list on the left and the scrolling
// chart with its pictures on the right. It composes the screen's settings, selection, popovers,
// scroll following and edit wiring, each a hook of its own; everything else goes to the project
// page through callbacks.

import { useCallback, useMemo, useRef, useState } from 'react';
import { usePrinting } from '../frame/usePrinting';
import { InitialScroll, useDarkScheme } from './chartScreenHooks';
import type { Attachment, CategoryMap, Dependency, Holiday, Project, Section, Task } from '../data/types';
import type { CriticalPathResult } from '../schedule/analysisTypes';
import { chartLayout } from './chartLayout';
import { ChartToolbar } from './ChartToolbar';
import { DayColorPanel, GanttMouseHelp } from './ChartPanels';
import { readLeftPanelWidth } from './chartRange';
import { AttachmentLayer } from './AttachmentLayer';
import { chartDayCount } from './dayAxis';
import type { BaselineOverlay, DayHighlight, Emphasis, SectionBandSetting } from './decorations';
import { EmphasisEditor } from './EmphasisEditor';
import { GanttCanvas } from './GanttCanvas';
import { LeftPanelSplitter } from './LeftPanelSplitter';
import { chartColors } from './palettes';
import { chartRowsOf, rowsHeight } from './rowModel';
import { chartViewMemos } from './chartViewMemos';
import { FloatingMonth, ListPane } from './ScrollFollowers';
import { useChartEditWiring } from './useChartEditWiring';
import { useChartPopovers } from './useChartPopovers';
import { useChartSelection } from './useChartSelection';
import { useChartSettings } from './useChartSettings';
import { useScrollFollow } from './useScrollFollow';
import { useTaskListActions } from './useTaskListActions';
import { DEFAULT_ZOOM_INDEX, zoomLevels } from './zoom';

export { DECORATION_SAVE_DELAY_MS } from './useChartSettings';

export interface ScheduleChartViewProps {
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies?: readonly Dependency[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  onTaskClick?: (task: Task) => void;
  onAddTask?: (sectionId: string) => void;
  onEmptyClick?: (sectionId: string, date: string) => void;
  onCommentEdit?: (task: Task) => void;
  onTaskCopy?: (taskId: string, sectionId: string, date: string) => void;
  onSectionMove?: (sectionId: string, direction: 'up' | 'down') => void;
  onSectionPinToggle?: (sectionId: string, pinned: boolean) => void;
  onSectionNoteToggle?: (sectionId: string, allNotes: boolean) => void;
  onTaskGroupMove?: (sectionId: string, rowName: string, direction: 'up' | 'down') => void;
  onTaskGroupRename?: (sectionId: string, oldName: string, newName: string) => void;
  /** May return a promise: the chart's next edit waits for it. */
  onTasksBulkMove?: (ids: string[], shiftDays: number) => void | Promise<void>;
  onUndo?: () => void;
  onRedo?: () => void;
  canUndo?: boolean;
  canRedo?: boolean;
  attachments?: readonly Attachment[];
  attachmentUrls?: Readonly<Record<string, string>>;
  missingPictures?: ReadonlySet<string>;
  onAttachmentChange?: (id: string, patch: Partial<Attachment>) => void;
  onAttachmentDelete?: (id: string) => void;
  onAttachmentTrim?: (id: string) => void;
  showSCurve?: boolean;
  onShowSCurveChange?: (on: boolean) => void;
  showCP?: boolean;
  onShowCPChange?: (on: boolean) => void;
  cpResult?: CriticalPathResult | null;
  /** The project id names the project the change was made in (the page may have moved on). */
  onDayHighlightChange?: (h: DayHighlight, projectId: string) => void;
  onSectionBandChange?: (s: SectionBandSetting, projectId: string) => void;
  onEmphasisChange?: (list: Emphasis[], projectId: string) => void;
  baseline?: BaselineOverlay | null;
  onBaselineClear?: () => void;
}

const NO_DEPENDENCIES: readonly Dependency[] = [];
const NO_ATTACHMENTS: readonly Attachment[] = [];

export function ScheduleChartView(props: ScheduleChartViewProps) {
  const { project, sections, tasks, categoryMap, holidays } = props;
  const dependencies = props.dependencies ?? NO_DEPENDENCIES;
  const projectId = project.id;
  const propsRef = useRef(props);
  propsRef.current = props;

  const [zoomIndex, setZoomIndex] = useState(DEFAULT_ZOOM_INDEX);
  const [showDependencies, setShowDependencies] = useState(true);
  const [dragEditing, setDragEditing] = useState(true);
  const [linkedMove, setLinkedMove] = useState(false);
  const [leftWidth, setLeftWidth] = useState(readLeftPanelWidth);
  const isDark = useDarkScheme();
  const printing = usePrinting();
  const zoom = zoomLevels[zoomIndex];
  const dayWidth = zoom.dayWidth;

  const { dayHighlight, sectionBand, emphasis, changeDayHighlight, changeSectionBand, changeEmphasis } = useChartSettings(project, propsRef);
  const selection = useChartSelection(projectId, tasks, dependencies);
  const { selectedIds, changeSelection, linkMode, parallelMode, candidates } = selection;
  const endParallelMode = useCallback(() => selection.setParallelMode(false), [selection.setParallelMode]);
  const handlers = useChartEditWiring(propsRef, selection.singleSelected, endParallelMode);
  const listActions = useTaskListActions(propsRef);
  const clearSelectionOnEscape = useCallback(() => {
    if (selectedIds.size > 0) changeSelection(new Set());
  }, [selectedIds, changeSelection]);
  const { popover, side, openPopover, closePopover } = useChartPopovers(clearSelectionOnEscape);

  // Whole-list passes that run again only when an edit changed a field they read.
  const [memo] = useState(chartViewMemos);
  const range = useMemo(() => memo.range(tasks, project), [memo, project, tasks]);
  const dayCount = chartDayCount(range.startISO, range.endISO);
  const rows = useMemo(() => chartRowsOf(sections, tasks, categoryMap), [sections, tasks, categoryMap]);
  const bodyHeight = useMemo(() => rowsHeight(rows) - chartLayout.headerHeight, [rows]);
  const noteDays = useMemo(() => memo.noteDays(tasks), [memo, tasks]);
  const noteSections = useMemo(() => memo.noteSections(tasks), [memo, tasks]);
  const chartWidth = dayWidth * dayCount + chartLayout.rightPadding;
  const chartHeight = chartLayout.headerHeight + bodyHeight;

  const { scrollerRef, listRef, setListView, setMonthLabel, onChartScroll, onListScroll, followRegion } = useScrollFollow(range.startISO, dayWidth);
  const scrollToToday = () => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    const days = Math.floor((Date.now() - new Date(range.startISO + 'T00:00:00').getTime()) / 86400000);
    scroller.scrollTo({ left: Math.max(0, days * dayWidth - 80), behavior: 'smooth' });
  };

  const showAttachments =
    !!props.attachments && !!props.attachmentUrls && !!props.onAttachmentChange && !!props.onAttachmentDelete && !!props.onAttachmentTrim;
  const colors = chartColors(isDark);
  const enabledEmphasisCount = emphasis.filter((e) => e.enabled).length;
  const firstSection = useMemo(() => [...sections].sort((a, b) => a.sort_order - b.sort_order)[0] ?? null, [sections]);

  return (
    <div className="flex h-full min-h-0 flex-col" data-schedule-chart="">
      <ChartToolbar
        onUndo={props.onUndo}
        onRedo={props.onRedo}
        canUndo={props.canUndo}
        canRedo={props.canRedo}
        zoomIndex={zoomIndex}
        onZoom={setZoomIndex}
        showDependencies={showDependencies}
        onShowDependencies={setShowDependencies}
        linkMode={linkMode}
        onToggleLinkMode={selection.toggleLinkMode}
        showCP={props.showCP}
        onShowCPChange={props.onShowCPChange}
        cpResult={props.cpResult}
        showSCurve={props.showSCurve}
        onShowSCurveChange={props.onShowSCurveChange}
        baseline={props.baseline}
        onBaselineClear={props.onBaselineClear}
        dragEditing={dragEditing}
        onDragEditing={setDragEditing}
        linkedMove={linkedMove}
        onLinkedMove={setLinkedMove}
        selectionSize={selectedIds.size}
        onClearSelection={() => changeSelection(new Set())}
        parallelMode={parallelMode}
        onToggleParallel={selection.toggleParallel}
        candidateCount={candidates?.size ?? 0}
        enabledEmphasisCount={enabledEmphasisCount}
        popover={popover}
        side={side}
        onPopover={openPopover}
        onToday={scrollToToday}
        tips={<GanttMouseHelp onClose={closePopover} />}
        emphasisEditor={
          <EmphasisEditor
            emphasis={emphasis}
            onChange={changeEmphasis}
            sections={sections}
            tasks={tasks}
            categoryMap={categoryMap}
            selectedIds={selectedIds}
          />
        }
        dayColorPanel={
          <DayColorPanel
            dayHighlight={dayHighlight}
            onDayHighlightChange={changeDayHighlight}
            sectionBand={sectionBand}
            onSectionBandChange={changeSectionBand}
            firstSection={firstSection}
          />
        }
      />
      <div className="print-gantt-split flex min-h-0 flex-1">
        <div className="flex shrink-0 flex-col border-r border-slate-200 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-200" style={{ width: leftWidth }} data-task-list="">
          <div
            className="flex shrink-0 items-end justify-between border-b border-slate-300 bg-slate-50 px-2 pb-1 text-xs font-bold text-slate-600 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-300"
            style={{ height: chartLayout.headerHeight }}
          >
            <span>作業名</span>
            <span className="w-14 text-right">日数</span>
          </div>
          <div ref={listRef} className="gantt-left-body min-h-0 flex-1 overflow-y-auto overflow-x-hidden bg-slate-50 dark:bg-slate-900" onScroll={onListScroll}>
            <ListPane
              bind={setListView}
              rows={rows}
              bodyHeight={bodyHeight}
              printing={printing}
              emphasis={emphasis}
              noteSections={noteSections}
              actions={listActions}
            />
          </div>
        </div>
        <LeftPanelSplitter width={leftWidth} onWidth={setLeftWidth} />
        <div ref={scrollerRef} className="min-w-0 flex-1 overflow-auto bg-slate-50 dark:bg-slate-900" data-chart-scroller="" onScroll={onChartScroll}>
          <div style={{ position: 'relative', width: chartWidth, height: chartHeight }}>
            <InitialScroll projectId={projectId} startISO={range.startISO} endISO={range.endISO} dayWidth={dayWidth} />
            <div className="no-print" style={{ position: 'sticky', top: 0, left: 0, width: 0, height: 0, zIndex: 21 }}>
              <FloatingMonth bind={setMonthLabel} colors={colors} />
            </div>
            <GanttCanvas
              projectStartISO={range.startISO}
              projectEndISO={range.endISO}
              sections={sections}
              tasks={tasks}
              dependencies={dependencies}
              categoryMap={categoryMap}
              holidays={holidays}
              saturdayWork={!!project.saturday_work}
              sundayWork={!!project.sunday_work}
              holidayWork={!!project.holiday_work}
              dayWidth={dayWidth}
              viewMode={zoom.mode}
              isDark={isDark}
              isPrint={printing}
              showDependencies={showDependencies}
              showSCurve={!!props.showSCurve}
              criticalIds={props.cpResult && props.showCP ? props.cpResult.critical : null}
              floatDays={props.cpResult && props.showCP ? props.cpResult.floats : null}
              dayHighlight={dayHighlight}
              noteDays={noteDays}
              emphasis={emphasis}
              baseline={props.baseline ?? null}
              selectedIds={selectedIds}
              onSelectionChange={changeSelection}
              onBodyRegion={followRegion}
              onTaskDrop={dragEditing ? handlers.onTaskDrop : undefined}
              onActualDrop={dragEditing ? handlers.onActualDrop : undefined}
              onToggleOffDay={dragEditing ? handlers.onToggleOffDay : undefined}
              onTasksBulkMove={dragEditing && props.onTasksBulkMove ? handlers.onTasksBulkMove : undefined}
              linkedMove={dragEditing && linkedMove}
              onTaskClick={handlers.onTaskClick}
              onEmptyClick={handlers.onEmptyClick}
              onTaskCopy={props.onTaskCopy ? handlers.onTaskCopy : undefined}
              parallelCandidateIds={candidates}
              onParallelPick={handlers.onParallelPick}
              linkMode={linkMode}
              onLinkCreate={handlers.onLinkCreate}
            />
            {showAttachments && (
              <AttachmentLayer
                attachments={props.attachments ?? NO_ATTACHMENTS}
                attachmentUrls={props.attachmentUrls ?? {}}
                missingPictures={props.missingPictures}
                projectStartISO={range.startISO}
                dayWidth={dayWidth}
                bodyTop={chartLayout.headerHeight}
                onChange={(id, patch) => props.onAttachmentChange?.(id, patch)}
                onDelete={(id) => props.onAttachmentDelete?.(id)}
                onTrim={(id) => props.onAttachmentTrim?.(id)}
              />
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
