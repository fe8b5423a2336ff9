// The chart's gestures as schedule edits: drops, off-days, links and parallel picks go through
// one edit queue on the project store; clicks and copies go to the page. The handlers are
// stable, so the canvas repaints only for what it shows.

import { useCallback, useMemo } from 'react';
import type { Task } from '../data/types';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { projectStore } from '../schedule/projectStore';
import { createChartEdits } from './chartEdits';

const chartEdits = createChartEdits(projectStore, {
  notify: (message, options) => notify(message, options),
  confirm: (message, options) => confirmDialog(message, { ...options, kind: 'warning' }),
});

/** The page's callbacks the handlers pass on, read at the time of the gesture. */
export interface PageEditCallbacks {
  onTasksBulkMove?: (ids: string[], shiftDays: number) => void | Promise<void>;
  onTaskClick?: (task: Task) => void;
  onEmptyClick?: (sectionId: string, date: string) => void;
  onTaskCopy?: (taskId: string, sectionId: string, date: string) => void;
}

export function useChartEditWiring(page: { readonly current: PageEditCallbacks }, singleSelected: string | null, endParallelMode: () => void) {
  const handlers = useMemo(
    () => ({
      onTaskDrop: (taskId: string, start: string, end: string) => void chartEdits.moveTaskWithCascade(taskId, start, end),
      onActualDrop: (taskId: string, start: string, end: string, mode: 'move' | 'resize_start' | 'resize_end') =>
        void chartEdits.moveActual(taskId, start, end, mode),
      onToggleOffDay: (task: Task, date: string) => void chartEdits.toggleOffDay(task, date),
      // In the queue too, so a drop after a group move is computed from the moved tasks.
      onTasksBulkMove: (ids: string[], shift: number) => void chartEdits.run(() => page.current.onTasksBulkMove?.(ids, shift)),
      onTaskClick: (task: Task) => page.current.onTaskClick?.(task),
      onEmptyClick: (sectionId: string, date: string) => page.current.onEmptyClick?.(sectionId, date),
      onTaskCopy: (taskId: string, sectionId: string, date: string) => page.current.onTaskCopy?.(taskId, sectionId, date),
      onLinkCreate: (from: string, to: string) => void chartEdits.linkOrUnlinkTasks(from, to),
    }),
    [page],
  );
  const onParallelPick = useCallback(
    (targetId: string) => {
      if (!singleSelected) return;
      endParallelMode();
      void chartEdits.pickParallelTarget(singleSelected, targetId);
    },
    [singleSelected, endParallelMode],
  );
  return { ...handlers, onParallelPick };
}
