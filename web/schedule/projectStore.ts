// The one open project of the page: its rows, pictures, site days and baselines, and the
// schedule edits with undo and redo. Every action writes through the data layer first (task
// dates checked before, naming the task) and then updates the slices; edits of tasks, sections
// and links record one undo step each, pushed only once the write has succeeded and only while
// its project is still open. Schedule writes and undos run in the order of `writeOrder.ts`. A
// write re-reads just the rows it changed (`storeRows.ts`); pictures, site days and baselines
// live in their own slice modules.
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
import { createWriteOrder } from './writeOrder';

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
  /** Recorded writes of the open project under way: each becomes an undo step once it succeeds. */
  stepsUnderWay: number;
}

export interface ProjectStoreActions {
  loadProject(id: string): Promise<void>;
  refreshTasks(): Promise<void>;
  reloadProjectData(): Promise<void>;
  unload(): void;
  addTask(input: NewTaskInput): Promise<Task>;
  /** With `record: false` the write joins the step recorded just before it. */
  patchTask(id: string, patch: Partial<Task>, options?: { record?: boolean }): Promise<void>;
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
   * A write made straight through the data layer (never a store action), as one undo step: the
   * step is recorded once the write succeeded, and the schedule is read again before an undo
   * can run.
   */
  recordWrite<T>(write: () => Promise<T>): Promise<T>;
  /**
   * Runs an edit that reads the slices and then writes through the store's actions: after an
   * undo or redo already asked for, and one asked for meanwhile waits for it. Not from inside an edit.
   */
  runEdit<T>(edit: () => Promise<T>): Promise<T>;
  /** Waits for every schedule write asked for before; refused while another undo or redo is pending. */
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
  const order = createWriteOrder();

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

    const readTasksAgain = async () => {
      const project = get().project;
      if (!project) return;
      const sequence = loadSequence;
      const [tasks, dependencies] = await Promise.all([data.listTasks(project.id), data.listDependencies(project.id)]);
      if (stillOpen(project.id, sequence)) setSchedule({ tasks, dependencies });
    };

    const readScheduleAgain = async () => {
      const project = get().project;
      if (!project) return;
      const sequence = loadSequence;
      const fresh = await readSchedule(project.id);
      if (stillOpen(project.id, sequence)) setSchedule(fresh);
    };

    /**
     * A schedule write in its turn, then `apply` brings the slices to what it wrote, while its
     * project is still open. With `record` it is one undo step: the slices when its turn comes,
     * pushed only once the write succeeded and only while the project is still the open one, so a
     * failed write leaves both stacks as they were.
     */
    const recorded = <T,>(write: () => Promise<T>, apply: (result: T) => unknown, record = true): Promise<T> => {
      const project = get().project;
      const sequence = loadSequence;
      const open = () => project !== null && stillOpen(project.id, sequence);
      if (record && project) set({ stepsUnderWay: get().stepsUnderWay + 1 });
      return order.write(async () => {
        let step: UndoSnapshot | null = record ? snapshotNow() : null;
        try {
          const result = await write();
          if (!open()) return result;
          if (step) {
            set({ undoStack: pushBounded(get().undoStack, step), redoStack: [], stepsUnderWay: get().stepsUnderWay - 1 });
            step = null;
          }
          await apply(result);
          return result;
        } finally {
          if (step && open()) set({ stepsUnderWay: get().stepsUnderWay - 1 });
        }
      });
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
        stepsUnderWay: 0,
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
        stepsUnderWay: 0,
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

    /**
     * Undo and redo: restore the newest snapshot of `from`, keep the current state on `to`. It
     * runs once the writes asked for before it have ended (an undo asked for while a step is
     * under way undoes that step), and only while the same project stays open.
     */
    const travel = async (from: 'undoStack' | 'redoStack', to: 'undoStack' | 'redoStack') => {
      const asked = get();
      if (!asked.project || (asked[from].length === 0 && (from === 'redoStack' || asked.stepsUnderWay === 0))) return;
      const sequence = loadSequence;
      await order.travel(() => travelNow(from, to, sequence));
    };

    const travelNow = async (from: 'undoStack' | 'redoStack', to: 'undoStack' | 'redoStack', sequence: number) => {
      const project = get().project;
      const stack = get()[from];
      if (!project || sequence !== loadSequence || stack.length === 0) return;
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
      stepsUnderWay: 0,

      loadProject,
      refreshTasks: () => order.write(readTasksAgain),
      reloadProjectData: () => order.write(readScheduleAgain),
      unload,
      recordWrite: (write) => recorded(write, readScheduleAgain),
      runEdit: (edit) => order.edit(edit),
      undo: () => travel('undoStack', 'redoStack'),
      redo: () => travel('redoStack', 'undoStack'),

      async addTask(input) {
        assertTaskWrites([], [{ id: '', patch: { name: input.name, planned_start: input.planned_start ?? null, planned_end: input.planned_end ?? null } }]);
        return recorded(
          () => data.insertTask(input),
          (task) => refreshRows([task.id]),
        );
      },

      async patchTask(id, patch, options = {}) {
        assertTaskWrites(get().tasks, [{ id, patch }]);
        // The write answers the row it wrote, so one call to the host does both.
        await recorded(() => data.updateTaskReading(id, patch), mergeTasks, options.record ?? true);
      },

      async patchTasksBatch(patches) {
        assertTaskWrites(get().tasks, patches);
        // The write answers the rows it wrote, so the step and the rows arrive together.
        await recorded(() => data.updateTasksReading(patches, tasksById(get().tasks)), mergeTasks);
      },

      async removeTask(id) {
        await recorded(
          () => data.deleteTask(id),
          () => {
            // Deleting a task clears the parent reference of its children.
            const children = get().tasks.filter((t) => t.parent_task_id === id).map((t) => t.id);
            mergeTasks([], new Set([id]));
            if (children.length > 0) return refreshRows(children);
          },
        );
      },

      async applyLinkChanges(changes, options = {}) {
        const project = get().project;
        if (!project || (changes.add.length === 0 && changes.removeIds.length === 0)) return;
        await recorded(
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
          (added) => {
            // New links have the newest row ids, so they come last, as a full read lists them.
            const removed = new Set(changes.removeIds);
            set({ dependencies: [...get().dependencies.filter((d) => !removed.has(d.id)), ...added] });
          },
          options.record ?? true,
        );
      },

      async setSectionPin(id, pinned) {
        await recorded(
          () => data.updateSectionPin(id, pinned),
          () => set({ sections: get().sections.map((s) => (s.id === id ? { ...s, pin_print: pinned ? 1 : 0 } : s)) }),
        );
      },

      async updateProjectMeta(patch, options = {}) {
        const project = get().project;
        if (!project) return;
        const days = options.shiftTasksDays ?? 0;
        const sequence = loadSequence;
        let written = false;
        const tasksAsked = get().tasks;
        // In its turn, so the shift starts from the rows every earlier write and undo left.
        await order.write(async () => {
          try {
            const tasks = stillOpen(project.id, sequence) ? get().tasks : tasksAsked;
            const shifts =
              days === 0
                ? []
                : tasks.map((task) => ({
                    id: task.id,
                    patch: {
                      planned_start: shiftStoredDate(task.planned_start, days),
                      planned_end: shiftStoredDate(task.planned_end, days),
                      actual_start: shiftStoredDate(task.actual_start, days),
                      actual_end: shiftStoredDate(task.actual_end, days),
                    },
                  }));
            assertTaskWrites(tasks, shifts);
            // The shifted tasks and the project row are one write, so neither moves alone.
            await data.updateProjectWithTasks(project.id, patch, shifts);
            written = true;
            // The start date is no part of an undo snapshot: undoing an older step after a shift
            // would move the tasks back and leave the start where it is.
            if (days !== 0 && get().project?.id === project.id) set({ undoStack: [], redoStack: [] });
            const fresh = await data.getProject(project.id);
            const shifted = shifts.length > 0 ? await data.listTasksByIds(shifts.map((s) => s.id)) : [];
            if (get().project?.id !== project.id) return;
            set({ project: fresh ?? project });
            mergeTasks(shifted);
          } catch (error) {
            // A failed write changed nothing, so the open project (and a dialog's input) stays;
            // a failed read after the write reloads, while no other project was opened since.
            if (written && sequence === loadSequence) await loadProject(project.id);
            throw error;
          }
        });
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
