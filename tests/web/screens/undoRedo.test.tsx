// @vitest-environment jsdom
// Undo and redo of the project page: which keys count, one run at a time (presses and key
// repeats meanwhile ignored), a key only when its button is on, nothing in fields or while a
// dialog is open, and a failure shown in a message box.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Project } from '../../../web/data/types';
import type { UndoSnapshot } from '../../../web/schedule/storeRecords';

const notify = vi.fn(async () => undefined);
vi.mock('../../../web/frame/messageBoxes', () => ({ notify, confirmDialog: vi.fn() }));

const { projectStore } = await import('../../../web/schedule/projectStore');
const { historyKey, useUndoRedo } = await import('../../../web/screens/useUndoRedo');
const { isEditableField } = await import('../../../web/frame/editableField');

function Harness({ dialogOpen = false }: { dialogOpen?: boolean }) {
  const history = useUndoRedo(dialogOpen);
  return (
    <div>
      <input aria-label="field" />
      <select aria-label="choice" />
      <button type="button" onClick={() => void history.undo()} disabled={!history.canUndo}>
        undo
      </button>
      <button type="button" onClick={() => void history.redo()} disabled={!history.canRedo}>
        redo
      </button>
    </div>
  );
}

const step: UndoSnapshot = { tasks: [], sections: [], dependencies: [] };
let release: () => void = () => undefined;
const undo = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
const redo = vi.fn(async () => undefined);

beforeEach(() => {
  undo.mockClear();
  redo.mockClear();
  notify.mockClear();
  projectStore.setState({ project: { id: 'p' } as Project, historyError: null, undo, redo, undoStack: [step], redoStack: [step], stepsUnderWay: 0 });
});
afterEach(() => {
  cleanup();
  projectStore.setState({ project: null });
});

const press = (init: KeyboardEventInit, target: EventTarget = window) =>
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
  });

describe('undo and redo keys', () => {
  it.each([
    [{ key: 'z', ctrlKey: true }, 'undo'],
    [{ key: 'Z', metaKey: true }, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    [{ key: 'y', ctrlKey: true }, 'redo'],
    [{ key: 'z' }, null],
    [{ key: 'x', ctrlKey: true }, null],
  ] as const)('%j is %s', (event, travel) => {
    expect(historyKey({ ctrlKey: false, metaKey: false, shiftKey: false, ...event })).toBe(travel);
  });

  it('leaves text fields, selects and editable content to the browser', () => {
    const editable = document.createElement('div');
    editable.contentEditable = 'true';
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    const cases: Array<[Element | null, boolean]> = [
      [document.createElement('input'), true],
      [document.createElement('textarea'), true],
      [document.createElement('select'), true],
      [editable, true],
      [document.createElement('button'), false],
      [null, false],
    ];
    for (const [element, editableField] of cases) expect(isEditableField(element)).toBe(editableField);
  });

  it('runs one at a time: presses and repeats meanwhile are ignored', async () => {
    const { getByRole } = render(<Harness />);
    await press({ key: 'z', ctrlKey: true });
    await press({ key: 'z', ctrlKey: true, repeat: true });
    await press({ key: 'z', ctrlKey: true });
    await press({ key: 'y', ctrlKey: true });
    expect(getByRole('button', { name: 'undo' }).hasAttribute('disabled')).toBe(true);
    expect([undo.mock.calls.length, redo.mock.calls.length]).toEqual([1, 0]);
    await act(async () => release());
    expect(getByRole('button', { name: 'undo' }).hasAttribute('disabled')).toBe(false);
    await press({ key: 'y', ctrlKey: true });
    expect(redo).toHaveBeenCalledTimes(1);
    // A repeat that arrives alone does nothing either.
    await press({ key: 'z', ctrlKey: true, repeat: true });
    expect(undo).toHaveBeenCalledTimes(1);
  });

  it.each([
    // undo steps, redo steps, steps under way: undo on, redo on
    [0, 0, 0, false, false],
    [1, 1, 0, true, true],
    [0, 1, 1, true, false], // the step under way will be undone; it empties redo
    [0, 0, 2, true, false],
  ])('with %i undo, %i redo and %i under way the buttons and keys agree', async (undos, redos, underWay, canUndo, canRedo) => {
    projectStore.setState({ undoStack: Array(undos).fill(step), redoStack: Array(redos).fill(step), stepsUnderWay: underWay });
    const { getByRole } = render(<Harness />);
    expect([getByRole('button', { name: 'undo' }), getByRole('button', { name: 'redo' })].map((b) => !b.hasAttribute('disabled'))).toEqual([
      canUndo,
      canRedo,
    ]);
    await press({ key: 'z', ctrlKey: true });
    await act(async () => release());
    await press({ key: 'y', ctrlKey: true });
    expect([undo.mock.calls.length, redo.mock.calls.length]).toEqual([Number(canUndo), Number(canRedo)]);
  });

  it('does nothing in a field, a select box or while a dialog is open', async () => {
    const { getByLabelText, rerender } = render(<Harness />);
    await press({ key: 'z', ctrlKey: true }, getByLabelText('field'));
    await press({ key: 'z', ctrlKey: true }, getByLabelText('choice'));
    rerender(<Harness dialogOpen />);
    await press({ key: 'z', ctrlKey: true });
    rerender(<Harness />);
    const modal = document.createElement('div');
    modal.setAttribute('role', 'dialog');
    document.body.appendChild(modal);
    await press({ key: 'z', ctrlKey: true });
    modal.remove();
    expect(undo).not.toHaveBeenCalled();
  });

  it('shows a failed undo in a message box', async () => {
    projectStore.setState({ undo: async () => projectStore.setState({ historyError: 'disk I/O error' }) });
    render(<Harness />);
    await press({ key: 'z', ctrlKey: true });
    await act(async () => undefined);
    expect(notify).toHaveBeenCalledWith('元に戻せませんでした: disk I/O error', { kind: 'error' });
  });
});
