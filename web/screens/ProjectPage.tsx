// "/project/:projectId": opens one project into the store and shows its header, the view tabs
// with the command bar, the quick-add bar, the chosen view and every dialog that works on the
// open project. The commands live in `useProjectCommands.ts`, the derived figures in
// `projectOutputs.ts`; the hints page comes from the composition root.
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { ScheduleChartView } from '../chart/ScheduleChartView';
import { listWorkCategories } from '../data/masterData';
import type { CategoryMap, Section, Task } from '../data/types';
import { ActualsDialog } from '../editing/ActualsDialog';
import { AddSectionsDialog } from '../editing/AddSectionsDialog';
import { PermitCheckDialog } from '../editing/PermitCheckDialog';
import { QuickAddBar } from '../editing/QuickAddBar';
import { RebuildScheduleDialog } from '../editing/RebuildScheduleDialog';
import { SaveTemplateDialog } from '../editing/SaveTemplateDialog';
import { DuplicateSectionDialog } from '../editing/SectionDuplicateDialog';
import { TaskEditorDialog } from '../editing/TaskEditorDialog';
import { TaskMemoDialog } from '../editing/TaskMemoDialog';
import { ProjectSettingsDialog } from '../editing/settingsDialog';
import { serializeDayHighlight } from '../chart/dayHighlight';
import { serializeEmphases } from '../chart/emphasis';
import { serializeSectionBand } from '../chart/sectionBand';
import { BusyOverlay } from '../frame/BusyOverlay';
import { LoadErrorBox, LoadingText } from '../frame/LoadStates';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { PrintRangeDialog } from '../output/PrintRangeDialog';
import { projectStore, useProjectStore } from '../schedule/projectStore';
import { BasisScreen } from '../views/BasisScreen';
import { basisKeep } from '../views/basisKeep';
import { HalfMonthProgressTable } from '../views/HalfMonthProgressTable';
import { SCurveView } from '../views/SCurveView';
import { ProjectCommandBar, type OutputCommand } from './ProjectCommandBar';
import { ProjectHeader } from './ProjectHeader';
import { PermitFinderDialog, usePermitFinder } from './PermitFinder';
import { TaskTableView } from './TaskTableView';
import { readableProjectOf, readableTasksMemo } from './readableDates';
import { UnreadableDatesNotice } from './UnreadableDatesNotice';
import { useProjectDerived, type PageOutputs } from './projectOutputs';
import { PRINTING_TITLE, useOutputCommands } from './useOutputCommands';
import { useProjectCommands, type View } from './useProjectCommands';
import { useUndoRedo } from './useUndoRedo';

export interface ProjectPageProps {
  projectId: string;
  /** The hints view (a page of its own group, handed in by the composition root). */
  hintsPage: ReactNode;
}

interface EditorState {
  sectionId: string | null;
  task: Task | null;
}

function ProjectEmptyState({ onAdd }: { onAdd: () => void }) {
  return (
    <div className="mx-auto mt-16 flex max-w-[28rem] flex-col items-center gap-3 text-center">
      <div className="text-5xl" aria-hidden="true">
        🏗️
      </div>
      <p className="font-medium">このプロジェクトにはまだ工種セクションがありません</p>
      <p className="text-sm text-slate-500 dark:text-slate-400">
        「＋ 工種セクション」ボタンで工種を追加すると、標準施工手順テンプレに沿ってタスクが自動展開されます。
      </p>
      <button type="button" className="rounded-md px-4 py-2 text-sm text-white" style={{ background: 'var(--navy)' }} onClick={onAdd}>
        ＋ 工種セクションを追加する
      </button>
    </div>
  );
}

export function ProjectPage({ projectId, hintsPage }: ProjectPageProps) {
  const storedProject = useProjectStore((s) => s.project);
  const sections = useProjectStore((s) => s.sections);
  const storedTasks = useProjectStore((s) => s.tasks);
  // Views, chart and figures see a date that is no real day in range as absent, so a typo stored
  // by an older version cannot stretch a range or a day loop; edits start from the stored rows.
  const [readableTasks] = useState(readableTasksMemo);
  // The basis screen's analyses and rate list outlive the screen, so it reopens at once on an unchanged project.
  const [basisScreenKeep] = useState(basisKeep);
  const readable = useMemo(() => readableTasks(storedTasks), [readableTasks, storedTasks]);
  const tasks = readable.tasks;
  const readableProject = useMemo(() => storedProject && readableProjectOf(storedProject, tasks), [storedProject, tasks]);
  const project = readableProject?.project ?? null;
  const unreadableNames = useMemo(() => readable.unreadable.map((t) => t.name), [readable]);
  const stored = useCallback(
    (task: Task) => (readable.unreadable.length === 0 ? task : (storedTasks.find((t) => t.id === task.id) ?? task)),
    [readable, storedTasks],
  );
  const dependencies = useProjectStore((s) => s.dependencies);
  const holidays = useProjectStore((s) => s.holidays);
  const baselines = useProjectStore((s) => s.baselines);
  const loading = useProjectStore((s) => s.loading);
  const error = useProjectStore((s) => s.error);
  const attachments = useProjectStore((s) => s.attachments);
  const attachmentUrls = useProjectStore((s) => s.attachmentUrls);
  const missingPictures = useProjectStore((s) => s.missingPictures);

  const [view, setView] = useState<View>('gantt');
  const categories = useAsyncLoad(listWorkCategories, []).data;
  const categoryMap = useMemo<CategoryMap>(() => new Map((categories ?? []).map((c) => [c.id, c])), [categories]);
  const [showSCurve, setShowSCurve] = useState(false);
  const [showCP, setShowCP] = useState(false);
  const [overlayBaselineId, setOverlayBaselineId] = useState<string | null>(null);
  const [outputMenuOpen, setOutputMenuOpen] = useState(false);
  const [editor, setEditor] = useState<EditorState | null>(null);
  const [actualsTask, setActualsTask] = useState<Task | null>(null);
  const [memoTask, setMemoTask] = useState<Task | null>(null);
  const [addSectionsOpen, setAddSectionsOpen] = useState(false);
  const [rebuildOpen, setRebuildOpen] = useState(false);
  const [permitCheckOpen, setPermitCheckOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [printRangeOpen, setPrintRangeOpen] = useState(false);
  const [duplicateSectionTarget, setDuplicateSectionTarget] = useState<Section | null>(null);
  const [saveTemplateTarget, setSaveTemplateTarget] = useState<Section | null>(null);
  const [quickAddSeed, setQuickAddSeed] = useState<{ sectionId: string; dateISO: string } | null>(null);

  // A fresh page for every project id (the route keys it), so only mount and unmount matter.
  useEffect(() => {
    if (projectId) void projectStore.getState().loadProject(projectId);
    return () => projectStore.getState().unload();
  }, [projectId]);

  const derived = useProjectDerived({ project, tasks, dependencies, holidays, baselines, showCP, overlayBaselineId });
  const outputs = useCallback(
    (): PageOutputs => ({
      showSCurve,
      criticalIds: derived.criticalIds,
      dayHighlight: derived.dayHighlight,
      sectionBand: derived.sectionBand,
      emphasis: derived.emphasis,
      noteDays: derived.noteDays,
      baseline: derived.baseline,
    }),
    [showSCurve, derived],
  );
  const commands = useProjectCommands({ categoryMap, setView });
  const output = useOutputCommands({ categoryMap, outputs });
  const finder = usePermitFinder(project, tasks, loading);

  const dialogOpen =
    editor !== null || actualsTask !== null || memoTask !== null || addSectionsOpen || rebuildOpen || permitCheckOpen ||
    settingsOpen || printRangeOpen || duplicateSectionTarget !== null || saveTemplateTarget !== null || finder.shown !== null;
  const history = useUndoRedo(dialogOpen);

  const openEditor = useCallback((task: Task) => setEditor({ sectionId: task.section_id, task: stored(task) }), [stored]);
  const openActuals = useCallback((task: Task) => setActualsTask(stored(task)), [stored]);
  const openMemo = useCallback((task: Task) => setMemoTask(stored(task)), [stored]);
  const duplicateStored = useCallback((task: Task) => commands.onDuplicateTask(stored(task)), [commands, stored]);
  const clearSeed = useCallback(() => setQuickAddSeed(null), []);
  const openNewTask = useCallback((sectionId: string) => setEditor({ sectionId, task: null }), []);
  const closeEditor = useCallback(() => setEditor(null), []);
  const openSettings = useCallback(() => setSettingsOpen(true), []);

  const duplicateTaskCount = useMemo(
    () => (duplicateSectionTarget ? tasks.filter((t) => t.section_id === duplicateSectionTarget.id).length : 0),
    [duplicateSectionTarget, tasks],
  );

  const runOutput = (command: OutputCommand) => {
    if (command === 'workbook') void output.exportWorkbook();
    else if (command === 'basis') void output.exportBasis(null);
    else if (command === 'period') setPrintRangeOpen(true);
    else if (command === 'summary') void output.printSummary();
    else if (command === 'detailed') void output.printDetailed();
    else void output.exportProjectFile();
  };

  if (loading) return <LoadingText />;
  if (error) {
    return (
      <div className="p-4">
        <LoadErrorBox message={`エラー: ${error}`} />
      </div>
    );
  }
  if (!project) return <p className="py-8 text-center text-slate-500">プロジェクトが見つかりません。</p>;

  const body = () => {
    if (view === 'hints') return hintsPage;
    if (sections.length === 0) return <ProjectEmptyState onAdd={() => setAddSectionsOpen(true)} />;
    switch (view) {
      case 'gantt':
        return (
          <ScheduleChartView
            project={project}
            sections={sections}
            tasks={tasks}
            dependencies={dependencies}
            categoryMap={categoryMap}
            holidays={holidays}
            onTaskClick={openEditor}
            onAddTask={openNewTask}
            onEmptyClick={(sectionId, dateISO) => setQuickAddSeed({ sectionId, dateISO })}
            onCommentEdit={openMemo}
            onTaskCopy={commands.onTaskCopy}
            onSectionMove={commands.onSectionMove}
            onSectionPinToggle={commands.onSectionPinToggle}
            onSectionNoteToggle={commands.onSectionNoteToggle}
            onDayHighlightChange={(h, id) => void commands.saveViewSetting(id, { day_highlight: serializeDayHighlight(h) })}
            onSectionBandChange={(b, id) => void commands.saveViewSetting(id, { section_band: serializeSectionBand(b) })}
            onEmphasisChange={(list, id) => void commands.saveViewSetting(id, { emphasis: serializeEmphases(list) })}
            onTaskGroupMove={commands.onTaskGroupMove}
            onTaskGroupRename={commands.onTaskGroupRename}
            onTasksBulkMove={commands.onTasksBulkMove}
            onUndo={history.undo}
            onRedo={history.redo}
            canUndo={history.canUndo}
            canRedo={history.canRedo}
            attachments={attachments}
            attachmentUrls={attachmentUrls}
            missingPictures={missingPictures}
            onAttachmentChange={(id, patch) => void projectStore.getState().patchAttachment(id, patch)}
            onAttachmentDelete={(id) => void projectStore.getState().removeAttachment(id)}
            onAttachmentTrim={commands.onAttachmentTrim}
            showSCurve={showSCurve}
            onShowSCurveChange={setShowSCurve}
            showCP={showCP}
            onShowCPChange={setShowCP}
            cpResult={derived.cpResult}
            baseline={derived.baseline}
            onBaselineClear={() => setOverlayBaselineId(null)}
          />
        );
      case 'table':
        return (
          <TaskTableView
            sections={sections}
            tasks={tasks}
            categoryMap={categoryMap}
            onAddTask={openNewTask}
            onEditTask={openEditor}
            onActualInput={openActuals}
            onDeleteSection={commands.onDeleteSection}
            onDuplicateSection={setDuplicateSectionTarget}
            onSaveTemplate={setSaveTemplateTarget}
            onDuplicateTask={duplicateStored}
          />
        );
      case 'scurve':
        return <SCurveView project={project} tasks={tasks} holidays={holidays} dependencies={dependencies} />;
      case 'progress':
        return <HalfMonthProgressTable project={project} tasks={tasks} />;
      case 'basis':
        return (
          <BasisScreen
            project={project}
            sections={sections}
            tasks={tasks}
            dependencies={dependencies}
            holidays={holidays}
            categoryMap={categoryMap}
            overlayBaselineId={overlayBaselineId}
            onOverlayBaselineChange={setOverlayBaselineId}
            onEditTask={openEditor}
            onExportExcel={(id) => void output.exportBasis(id)}
            exportBusy={output.busy !== null}
            keep={basisScreenKeep}
          />
        );
    }
  };

  return (
    <div className="print-area flex h-full min-h-0 flex-col" data-project-page={project.id}>
      <ProjectHeader project={project} counts={derived.counts} earned={derived.earned} onOpenSettings={openSettings} />
      <UnreadableDatesNotice names={unreadableNames} projectFields={readableProject?.unreadable ?? []} />
      <ProjectCommandBar
        view={view}
        onView={setView}
        foundCount={finder.found.length}
        beforePermitCount={derived.beforePermit.length}
        onFound={finder.openAll}
        onBeforePermit={() => setPermitCheckOpen(true)}
        menuOpen={outputMenuOpen}
        onMenuToggle={() => setOutputMenuOpen((open) => !open)}
        onOutput={runOutput}
        exportTitle={output.busy?.title ?? (output.printing ? PRINTING_TITLE : null)}
        onBudget={() => void commands.importBudget()}
        onRebuild={() => setRebuildOpen(true)}
        onAttach={() => void commands.addAttachments()}
        onAddSections={() => setAddSectionsOpen(true)}
      />
      {sections.length > 0 && (
        <div className="no-print">
          <QuickAddBar
            project={project}
            sections={sections}
            categoryMap={categoryMap}
            holidays={holidays}
            onOpenSettings={openSettings}
            seed={quickAddSeed}
            onSeedConsumed={clearSeed}
          />
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-auto">{body()}</div>

      {editor && <TaskEditorDialog open onClose={closeEditor} sectionId={editor.sectionId} task={editor.task} />}
      {actualsTask && <ActualsDialog open onClose={() => setActualsTask(null)} task={actualsTask} />}
      {memoTask && <TaskMemoDialog open onClose={() => setMemoTask(null)} task={memoTask} />}
      {addSectionsOpen && <AddSectionsDialog open onClose={() => setAddSectionsOpen(false)} />}
      {rebuildOpen && <RebuildScheduleDialog open onClose={() => setRebuildOpen(false)} />}
      {permitCheckOpen && <PermitCheckDialog open onClose={() => setPermitCheckOpen(false)} />}
      {settingsOpen && <ProjectSettingsDialog open onClose={() => setSettingsOpen(false)} />}
      {duplicateSectionTarget && (
        <DuplicateSectionDialog open onClose={() => setDuplicateSectionTarget(null)} section={duplicateSectionTarget}
          categoryMap={categoryMap} taskCount={duplicateTaskCount} />
      )}
      {saveTemplateTarget && (
        <SaveTemplateDialog open onClose={() => setSaveTemplateTarget(null)} section={saveTemplateTarget} categoryMap={categoryMap} />
      )}
      {/* Stays mounted while the page lives: a closed dialog keeps its kind, counts and paper. */}
      <PrintRangeDialog
        open={printRangeOpen}
        onClose={() => setPrintRangeOpen(false)}
        project={project}
        tasks={tasks}
        sections={sections}
        onPrint={(range) => {
          setPrintRangeOpen(false);
          void output.printPeriod(range);
        }}
      />
      <PermitFinderDialog finder={finder} />
      <BusyOverlay busy={output.busy} />
      <HistoryState busy={history.busy} />
    </div>
  );
}

/** Marks a running undo or redo for the toolbar and the tests. */
function HistoryState({ busy }: { busy: boolean }) {
  return busy ? <span hidden data-history-running="" /> : null;
}
