// Edits a task's memo (its description) alone, from the chart. One save is one patchTask.
import { errorMessage } from '../host/errorMessage';
import { useState, type KeyboardEvent } from 'react';
import type { Task } from '../data/types';
import { isImeComposing } from '../frame/ime';
import { Modal } from '../frame/Modal';
import { useResetOnKey } from '../frame/useResetOnKey';
import { useProjectStore } from '../schedule/projectStore';
import { memoDescription } from './actualsForm';
import { DialogFooter, inputClass } from '../frame/FormField';

export interface TaskMemoDialogProps {
  open: boolean;
  onClose: () => void;
  task: Task | null;
}

export function TaskMemoDialog({ open, onClose, task }: TaskMemoDialogProps) {
  const patchTask = useProjectStore((state) => state.patchTask);
  const [memo, setMemo] = useState(task?.description ?? '');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // Opening, or another task while open, starts afresh from the stored memo.
  // A reload that brings the same row unchanged keeps what is being typed.
  const rowKey = open && task ? `${task.id}@${task.updated_at}` : null;
  useResetOnKey(rowKey, () => {
    if (open && task) {
      setMemo(task.description ?? '');
      setError(null);
    }
  });

  if (!task) return null;

  const save = async () => {
    if (saving) return;
    setSaving(true);
    setError(null);
    try {
      await patchTask(task.id, { description: memoDescription(memo) });
      onClose();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter alone adds a line; with Ctrl or Cmd it saves (not while an input method composes).
    if (event.key !== 'Enter' || !(event.ctrlKey || event.metaKey) || isImeComposing(event)) return;
    event.preventDefault();
    void save();
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={`💬 工事内容メモ：${task.name}`}
      size="md"
      busy={saving}
      error={error}
      footer={
        <DialogFooter onCancel={onClose} onPrimary={() => void save()} primaryLabel="保存" busyLabel="保存中…" busy={saving} />
      }
    >
      <p className="mb-2 text-sm text-slate-600 dark:text-slate-300">
        お客様対応・調整内容・検査メモなど、この作業の補足を記録できます。ガントのバーにカーソルを合わせると表示されます。
      </p>
      <textarea
        rows={5}
        autoFocus
        aria-label="工事内容メモ"
        className={`${inputClass} w-full`}
        placeholder="例: 施主立会いで色味確認後に着手。○○様より△△の追加調整依頼あり。"
        value={memo}
        readOnly={saving}
        onChange={(event) => setMemo(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <p className="mt-1 text-right text-xs text-slate-400">Ctrl+Enter で保存</p>
    </Modal>
  );
}
