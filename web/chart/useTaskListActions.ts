// The task list's buttons: one per page callback given, each calling the latest callback.

import { useMemo } from 'react';
import type { TaskListActions } from './ChartTaskList';

export function useTaskListActions(page: { readonly current: TaskListActions }): TaskListActions {
  const p = page.current;
  return useMemo<TaskListActions>(() => {
    const pass =
      <K extends keyof TaskListActions>(key: K) =>
      (...args: Parameters<NonNullable<TaskListActions[K]>>) =>
        (page.current[key] as ((...a: unknown[]) => void) | undefined)?.(...args);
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
    page,
    !!p.onTaskClick,
    !!p.onAddTask,
    !!p.onCommentEdit,
    !!p.onSectionMove,
    !!p.onSectionPinToggle,
    !!p.onSectionNoteToggle,
    !!p.onTaskGroupMove,
    !!p.onTaskGroupRename,
  ]);
}
