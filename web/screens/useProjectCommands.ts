// The project page's commands on the open project: section and task-group edits, the bulk move
// with its warning, copies, the budget import and pictures (outputs: `useOutputCommands.ts`).
// Each command reads the store's current rows when it runs, reports its own failure, and
// reloads the store after a failure before it can run again. A schedule write made through the
// data layer records its undo step only once it succeeded; the store then reads the schedule again.
import { useCallback, useRef } from 'react';
import { pickAttachmentFiles } from '../data/attachmentFiles';
import { updateProject, type ProjectPatch } from '../data/projects';
import { removeSectionWithTasks, renumberSections } from '../data/sections';
import { copyTaskToSection, duplicateTask, renumberTasks } from '../data/tasks';
import type { CategoryMap, Section, Task } from '../data/types';
import { importBudgetFile } from '../editing/budgetImport';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { errorMessage } from '../host/errorMessage';
import { workRulesOf } from '../schedule/basisReport';
import { findStartBeforePredecessor } from '../schedule/dependencyRules';
import { projectStore } from '../schedule/projectStore';
import {
  budgetImportMessage,
  bulkMovePatches,
  bulkMoveWarning,
  duplicateDates,
  movedGroupOrder,
  movedSectionOrder,
  noteTogglePatches,
  sectionDeleteQuestion,
  sectionDisplayName,
  withPatches,
  type Direction,
} from './projectCommands';

export type View = 'gantt' | 'table' | 'scurve' | 'progress' | 'basis' | 'hints';

const failed = (phrase: string, error: unknown, title?: string) =>
  notify(phrase + errorMessage(error), { kind: 'error', ...(title ? { title } : {}) });

/** Reloads the schedule slices; a failure goes to the log (the command's own message says enough). */
async function reloadSchedule(): Promise<void> {
  try {
    await projectStore.getState().reloadProjectData();
  } catch (error) {
    console.error('再読み込みに失敗:', error);
  }
}

export interface CommandInputs {
  categoryMap: CategoryMap;
  setView: (view: View) => void;
}

export function useProjectCommands(inputs: CommandInputs) {
  const latest = useRef(inputs);
  latest.current = inputs;
  // One schedule command at a time, until its reload has finished.
  const writing = useRef(false);

  const guarded = useCallback(async (work: () => Promise<void>) => {
    if (writing.current || !projectStore.getState().project) return;
    writing.current = true;
    try {
      await work();
    } finally {
      writing.current = false;
    }
  }, []);

  /** A write through the data layer as one undo step (the store reads again after it); a failure reloads. */
  const scheduleWrite = useCallback(
    (phrase: string, write: () => Promise<unknown>, title?: string) =>
      guarded(async () => {
        try {
          await projectStore.getState().recordWrite(write);
        } catch (error) {
          await reloadSchedule();
          await failed(phrase, error, title);
        }
      }),
    [guarded],
  );

  /** A store action that records its own undo step; a failure reloads and shows the phrase. */
  const storeWrite = useCallback(
    (phrase: string, write: () => Promise<unknown>) =>
      guarded(async () => {
        try {
          await write();
        } catch (error) {
          await reloadSchedule();
          await failed(phrase, error);
        }
      }),
    [guarded],
  );

  const state = () => projectStore.getState();
  const rules = () => {
    const { project, holidays } = state();
    return workRulesOf(project!, holidays);
  };

  const onDeleteSection = useCallback(
    async (section: Section) => {
      const name = sectionDisplayName(section, latest.current.categoryMap);
      const count = state().tasks.filter((t) => t.section_id === section.id).length;
      const yes = await confirmDialog(sectionDeleteQuestion(name, count), { title: '工種セクションの削除' });
      if (yes) await scheduleWrite('削除に失敗しました: ', () => removeSectionWithTasks(section.id));
    },
    [scheduleWrite],
  );

  const onSectionMove = useCallback(
    async (sectionId: string, direction: Direction) => {
      const order = movedSectionOrder(state().sections, sectionId, direction);
      if (order) await scheduleWrite('並び替えに失敗しました: ', () => renumberSections(order));
    },
    [scheduleWrite],
  );

  const onTaskGroupMove = useCallback(
    async (sectionId: string, name: string, direction: Direction) => {
      const order = movedGroupOrder(state().tasks, sectionId, name, direction);
      if (order) await scheduleWrite('並び替えに失敗しました: ', () => renumberTasks(order));
    },
    [scheduleWrite],
  );

  const onTaskGroupRename = useCallback(async (sectionId: string, oldName: string, newName: string) => {
    const patches = state()
      .tasks.filter((t) => t.section_id === sectionId && t.name === oldName)
      .map((t) => ({ id: t.id, patch: { name: newName } }));
    if (patches.length > 0) await state().patchTasksBatch(patches);
  }, []);

  const onSectionNoteToggle = useCallback(
    async (sectionId: string, on: boolean) => {
      const own = state().tasks.filter((t) => t.section_id === sectionId);
      if (own.length > 0) await storeWrite('設定に失敗しました: ', () => state().patchTasksBatch(noteTogglePatches(own, on)));
    },
    [storeWrite],
  );

  const onSectionPinToggle = useCallback(
    async (sectionId: string, pinned: boolean) => {
      await storeWrite('設定に失敗しました: ', () => state().setSectionPin(sectionId, pinned));
    },
    [storeWrite],
  );

  const onTasksBulkMove = useCallback(
    async (ids: string[], delta: number) => {
      const { project, tasks, dependencies } = state();
      if (!project) return;
      const calendar = rules();
      const patches = bulkMovePatches(tasks, ids, delta, calendar);
      if (patches.length === 0) return;
      let ok = true;
      await storeWrite('移動に失敗しました: ', async () => {
        try {
          await state().patchTasksBatch(patches);
        } catch (error) {
          ok = false;
          throw error;
        }
      });
      if (!ok) return;
      const warning = bulkMoveWarning(
        findStartBeforePredecessor(tasks, dependencies, calendar),
        findStartBeforePredecessor(withPatches(tasks, patches), dependencies, calendar),
      );
      if (warning) await notify(warning, { title: '⚠ 依存関係の逆転', kind: 'warning' });
    },
    [storeWrite],
  );

  const onTaskCopy = useCallback(
    async (taskId: string, sectionId: string, startDateISO: string) => {
      await scheduleWrite('コピーに失敗しました: ', () => copyTaskToSection(taskId, { sectionId, startDateISO }));
    },
    [scheduleWrite],
  );

  const onDuplicateTask = useCallback(
    async (task: Task) => {
      if (!state().project) return;
      const dates = duplicateDates(task, rules());
      await scheduleWrite('タスク複製に失敗しました: ', () => duplicateTask(task.id, { dates }));
    },
    [scheduleWrite],
  );

  /**
   * The three view settings of the chart, saved in the row of the project they were made in
   * (a change flushed while leaving the page still reaches its project); failures are ignored.
   */
  const saveViewSetting = useCallback(async (projectId: string, patch: ProjectPatch) => {
    try {
      if (state().project?.id === projectId) await state().updateProjectMeta(patch);
      else await updateProject(projectId, patch);
    } catch (error) {
      console.warn('表示設定の保存に失敗:', error);
    }
  }, []);

  const onAttachmentTrim = useCallback(async (id: string) => {
    try {
      const trimmed = await state().trimAttachment(id);
      if (!trimmed) {
        await notify('削除できる白余白が見つかりませんでした（既に余白なし、または全面が同色）。', { title: 'トリミング' });
      }
    } catch (error) {
      await failed('トリミングに失敗しました: ', error, 'トリミング');
    }
  }, []);

  const addAttachments = useCallback(async () => {
    const project = state().project;
    if (!project) return;
    try {
      const files = await pickAttachmentFiles(project.id);
      if (files.length === 0) return;
      await state().addAttachments(files);
      latest.current.setView('gantt');
    } catch (error) {
      await failed('画像の追加に失敗しました: ', error, '画像');
    }
  }, []);

  const importBudget = useCallback(
    () =>
      guarded(async () => {
        const { project, sections, tasks } = state();
        if (!project) return;
        let result;
        try {
          // The import writes in one batch and is one undo step.
          result = await importBudgetFile(project.id, sections, tasks, state().recordWrite);
          if (!result) return;
        } catch (error) {
          await reloadSchedule();
          await failed('予算取込に失敗しました: ', error, '予算取込');
          return;
        }
        await notify(budgetImportMessage(result), { title: '予算取込' });
      }),
    [guarded],
  );

  return {
    onDeleteSection,
    onSectionMove,
    onTaskGroupMove,
    onTaskGroupRename,
    onSectionNoteToggle,
    onSectionPinToggle,
    onTasksBulkMove,
    onTaskCopy,
    onDuplicateTask,
    saveViewSetting,
    onAttachmentTrim,
    addAttachments,
    importBudget,
    scheduleWrite,
  };
}
