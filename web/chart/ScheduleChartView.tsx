// The project page's chart view: the toolbar, the task list on the left and the scrolling
// chart with its pictures on the right. It holds the chart's view settings and turns the
// chart's gestures into schedule edits; everything else goes to the project page through
// callbacks.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { usePrinting } from '../frame/usePrinting';
import { InitialScroll, useDarkScheme } from './chartScreenHooks';
import type { Attachment, CategoryMap, Dependency, Holiday, Project, Section, Task } from '../data/types';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { isImeComposing } from '../frame/ime';
import { isEditableField } from '../frame/editableField';
import type { CriticalPathResult } from '../schedule/analysisTypes';
import { findParallelCandidates } from '../schedule/dependencyRules';
import { projectStore } from '../schedule/projectStore';
import { chartLayout, chartFont } from './chartLayout';
import { createChartEdits } from './chartEdits';
import type { ChartPopover, PopoverSide } from './ChartToolbar';
import { ChartToolbar, popoverSide } from './ChartToolbar';
import { DayColorPanel, GanttMouseHelp } from './ChartPanels';
import { ChartTaskList, type ChartTaskListProps, type TaskListActions } from './ChartTaskList';
import { clampLeftPanelWidth, floatingMonthLabel, readLeftPanelWidth, saveLeftPanelWidth } from './chartRange';
import { AttachmentLayer } from './AttachmentLayer';
import { chartDayCount } from './dayAxis';
import type { BaselineOverlay, DayHighlight, Emphasis, SectionBandSetting } from './decorations';
import {
  dayHighlightOf,
  emphasesOf,
  saveLocalDayHighlight,
  saveLocalSectionBand,
  sectionBandOf,
} from './decorations';
import { EmphasisEditor } from './EmphasisEditor';
import { GanttCanvas } from './GanttCanvas';
import type { ChartPalette } from './palettes';
import { chartColors } from './palettes';
import { timed } from './paintTiming';
import { createPendingSave } from './projectBoundSave';
import { chartRowsOf, rowsHeight } from './rowModel';
import { chartViewMemos } from './chartViewMemos';
import { DEFAULT_ZOOM_INDEX, zoomLevels } from './zoom';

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

/** Emphasis edits reach the page this long after the last one; so do colour-picker drags. */
export const DECORATION_SAVE_DELAY_MS = 350;

const NO_DEPENDENCIES: readonly Dependency[] = [];
const NO_ATTACHMENTS: readonly Attachment[] = [];
const EMPTY_SET: ReadonlySet<string> = new Set();

const chartEdits = createChartEdits(projectStore, {
  notify: (message, options) => notify(message, options),
  confirm: (message, options) => confirmDialog(message, { ...options, kind: 'warning' }),
});

type SetState<T> = (value: T | ((previous: T) => T)) => void;

interface ListView {
  top: number;
  height: number;
  /** Height of the chart's horizontal scroll bar: the list runs on by it. */
  pad: number;
}

/** The task list with the scroll position it was last told. */
function ListPane(
  props: Omit<ChartTaskListProps, 'scrollTop' | 'viewHeight'> & { bind: { current: SetState<ListView> | null } },
) {
  const [view, setView] = useState<ListView>({ top: 0, height: 800, pad: 0 });
  props.bind.current = setView;
  const { bind: _bind, bodyHeight, ...list } = props;
  return <ChartTaskList {...list} bodyHeight={bodyHeight + view.pad} scrollTop={view.top} viewHeight={view.height} />;
}

/** The month label pinned at the chart's left edge once the month's own label scrolled out. */
function FloatingMonth(props: { bind: { current: SetState<string | null> | null }; colors: ChartPalette }) {
  const [label, setLabel] = useState<string | null>(null);
  props.bind.current = setLabel;
  const { colors } = props;
  if (!label) return null;
  return (
    <div
      data-floating-month=""
      style={{
        position: 'absolute',
        top: 0,
        left: 0,
        height: 22,
        lineHeight: '22px',
        padding: '0 8px',
        whiteSpace: 'nowrap',
        font: chartFont(11, true),
        color: colors.headerText,
        background: colors.headerBg,
        borderRight: '1px solid ' + colors.headerBorder,
        boxShadow: '4px 0 6px -4px rgba(0,0,0,0.35)',
        pointerEvents: 'none',
      }}
    >
      {label}
    </div>
  );
}

export function ScheduleChartView(props: ScheduleChartViewProps) {
  const { project, sections, tasks, categoryMap, holidays } = props;
  const dependencies = props.dependencies ?? NO_DEPENDENCIES;
  const projectId = project.id;

  const [zoomIndex, setZoomIndex] = useState(DEFAULT_ZOOM_INDEX);
  const [showDependencies, setShowDependencies] = useState(true);
  const [dragEditing, setDragEditing] = useState(true);
  const [linkedMove, setLinkedMove] = useState(false);
  const [dayHighlight, setDayHighlight] = useState<DayHighlight>(() => dayHighlightOf(project));
  const [sectionBand, setSectionBand] = useState<SectionBandSetting>(() => sectionBandOf(project));
  const [emphasis, setEmphasis] = useState<Emphasis[]>(() => emphasesOf(project));
  const [selectedIds, setSelectedIds] = useState<ReadonlySet<string>>(EMPTY_SET);
  const [parallelMode, setParallelMode] = useState(false);
  const [linkMode, setLinkMode] = useState(false);
  const [popover, setPopover] = useState<ChartPopover | null>(null);
  const [side, setSide] = useState<Record<ChartPopover, PopoverSide>>({ tips: 'left', emphasis: 'right', dayColor: 'right' });
  const [leftWidth, setLeftWidth] = useState(readLeftPanelWidth);
  const isDark = useDarkScheme();
  const printing = usePrinting();

  const zoom = zoomLevels[zoomIndex];
  const dayWidth = zoom.dayWidth;

  // Another project shown in the same screen starts from its own settings.
  const shownProject = useRef(projectId);
  if (shownProject.current !== projectId) {
    shownProject.current = projectId;
    setDayHighlight(dayHighlightOf(project));
    setSectionBand(sectionBandOf(project));
    setEmphasis(emphasesOf(project));
    setSelectedIds(EMPTY_SET);
    setParallelMode(false);
    setLinkMode(false);
  }

  const propsRef = useRef(props);
  propsRef.current = props;

  // Saves that wait for a pause, each bound to the project it was made in.
  const saves = useMemo(
    () => ({
      emphasis: createPendingSave<Emphasis[]>(DECORATION_SAVE_DELAY_MS, (list, id) => propsRef.current.onEmphasisChange?.(list, id)),
      dayHighlight: createPendingSave<DayHighlight>(DECORATION_SAVE_DELAY_MS, (h, id) => propsRef.current.onDayHighlightChange?.(h, id)),
      sectionBand: createPendingSave<SectionBandSetting>(DECORATION_SAVE_DELAY_MS, (s, id) =>
        propsRef.current.onSectionBandChange?.(s, id),
      ),
    }),
    [],
  );
  useEffect(
    () => () => {
      saves.emphasis.dispose();
      saves.dayHighlight.dispose();
      saves.sectionBand.dispose();
    },
    [saves],
  );

  const changeEmphasis = useCallback(
    (list: Emphasis[]) => {
      setEmphasis(list);
      saves.emphasis.schedule(projectId, list);
    },
    [saves, projectId],
  );
  const changeDayHighlight = useCallback(
    (h: DayHighlight) => {
      setDayHighlight(h);
      saveLocalDayHighlight(h);
      saves.dayHighlight.schedule(projectId, h);
    },
    [saves, projectId],
  );
  const changeSectionBand = useCallback(
    (s: SectionBandSetting) => {
      setSectionBand(s);
      saveLocalSectionBand(s);
      saves.sectionBand.schedule(projectId, s);
    },
    [saves, projectId],
  );

  // Ids of removed tasks leave the selection; the set stays the same object when none did.
  const taskIds = useMemo(() => ({ tasks, set: null as Set<string> | null }), [tasks]);
  useEffect(() => {
    if (selectedIds.size === 0) return;
    const ids = (taskIds.set ??= new Set(taskIds.tasks.map((t) => t.id)));
    let dropped = false;
    for (const id of selectedIds) if (!ids.has(id)) dropped = true;
    if (dropped) setSelectedIds(new Set([...selectedIds].filter((id) => ids.has(id))));
  }, [taskIds, selectedIds]);

  const changeSelection = useCallback((ids: Set<string>) => {
    setSelectedIds(ids);
    if (ids.size !== 1) setParallelMode(false);
  }, []);

  // Whole-list passes that run again only when an edit changed a field they read.
  const [memo] = useState(chartViewMemos);
  const range = useMemo(() => memo.range(tasks, project), [memo, project, tasks]);
  const dayCount = chartDayCount(range.startISO, range.endISO);
  const rows = useMemo(() => chartRowsOf(sections, tasks, categoryMap), [sections, tasks, categoryMap]);
  const bodyHeight = useMemo(() => rowsHeight(rows) - chartLayout.headerHeight, [rows]);
  const noteDays = useMemo(() => memo.noteDays(tasks), [memo, tasks]);
  const noteSections = useMemo(() => memo.noteSections(tasks), [memo, tasks]);
  const holidaySetKey = holidays;
  const chartWidth = dayWidth * dayCount + chartLayout.rightPadding;
  const chartHeight = chartLayout.headerHeight + bodyHeight;

  const singleSelected = selectedIds.size === 1 ? [...selectedIds][0] : null;
  const candidates = useMemo(
    () => (parallelMode && singleSelected ? findParallelCandidates(singleSelected, tasks, dependencies) : null),
    [parallelMode, singleSelected, tasks, dependencies],
  );
  useEffect(() => {
    if (parallelMode && selectedIds.size !== 1) setParallelMode(false);
  }, [parallelMode, selectedIds]);

  // Handlers handed to the canvas; stable, so the canvas repaints only for what it shows.
  const handlers = useMemo(
    () => ({
      onTaskDrop: (taskId: string, start: string, end: string) => void chartEdits.moveTaskWithCascade(taskId, start, end),
      onActualDrop: (taskId: string, start: string, end: string, mode: 'move' | 'resize_start' | 'resize_end') =>
        void chartEdits.moveActual(taskId, start, end, mode),
      onToggleOffDay: (task: Task, date: string) => void chartEdits.toggleOffDay(task, date),
      // In the queue too, so a drop after a group move is computed from the moved tasks.
      onTasksBulkMove: (ids: string[], shift: number) => void chartEdits.run(() => propsRef.current.onTasksBulkMove?.(ids, shift)),
      onTaskClick: (task: Task) => propsRef.current.onTaskClick?.(task),
      onEmptyClick: (sectionId: string, date: string) => propsRef.current.onEmptyClick?.(sectionId, date),
      onTaskCopy: (taskId: string, sectionId: string, date: string) => propsRef.current.onTaskCopy?.(taskId, sectionId, date),
      onLinkCreate: (from: string, to: string) => void chartEdits.linkOrUnlinkTasks(from, to),
    }),
    [],
  );
  const onParallelPick = useCallback(
    (targetId: string) => {
      if (!singleSelected) return;
      setParallelMode(false);
      void chartEdits.pickParallelTarget(singleSelected, targetId);
    },
    [singleSelected],
  );

  const listActions = useMemo<TaskListActions>(() => {
    const p = propsRef.current;
    const pass =
      <K extends keyof TaskListActions>(key: K) =>
      (...args: Parameters<NonNullable<TaskListActions[K]>>) =>
        (propsRef.current[key] as ((...a: unknown[]) => void) | undefined)?.(...args);
    return {
      onTaskClick: p.onTaskClick && pass('onTaskClick'),
      onAddTask: p.onAddTask && pass('onAddTask'),
      onCommentEdit: p.onCommentEdit && pass('onCommentEdit'),
      onSectionMove: p.onSectionMove && pass('onSectionMove'),
      onSectionPinToggle: p.onSectionPinToggle && pass('onSectionPinToggle'),
      onSectionNoteToggle: p.onSectionNoteToggle && pass('onSectionNoteToggle'),
      onTaskGroupMove: p.onTaskGroupMove && pass('onTaskGroupMove'),
      onTaskGroupRename: p.onTaskGroupRename && pass('onTaskGroupRename'),
    } as TaskListActions;
    // Which buttons exist follows which callbacks are given; their identity does not matter.
  }, [
    !!props.onTaskClick,
    !!props.onAddTask,
    !!props.onCommentEdit,
    !!props.onSectionMove,
    !!props.onSectionPinToggle,
    !!props.onSectionNoteToggle,
    !!props.onTaskGroupMove,
    !!props.onTaskGroupRename,
  ]);

  // Escape closes a popover first, then clears the selection (never while composing or typing).
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || isImeComposing(e)) return;
      if (popover) {
        setPopover(null);
        return;
      }
      if (isEditableField(document.activeElement)) return;
      if (selectedIds.size > 0) changeSelection(new Set());
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [popover, selectedIds, changeSelection]);

  // A press outside an open popover closes it before the press reaches its target.
  useEffect(() => {
    if (!popover) return;
    const onDown = (e: PointerEvent) => {
      const target = e.target as Element | null;
      if (target?.closest?.('[data-chart-popover],[data-popover-button]')) return;
      setPopover(null);
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [popover]);

  const openPopover = useCallback(
    (kind: ChartPopover, button: HTMLElement) => {
      if (popover === kind) {
        setPopover(null);
        return;
      }
      const rect = button.getBoundingClientRect();
      setSide((s) => ({ ...s, [kind]: popoverSide(kind, rect, window.innerWidth) }));
      setPopover(kind);
    },
    [popover],
  );

  // Scrolling: the list follows the chart vertically and the month label follows it sideways.
  const scrollerRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  // The list and the month label follow the scroll in components of their own, so a scroll
  // frame renders them and not the whole screen.
  const setListView = useRef<SetState<ListView> | null>(null);
  const setMonthLabel = useRef<SetState<string | null> | null>(null);
  const syncing = useRef<'chart' | 'list' | null>(null);
  const frame = useRef(0);
  const viewRef = useRef({ startISO: range.startISO, dayWidth });
  viewRef.current = { startISO: range.startISO, dayWidth };

  const updateFromScroll = useCallback(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    setMonthLabel.current?.(floatingMonthLabel(scroller.scrollLeft, viewRef.current.startISO, viewRef.current.dayWidth));
    const list = listRef.current;
    // The list runs on by the height of the chart's horizontal scroll bar, so both reach the
    // same bottom.
    const bar = scroller.offsetHeight - scroller.clientHeight;
    setListView.current?.((v) => {
      const next = { top: scroller.scrollTop, height: list?.clientHeight || scroller.clientHeight, pad: bar };
      return v.top === next.top && v.height === next.height && v.pad === next.pad ? v : next;
    });
  }, []);

  const onChartScroll = () => {
    const scroller = scrollerRef.current;
    const list = listRef.current;
    if (scroller && list && syncing.current !== 'list' && list.scrollTop !== scroller.scrollTop) {
      syncing.current = 'chart';
      list.scrollTop = scroller.scrollTop;
    } else if (syncing.current === 'list') {
      syncing.current = null;
    }
    if (!frame.current) {
      frame.current = requestAnimationFrame(() => {
        frame.current = 0;
        // Rendered here, in the frame, rather than in a later task: the list keeps up with the chart.
        timed('chart-list', () => flushSync(updateFromScroll));
      });
    }
  };
  const onListScroll = () => {
    const scroller = scrollerRef.current;
    const list = listRef.current;
    if (!scroller || !list) return;
    if (syncing.current === 'chart') {
      syncing.current = null;
      return;
    }
    if (scroller.scrollTop !== list.scrollTop) {
      syncing.current = 'list';
      scroller.scrollTop = list.scrollTop;
    }
  };
  useEffect(() => () => cancelAnimationFrame(frame.current), []);
  useLayoutEffect(() => updateFromScroll(), [updateFromScroll, range.startISO, dayWidth]);

  const scrollToToday = () => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    const days = Math.floor((Date.now() - new Date(range.startISO + 'T00:00:00').getTime()) / 86400000);
    scroller.scrollTo({ left: Math.max(0, days * dayWidth - 80), behavior: 'smooth' });
  };

  // The splitter.
  const splitter = useRef<{ x: number; width: number } | null>(null);
  const [splitterActive, setSplitterActive] = useState(false);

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
        onToggleLinkMode={() => {
          setLinkMode((on) => !on);
          setParallelMode(false);
          changeSelection(new Set());
        }}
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
        onToggleParallel={() => setParallelMode((on) => !on)}
        candidateCount={candidates?.size ?? 0}
        enabledEmphasisCount={enabledEmphasisCount}
        popover={popover}
        side={side}
        onPopover={openPopover}
        onToday={scrollToToday}
        tips={<GanttMouseHelp onClose={() => setPopover(null)} />}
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
          <div ref={listRef} className="gantt-left-body min-h-0 flex-1 overflow-y-auto overflow-x-hidden" onScroll={onListScroll}>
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
        <div
          className="no-print relative w-1.5 shrink-0 cursor-col-resize"
          style={{ background: splitterActive ? '#EF9F27' : '#CBD5E1' }}
          title="ドラッグで列幅を調整"
          data-splitter=""
          onPointerEnter={() => setSplitterActive(true)}
          onPointerLeave={() => !splitter.current && setSplitterActive(false)}
          onPointerDown={(e) => {
            splitter.current = { x: e.clientX, width: leftWidth };
            setSplitterActive(true);
            try {
              e.currentTarget.setPointerCapture(e.pointerId);
            } catch {
              // without capture the drag ends when the pointer leaves the splitter
            }
          }}
          onPointerMove={(e) => {
            if (!splitter.current) return;
            const width = clampLeftPanelWidth(splitter.current.width + e.clientX - splitter.current.x);
            setLeftWidth(width);
            saveLeftPanelWidth(width);
          }}
          onPointerUp={() => {
            splitter.current = null;
            setSplitterActive(false);
          }}
          onPointerCancel={() => {
            splitter.current = null;
            setSplitterActive(false);
          }}
        >
          <span className="absolute inset-y-0" style={{ left: -6, right: -6 }} />
        </div>
        <div ref={scrollerRef} className="min-w-0 flex-1 overflow-auto" data-chart-scroller="" onScroll={onChartScroll}>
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
              holidays={holidaySetKey}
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
              onTaskDrop={dragEditing ? handlers.onTaskDrop : undefined}
              onActualDrop={dragEditing ? handlers.onActualDrop : undefined}
              onToggleOffDay={dragEditing ? handlers.onToggleOffDay : undefined}
              onTasksBulkMove={dragEditing && props.onTasksBulkMove ? handlers.onTasksBulkMove : undefined}
              linkedMove={dragEditing && linkedMove}
              onTaskClick={handlers.onTaskClick}
              onEmptyClick={handlers.onEmptyClick}
              onTaskCopy={props.onTaskCopy ? handlers.onTaskCopy : undefined}
              parallelCandidateIds={candidates}
              onParallelPick={onParallelPick}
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
