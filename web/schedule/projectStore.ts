// The one open project of the page: its rows, pictures, site days and baselines, and the
// schedule edits with undo and redo. Every action writes through the data layer first (task
// dates checked before, naming the task) and then updates the slices; edits of tasks, sections
// and links record one undo step each, pushed only once the write has succeeded. A write
// re-reads just the rows it changed (`storeRows.ts`); pictures, site days and baselines live in
// their own slice modules.
import { errorMessage } from '../host/errorMessage';
import { useStore } from 'zustand';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { StoredPicture } from '../data/attachmentFiles';
import type { NewBaselineInput } from '../data/baselines';
import type { ProjectPatch } from '../data/projects';
import type { RestoreReport } from '../data/restoreSnapshot';
import type { SiteDayChange } from '../data/siteDays';
import type { NewTaskInput } from '../data/tasks';
import { shiftStoredDate } from '../rules';
import type {
  Attachment,
  Baseline,
  Dependency,
  Holiday,
  Project,
  Section,
  SiteDayRecord,
  Task,
} from '../data/types';
import { tasksById } from './fsLinks';
import { storeBaselineActions } from './storeBaselines';
import { assertTaskWrites } from './storeDateCheck';
import { storeDataAccess, type StoreDataAccess } from './storeDataAccess';
import { pictureActions, pictureUrls, releaseUrls } from './storePictures';
import { pushBounded, shareUnchanged, type UndoSnapshot } from './storeRecords';
import { mergeTaskRows } from './storeRows';
import { siteDayActions } from './storeSiteDays';

export type { UndoSnapshot } from './storeRecords';

/** One entry of a batch patch: the columns that `updateTask` accepts. */
export interface TaskPatch {
  id: string;
  patch: Partial<Task>;
}

export interface LinkChanges {
  add: Array<{ predecessor_id: string; successor_id: string; lag_days?: number }>;
  removeIds: string[];
}

export interface ProjectStoreData {
  project: Project | null;
  sections: Section[];
  tasks: Task[];
  dependencies: Dependency[];
  holidays: Holiday[];
  attachments: Attachment[];
  /** Attachment id → object URL of its JPEG, for every picture that could be read. */
  attachmentUrls: Record<string, string>;
  /** Ids of the attachments whose picture file could not be read (gone since a restore, say). */
  missingPictures: ReadonlySet<string>;
  siteDayRecords: SiteDayRecord[];
  baselines: Baseline[];
  loading: boolean;
  /** Message of the last failed load. */
  error: string | null;
  /** Message of the last failed undo or redo; the slices then show what the database holds. */
  historyError: string | null;
  undoStack: UndoSnapshot[];
  redoStack: UndoSnapshot[];
}

export interface ProjectStoreActions {
  loadProject(id: string): Promise<void>;
  refreshTasks(): Promise<void>;
  reloadProjectData(): Promise<void>;
  unload(): void;
  addTask(input: NewTaskInput): Promise<Task>;
  patchTask(id: string, patch: Partial<Task>): Promise<void>;
  patchTasksBatch(patches: TaskPatch[]): Promise<void>;
  removeTask(id: string): Promise<void>;
  applyLinkChanges(changes: LinkChanges, options?: { record?: boolean }): Promise<void>;
  setSectionPin(id: string, pinned: boolean): Promise<void>;
  updateProjectMeta(patch: ProjectPatch, options?: { shiftTasksDays?: number }): Promise<void>;
  addAttachments(files: StoredPicture[]): Promise<void>;
  patchAttachment(id: string, patch: Partial<Attachment>): Promise<void>;
  removeAttachment(id: string): Promise<void>;
  trimAttachment(id: string): Promise<boolean>;
  setSiteDays(entries: SiteDayChange[]): Promise<void>;
  saveBaseline(input: Pick<NewBaselineInput, 'name' | 'note' | 'snapshot'>): Promise<Baseline>;
  renameBaseline(id: string, name: string, note: string | null): Promise<void>;
  removeBaseline(id: string): Promise<void>;
  /**
   * A write made straight through the data layer, as one undo step: the step is recorded only
   * once the write succeeded (the slices still show the rows before it). The caller re-reads.
   */
  recordWrite<T>(write: () => Promise<T>): Promise<T>;
  undo(): Promise<void>;
  redo(): Promise<void>;
}

export type ProjectStoreState = ProjectStoreData & ProjectStoreActions;

/** What a slice module gets from the store: the data layer and the store's own get and set. */
export interface StoreContext {
  data: StoreDataAccess;
  get: () => ProjectStoreState;
  set: StoreApi<ProjectStoreState>['setState'];
}

const emptyProjectSlices = {
  project: null,
  sections: [],
  tasks: [],
  dependencies: [],
  attachments: [],
  attachmentUrls: {},
  missingPictures: new Set<string>(),
  siteDayRecords: [],
  baselines: [],
} satisfies Partial<ProjectStoreData>;

export function createProjectStore(data: StoreDataAccess = storeDataAccess): StoreApi<ProjectStoreState> {
  // Each load takes a number; only the newest load may set the slices, so a slow earlier load
  // never overwrites a later one (or a project closed in between).
  let loadSequence = 0;
  let historyBusy = false;

  return createStore<ProjectStoreState>()((set, get) => {
    const context: StoreContext = { data, get, set };

    const snapshotNow = (): UndoSnapshot => {
      const { tasks, sections, dependencies } = get();
      return { tasks, sections, dependencies };
    };

    /** True while the project that was open when an action began is still the open one. */
    const stillOpen = (projectId: string, sequence: number) =>
      sequence === loadSequence && get().project?.id === projectId;

    const readSchedule = async (projectId: string) => {
      const [sections, tasks, dependencies] = await Promise.all([
        data.listSections(projectId),
        data.listTasks(projectId),
        data.listDependencies(projectId),
      ]);
      return { sections, tasks, dependencies };
    };

    /** Sets fresh rows, keeping the records (of the slices or of `also`) that did not change. */
    const setSchedule = (
      fresh: { sections?: Section[]; tasks: Task[]; dependencies: Dependency[] },
      also?: UndoSnapshot,
    ) => {
      const state = get();
      set({
        ...(fresh.sections ? { sections: shareUnchanged(state.sections, fresh.sections, ...(also ? [also.sections] : [])) } : {}),
        tasks: shareUnchanged(state.tasks, fresh.tasks, ...(also ? [also.tasks] : [])),
        dependencies: shareUnchanged(state.dependencies, fresh.dependencies, ...(also ? [also.dependencies] : [])),
      });
    };

    /** Merges the given task rows read again (and the removed ids) into the slices. */
    const mergeTasks = (fresh: readonly Task[], removed: ReadonlySet<string> = new Set()) => {
      const { tasks, dependencies, sections } = get();
      const next = mergeTaskRows(tasks, fresh, removed, sections);
      if (next === tasks) return;
      const kept = next.length === tasks.length && removed.size === 0 ? null : new Set(next.map((t) => t.id));
      const links = kept
        ? dependencies.filter((d) => kept.has(d.predecessor_id) && kept.has(d.successor_id))
        : dependencies;
      set({ tasks: next, ...(links.length !== dependencies.length ? { dependencies: links } : {}) });
    };

    /** Reads the given tasks again and merges them in, while the same project stays open. */
    const refreshRows = async (ids: readonly string[], removed?: ReadonlySet<string>) => {
      const project = get().project;
      if (!project) return;
      const sequence = loadSequence;
      const fresh = await data.listTasksByIds([...new Set(ids)]);
      if (stillOpen(project.id, sequence)) mergeTasks(fresh, removed);
    };

    const refreshTasks = async () => {
      const project = get().project;
      if (!project) return;
      const sequence = loadSequence;
      const [tasks, dependencies] = await Promise.all([data.listTasks(project.id), data.listDependencies(project.id)]);
      if (stillOpen(project.id, sequence)) setSchedule({ tasks, dependencies });
    };

    const reloadProjectData = async () => {
      const project = get().project;
      if (!project) return;
      const sequence = loadSequence;
      const fresh = await readSchedule(project.id);
      if (stillOpen(project.id, sequence)) setSchedule(fresh);
    };

    const pushSnapshot = (snapshot: UndoSnapshot) => {
      set({ undoStack: pushBounded(get().undoStack, snapshot), redoStack: [] });
    };

    /**
     * One undo step around a write: the snapshot is taken before the write and pushed only
     * after it succeeded, so a failed write leaves both stacks as they were.
     */
    const recorded = async <T,>(write: () => Promise<T>, record = true): Promise<T> => {
      const snapshot = snapshotNow();
      const result = await write();
      if (record) pushSnapshot(snapshot);
      return result;
    };

    const loadProject = async (id: string) => {
      const sequence = ++loadSequence;
      releaseUrls(context, get().attachmentUrls);
      set({
        loading: true,
        error: null,
        historyError: null,
        undoStack: [],
        redoStack: [],
        attachments: [],
        attachmentUrls: {},
        missingPictures: emptyProjectSlices.missingPictures,
        siteDayRecords: [],
        baselines: [],
      });
      let made: Record<string, string> = {};
      try {
        // All reads go out together; a project that is gone leaves the other lists empty.
        const [project, sections, tasks, dependencies, holidays, attachments, siteDayRecords, baselines] = await Promise.all([
          data.getProject(id),
          data.listSections(id),
          data.listTasks(id),
          data.listDependencies(id),
          data.listHolidays(),
          data.listAttachments(id),
          data.listSiteDayRecords(id),
          data.listBaselines(id),
        ]);
        if (!project) throw new Error(`Project not found: ${id}`);
        // Pictures are read together too.
        const pictures = await pictureUrls(context, attachments);
        made = pictures.urls;
        if (sequence !== loadSequence) {
          releaseUrls(context, made);
          return;
        }
        set({
          project,
          sections,
          tasks,
          dependencies,
          holidays,
          attachments,
          attachmentUrls: made,
          missingPictures: new Set(pictures.missing),
          siteDayRecords,
          baselines,
          loading: false,
        });
      } catch (error) {
        releaseUrls(context, made);
        if (sequence === loadSequence) set({ loading: false, error: errorMessage(error) });
      }
    };

    const unload = () => {
      // A load still under way is dropped, so it can no longer end `loading` itself.
      const dropsLoad = get().loading;
      loadSequence += 1;
      releaseUrls(context, get().attachmentUrls);
      set({
        ...emptyProjectSlices,
        undoStack: [],
        redoStack: [],
        error: null,
        historyError: null,
        ...(dropsLoad ? { loading: false } : {}),
      });
    };

    /**
     * Brings the slices to what the database holds after a restore: the rows it reports as
     * written, and a read of only the other rows it wrote.
     */
    const afterRestore = async (projectId: string, sequence: number, report: RestoreReport | void, target: UndoSnapshot) => {
      if (!report || report.sectionsChanged) {
        const fresh = await readSchedule(projectId);
        if (stillOpen(projectId, sequence)) setSchedule(fresh, target);
        return;
      }
      const [read, links] = await Promise.all([
        data.listTasksByIds(report.writtenTaskIds),
        report.dependenciesChanged ? data.listDependencies(projectId) : null,
      ]);
      if (!stillOpen(projectId, sequence)) return;
      mergeTasks([...report.writtenRows, ...read], new Set(report.deletedTaskIds));
      if (links) set({ dependencies: shareUnchanged(get().dependencies, links, target.dependencies) });
    };

    /** Undo and redo: restore the newest snapshot of `from`, keep the current state on `to`. */
    const travel = async (from: 'undoStack' | 'redoStack', to: 'undoStack' | 'redoStack') => {
      const project = get().project;
      const stack = get()[from];
      if (!project || stack.length === 0 || historyBusy) return;
      historyBusy = true;
      const sequence = loadSequence;
      set({ error: null, historyError: null });
      const target = stack[stack.length - 1];
      const current = snapshotNow();
      try {
        const report = await data.restoreSnapshot(
          project.id, target.tasks, target.sections, target.dependencies, current.tasks, current.dependencies,
        );
        await afterRestore(project.id, sequence, report, target);
        if (!stillOpen(project.id, sequence)) return;
        const state = get();
        set({
          [from]: state[from].filter((s) => s !== target),
          [to]: pushBounded(state[to], current),
        } as Pick<ProjectStoreData, 'undoStack' | 'redoStack'>);
      } catch (error) {
        if (!stillOpen(project.id, sequence)) return;
        set({ historyError: errorMessage(error) });
        try {
          setSchedule(await readSchedule(project.id));
        } catch {
          // the message above already tells the user; the slices keep what they showed
        }
      } finally {
        historyBusy = false;
      }
    };

    return {
      ...emptyProjectSlices,
      holidays: [],
      loading: false,
      error: null,
      historyError: null,
      undoStack: [],
      redoStack: [],

      loadProject,
      refreshTasks,
      reloadProjectData,
      unload,
      recordWrite: (write) => recorded(write),
      undo: () => travel('undoStack', 'redoStack'),
      redo: () => travel('redoStack', 'undoStack'),

      async addTask(input) {
        assertTaskWrites([], [{ id: '', patch: { name: input.name, planned_start: input.planned_start ?? null, planned_end: input.planned_end ?? null } }]);
        const task = await recorded(() => data.insertTask(input));
        await refreshRows([task.id]);
        return task;
      },

      async patchTask(id, patch) {
        assertTaskWrites(get().tasks, [{ id, patch }]);
        const project = get().project;
        const sequence = loadSequence;
        // The write answers the row it wrote, so one call to the host does both.
        const fresh = await recorded(() => data.updateTaskReading(id, patch));
        if (project && stillOpen(project.id, sequence)) mergeTasks(fresh);
      },

      async patchTasksBatch(patches) {
        assertTaskWrites(get().tasks, patches);
        const project = get().project;
        const sequence = loadSequence;
        // The write answers the rows it wrote, so the step and the rows arrive together.
        const fresh = await recorded(() => data.updateTasksReading(patches, tasksById(get().tasks)));
        if (project && stillOpen(project.id, sequence)) mergeTasks(fresh);
      },

      async removeTask(id) {
        await recorded(() => data.deleteTask(id));
        // Deleting a task clears the parent reference of its children.
        const children = get().tasks.filter((t) => t.parent_task_id === id).map((t) => t.id);
        mergeTasks([], new Set([id]));
        if (children.length > 0) await refreshRows(children);
      },

      async applyLinkChanges(changes, options = {}) {
        const project = get().project;
        if (!project || (changes.add.length === 0 && changes.removeIds.length === 0)) return;
        const added = await recorded(
          () =>
            data.changeDependencies(
              changes.removeIds,
              changes.add.map((link) => ({
                predecessor_id: link.predecessor_id,
                successor_id: link.successor_id,
                dependency_type: 'FS' as const,
                lag_days: link.lag_days ?? 0,
              })),
            ),
          options.record ?? true,
        );
        if (get().project?.id !== project.id) return;
        // New links have the newest row ids, so they come last, as a full read lists them.
        const removed = new Set(changes.removeIds);
        set({ dependencies: [...get().dependencies.filter((d) => !removed.has(d.id)), ...added] });
      },

      async setSectionPin(id, pinned) {
        await recorded(() => data.updateSectionPin(id, pinned));
        set({
          sections: get().sections.map((s) => (s.id === id ? { ...s, pin_print: pinned ? 1 : 0 } : s)),
        });
      },

      async updateProjectMeta(patch, options = {}) {
        const project = get().project;
        if (!project) return;
        const days = options.shiftTasksDays ?? 0;
        const sequence = loadSequence;
        let written = false;
        try {
          const shifts =
            days === 0
              ? []
              : get().tasks.map((task) => ({
                  id: task.id,
                  patch: {
                    planned_start: shiftStoredDate(task.planned_start, days),
                    planned_end: shiftStoredDate(task.planned_end, days),
                    actual_start: shiftStoredDate(task.actual_start, days),
                    actual_end: shiftStoredDate(task.actual_end, days),
                  },
                }));
          assertTaskWrites(get().tasks, shifts);
          // The shifted tasks and the project row are one write, so neither moves alone.
          await data.updateProjectWithTasks(project.id, patch, shifts);
          written = true;
          // The start date is no part of an undo snapshot: undoing an older step after a shift
          // would move the tasks back and leave the start where it is.
          if (days !== 0 && get().project?.id === project.id) set({ undoStack: [], redoStack: [] });
          const fresh = await data.getProject(project.id);
          const tasks = shifts.length > 0 ? await data.listTasksByIds(shifts.map((s) => s.id)) : [];
          if (get().project?.id !== project.id) return;
          set({ project: fresh ?? project });
          mergeTasks(tasks);
        } catch (error) {
          // A failed write changed nothing, so the open project (and a dialog's input) stays;
          // a failed read after the write reloads, while no other project was opened since.
          if (written && sequence === loadSequence) await loadProject(project.id);
          throw error;
        }
      },

      ...pictureActions(context),
      ...siteDayActions(context),
      ...storeBaselineActions(context),
    };
  });
}

/** The page's one project store. */
export const projectStore = createProjectStore();

/** Subscribes a component to a slice of the project store. */
export function useProjectStore<T>(selector: (state: ProjectStoreState) => T): T {
  return useStore(projectStore, selector);
}
