// Undo and redo of the project page, from the toolbar and from Ctrl/Cmd+Z, Ctrl/Cmd+Shift+Z and
// Ctrl/Cmd+Y. One runs at a time: presses and key repeats meanwhile are ignored. A press counts
// only when the toolbar's button for it is on; it waits, busy, for the writes under way. The keys
// do nothing in text fields, select boxes and editable content, nor while a dialog is open. A
// failure is shown in a message box; the store has then read the schedule again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isEditableField } from '../frame/editableField';
import { notify } from '../frame/messageBoxes';
import { projectStore, useProjectStore, type ProjectStoreData } from '../schedule/projectStore';

type Travel = 'undo' | 'redo';

const FAILURE: Record<Travel, string> = { undo: '元に戻せませんでした: ', redo: 'やり直せませんでした: ' };

/** The key's command, or null when the press is not an undo or redo shortcut. */
export function historyKey(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey'>): Travel | null {
  if (!event.ctrlKey && !event.metaKey) return null;
  const key = event.key.toLowerCase();
  if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
  return key === 'y' ? 'redo' : null;
}

type HistoryState = Pick<ProjectStoreData, 'undoStack' | 'redoStack' | 'stepsUnderWay'>;

/** Whether there is something to undo or redo: a step under way will be one to undo and empties redo. */
function canTravel(state: HistoryState, travel: Travel): boolean {
  return travel === 'undo' ? state.undoStack.length > 0 || state.stepsUnderWay > 0 : state.redoStack.length > 0 && state.stepsUnderWay === 0;
}

function anyDialogShown(): boolean {
  return document.querySelector('[role="dialog"], [role="alertdialog"]') !== null;
}

export function useUndoRedo(dialogOpen: boolean) {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const dialogRef = useRef(dialogOpen);
  dialogRef.current = dialogOpen;

  const canUndo = useProjectStore((s) => canTravel(s, 'undo'));
  const canRedo = useProjectStore((s) => canTravel(s, 'redo'));

  const run = useCallback(async (travel: Travel) => {
    if (running.current || !canTravel(projectStore.getState(), travel)) return;
    running.current = true;
    setBusy(true);
    try {
      await projectStore.getState()[travel]();
      const message = projectStore.getState().historyError;
      if (message) await notify(FAILURE[travel] + message, { kind: 'error' });
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const travel = historyKey(event);
      if (!travel) return;
      if (isEditableField(event.target as Element | null) || isEditableField(document.activeElement)) return;
      if (dialogRef.current || anyDialogShown()) return;
      event.preventDefault();
      if (event.repeat || running.current) return;
      void run(travel);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [run]);

  return {
    busy,
    canUndo: canUndo && !busy,
    canRedo: canRedo && !busy,
    undo: () => run('undo'),
    redo: () => run('redo'),
  };
}
