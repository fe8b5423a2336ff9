// The one open project of the page: its rows, pictures, site days and baselines, and the
// schedule edits with undo and redo. Every action writes through the data layer first and
// then updates the slices; edits of tasks, sections and links record one undo step each.
import { useStore } from 'zustand';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { StoredPicture } from '../data/attachmentFiles';
import type { NewBaselineInput } from '../data/baselines';
import type { ProjectPatch } from '../data/projects';
import type { SiteDayChange } from '../data/siteDays';
import { shiftDate, type NewTaskInput } from '../data/tasks';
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
import { storeDataAccess, type StoreDataAccess } from './storeDataAccess';
import { pushBounded, shareUnchanged, type UndoSnapshot } from './storeRecords';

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
  pushHistory(): void;
  undo(): Promise<void>;
  redo(): Promise<void>;
}

export type ProjectStoreState = ProjectStoreData & ProjectStoreActions;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}

/** Display size of a new picture on the chart: longer side at most 360, each side ≥ 1. */
export function pictureDisplaySize(width: number, height: number, max = 360): { width: number; height: number } {
  const longer = Math.max(width, height);
  const scale = longer > max ? max / longer : 1;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

const emptyProjectSlices = {
  project: null,
  sections: [],
  tasks: [],
  dependencies: [],
  attachments: [],
  attachmentUrls: {},
  siteDayRecords: [],
  baselines: [],
} satisfies Partial<ProjectStoreData>;

export function createProjectStore(data: StoreDataAccess = storeDataAccess): StoreApi<ProjectStoreState> {
  // Each load takes a number; only the newest load may set the slices, so a slow earlier load
  // never overwrites a later one (or a project closed in between).
  let loadSequence = 0;
  let historyBusy = false;

  return createStore<ProjectStoreState>()((set, get) => {
    const releaseAll = (urls: Record<string, string>) => {
      for (const url of Object.values(urls)) data.releaseUrl(url);
    };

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

    const pushHistory = () => {
      set({ undoStack: pushBounded(get().undoStack, snapshotNow()), redoStack: [] });
    };

    const makeUrl = async (row: Attachment): Promise<string | null> => {
      try {
        return await data.attachmentUrl(row.rel_path);
      } catch (error) {
        console.warn('添付画像の読み込みに失敗:', row.rel_path, error);
        return null;
      }
    };

    const loadProject = async (id: string) => {
      const sequence = ++loadSequence;
      releaseAll(get().attachmentUrls);
      set({
        loading: true,
        error: null,
        historyError: null,
        undoStack: [],
        redoStack: [],
        attachments: [],
        attachmentUrls: {},
        siteDayRecords: [],
        baselines: [],
      });
      const made: string[] = [];
      try {
        const project = await data.getProject(id);
        if (!project) throw new Error(`Project not found: ${id}`);
        const [sections, tasks, dependencies, holidays, attachments, siteDayRecords, baselines] = await Promise.all([
          data.listSections(id),
          data.listTasks(id),
          data.listDependencies(id),
          data.listHolidays(),
          data.listAttachments(id),
          data.listSiteDayRecords(id),
          data.listBaselines(id),
        ]);
        const attachmentUrls: Record<string, string> = {};
        for (const row of attachments) {
          const url = await makeUrl(row);
          if (url === null) continue;
          made.push(url);
          attachmentUrls[row.id] = url;
        }
        if (sequence !== loadSequence) {
          for (const url of made) data.releaseUrl(url);
          return;
        }
        set({
          project,
          sections,
          tasks,
          dependencies,
          holidays,
          attachments,
          attachmentUrls,
          siteDayRecords,
          baselines,
          loading: false,
        });
      } catch (error) {
        for (const url of made) data.releaseUrl(url);
        if (sequence === loadSequence) set({ loading: false, error: messageOf(error) });
      }
    };

    const unload = () => {
      // A load still under way is dropped, so it can no longer end `loading` itself.
      const dropsLoad = get().loading;
      loadSequence += 1;
      releaseAll(get().attachmentUrls);
      set({
        ...emptyProjectSlices,
        undoStack: [],
        redoStack: [],
        error: null,
        historyError: null,
        ...(dropsLoad ? { loading: false } : {}),
      });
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
        await data.restoreSnapshot(project.id, target.tasks, target.sections, target.dependencies);
        const fresh = await readSchedule(project.id);
        if (!stillOpen(project.id, sequence)) return;
        setSchedule(fresh, target);
        const state = get();
        set({
          [from]: state[from].filter((s) => s !== target),
          [to]: pushBounded(state[to], current),
        } as Pick<ProjectStoreData, 'undoStack' | 'redoStack'>);
      } catch (error) {
        if (!stillOpen(project.id, sequence)) return;
        set({ historyError: messageOf(error) });
        try {
          setSchedule(await readSchedule(project.id));
        } catch {
          // the message above already tells the user; the slices keep what they showed
        }
      } finally {
        historyBusy = false;
      }
    };

    const requireProject = (): Project => {
      const project = get().project;
      if (!project) throw new Error('プロジェクトが開かれていません');
      return project;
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
      pushHistory,
      undo: () => travel('undoStack', 'redoStack'),
      redo: () => travel('redoStack', 'undoStack'),

      async addTask(input) {
        pushHistory();
        const task = await data.insertTask(input);
        set({ tasks: [...get().tasks, task].sort((a, b) => a.sort_order - b.sort_order) });
        return task;
      },

      async patchTask(id, patch) {
        pushHistory();
        await data.updateTask(id, patch);
        await refreshTasks();
      },

      async patchTasksBatch(patches) {
        pushHistory();
        await data.updateTasks(patches);
        await refreshTasks();
      },

      async removeTask(id) {
        pushHistory();
        await data.deleteTask(id);
        const { tasks, dependencies } = get();
        set({
          tasks: tasks.filter((t) => t.id !== id),
          dependencies: dependencies.filter((d) => d.predecessor_id !== id && d.successor_id !== id),
        });
      },

      async applyLinkChanges(changes, options = {}) {
        const project = get().project;
        if (!project || (changes.add.length === 0 && changes.removeIds.length === 0)) return;
        if (options.record ?? true) pushHistory();
        await data.changeDependencies(
          changes.removeIds,
          changes.add.map((link) => ({
            predecessor_id: link.predecessor_id,
            successor_id: link.successor_id,
            dependency_type: 'FS' as const,
            lag_days: link.lag_days ?? 0,
          })),
        );
        const dependencies = await data.listDependencies(project.id);
        if (get().project?.id === project.id) set({ dependencies: shareUnchanged(get().dependencies, dependencies) });
      },

      async setSectionPin(id, pinned) {
        pushHistory();
        await data.updateSectionPin(id, pinned);
        set({
          sections: get().sections.map((s) => (s.id === id ? { ...s, pin_print: pinned ? 1 : 0 } : s)),
        });
      },

      async updateProjectMeta(patch, options = {}) {
        const project = get().project;
        if (!project) return;
        const days = options.shiftTasksDays ?? 0;
        const sequence = loadSequence;
        try {
          const shifts =
            days === 0
              ? []
              : get().tasks.map((task) => ({
                  id: task.id,
                  patch: {
                    planned_start: shiftDate(task.planned_start, days),
                    planned_end: shiftDate(task.planned_end, days),
                    actual_start: shiftDate(task.actual_start, days),
                    actual_end: shiftDate(task.actual_end, days),
                  },
                }));
          // The shifted tasks and the project row are one write, so neither moves alone.
          await data.updateProjectWithTasks(project.id, patch, shifts);
          const fresh = await data.getProject(project.id);
          const tasks = await data.listTasks(project.id);
          const dependencies = await data.listDependencies(project.id);
          if (get().project?.id !== project.id) return;
          set({ project: fresh ?? project });
          setSchedule({ tasks, dependencies });
        } catch (error) {
          // Reload only while no other project has been opened or closed since.
          if (sequence === loadSequence) await loadProject(project.id);
          throw error;
        }
      },

      async addAttachments(files) {
        const project = get().project;
        if (!project || files.length === 0) return;
        const current = get().attachments;
        const z = current.length === 0 ? 0 : Math.max(...current.map((a) => a.z_order));
        // All rows of one pick are one write.
        const rows = await data.insertAttachments(
          files.map((file, i) => {
            const size = pictureDisplaySize(file.width, file.height);
            return {
              project_id: project.id,
              file_name: file.fileName,
              rel_path: file.relPath,
              mime: file.mime,
              anchor_date: project.start_date,
              dx: 24 + 24 * i,
              y: 40 + 24 * i,
              width: size.width,
              height: size.height,
              z_order: z + i + 1,
            };
          }),
        );
        const urls: Record<string, string> = {};
        for (const row of rows) {
          const url = await makeUrl(row);
          if (url !== null) urls[row.id] = url;
        }
        if (get().project?.id !== project.id) {
          for (const url of Object.values(urls)) data.releaseUrl(url);
          return;
        }
        set({ attachments: [...get().attachments, ...rows], attachmentUrls: { ...get().attachmentUrls, ...urls } });
      },

      async patchAttachment(id, patch) {
        await data.updateAttachment(id, patch);
        set({ attachments: get().attachments.map((a) => (a.id === id ? { ...a, ...patch } : a)) });
      },

      async removeAttachment(id) {
        const row = get().attachments.find((a) => a.id === id);
        await data.deleteAttachment(id);
        if (row) await data.deleteAttachmentFile(row.rel_path);
        const { [id]: url, ...rest } = get().attachmentUrls;
        if (url) data.releaseUrl(url);
        set({ attachments: get().attachments.filter((a) => a.id !== id), attachmentUrls: rest });
      },

      async trimAttachment(id) {
        const row = get().attachments.find((a) => a.id === id);
        if (!row) return false;
        const trimmed = await data.trimAttachmentImage(row.rel_path);
        if (!trimmed) return false;
        const height = Math.max(1, Math.round((row.width * trimmed.height) / trimmed.width));
        await data.updateAttachment(id, { height });
        const { [id]: oldUrl, ...rest } = get().attachmentUrls;
        if (oldUrl) data.releaseUrl(oldUrl);
        let urls: Record<string, string> = rest;
        try {
          urls = { ...rest, [id]: await data.attachmentUrl(row.rel_path) };
        } catch (error) {
          console.warn('トリミング後の表示更新に失敗:', error);
        }
        set({
          attachmentUrls: urls,
          attachments: get().attachments.map((a) => (a.id === id ? { ...a, height } : a)),
        });
        return true;
      },

      async setSiteDays(entries) {
        const project = get().project;
        if (!project || entries.length === 0) return;
        await data.saveSiteDayRecords(project.id, entries);
        const siteDayRecords = await data.listSiteDayRecords(project.id);
        if (get().project?.id === project.id) set({ siteDayRecords });
      },

      async saveBaseline(input) {
        const project = requireProject();
        const row = await data.insertBaseline({ ...input, project_id: project.id });
        set({ baselines: [...get().baselines, row] });
        return row;
      },

      async renameBaseline(id, name, note) {
        await data.updateBaseline(id, name, note);
        set({ baselines: get().baselines.map((b) => (b.id === id ? { ...b, name, note } : b)) });
      },

      async removeBaseline(id) {
        await data.deleteBaseline(id);
        set({ baselines: get().baselines.filter((b) => b.id !== id) });
      },
    };
  });
}

/** The page's one project store. */
export const projectStore = createProjectStore();

/** Subscribes a component to a slice of the project store. */
export function useProjectStore<T>(selector: (state: ProjectStoreState) => T): T {
  return useStore(projectStore, selector);
}
