// The name block of the task editor: a plain task's name and bar text, or, for a bar that
// shares its row with others, the bar's own text with the way to split it into a row of its own.
import { FormField, inputClass } from '../frame/FormField';
import type { TaskEditorForm } from './taskEditorForm';

const linkButton = 'text-xs text-[var(--navy)] underline hover:opacity-80 dark:text-[var(--heading)]';

export interface TaskNameBlockProps {
  form: TaskEditorForm;
  /** The stored name of the edited task (its row), or null for a new task. */
  rowName: string | null;
  barCount: number;
  onChange: (patch: Partial<TaskEditorForm>) => void;
}

export function TaskNameBlock({ form, rowName, barCount, onChange }: TaskNameBlockProps) {
  const nameInput = (
    <input
      type="text"
      autoFocus
      className={`${inputClass} w-full`}
      placeholder="例: プライマー塗布"
      value={form.name}
      onChange={(event) => onChange({ name: event.target.value })}
    />
  );

  if (rowName !== null && barCount >= 2 && form.rowMode === 'keep') {
    return (
      <div className="space-y-1">
        <FormField label="このバーの名前" required>
          <input
            type="text"
            autoFocus
            className={`${inputClass} w-full`}
            placeholder={rowName}
            value={form.barText}
            onChange={(event) => onChange({ barText: event.target.value })}
          />
        </FormField>
        <p className="text-xs text-slate-500 dark:text-slate-400">
          行：<b>{rowName}</b>（同じ行に {barCount} 件）。 ここに入れた名前は<b>このバーだけ</b>に表示され、<b>行は増えません</b>
          （印刷でも同じ）。空欄なら行の名前を表示します。
          <button
            type="button"
            className={`${linkButton} ml-1`}
            onClick={() => onChange({ name: form.barText.trim() || rowName, rowMode: 'split' })}
          >
            別の行に分ける
          </button>
        </p>
      </div>
    );
  }

  if (rowName !== null && barCount >= 2) {
    return (
      <div className="space-y-1">
        <FormField label="作業名（新しい行）" required>
          {nameInput}
        </FormField>
        <p className="text-xs text-amber-700 dark:text-amber-300">
          保存すると、このバーは「{form.name.trim() || rowName}」の<b>別の行に分かれます</b>（元の行のすぐ下）。
          <button type="button" className={`${linkButton} ml-1`} onClick={() => onChange({ rowMode: 'keep' })}>
            同じ行のままにする
          </button>
        </p>
      </div>
    );
  }

  return (
    <div className="space-y-3">
      <FormField label="作業名" required>
        {nameInput}
      </FormField>
      <div className="space-y-1">
        <FormField label="バーのテキスト（任意）">
          <input
            type="text"
            className={`${inputClass} w-full`}
            placeholder="空欄なら作業名を表示（例: 北面／3F／○○邸）"
            value={form.barText}
            onChange={(event) => onChange({ barText: event.target.value })}
          />
        </FormField>
        <p className="text-xs text-slate-500 dark:text-slate-400">
          バーの横に出す文字です。行の名前（作業名）は変わらないので、同じ作業を右ドラッグで複製して別の名前を付けても
          <b>行は増えません</b>。
        </p>
      </div>
    </div>
  );
}
