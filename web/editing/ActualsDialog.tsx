// Records what happened on site for one task: actual dates, progress, status, completed
// quantity and the memo. One save is one patchTask, so one undo step.
import { errorMessage } from '../host/errorMessage';
import { useState } from 'react';
import type { Task } from '../data/types';
import { Modal } from '../frame/Modal';
import { useResetOnKey } from '../frame/useResetOnKey';
import { toIsoDate } from '../rules';
import { useProjectStore } from '../schedule/projectStore';
import {
  actualsPatch,
  dayBefore,
  finishOnActualEnd,
  finishToday,
  initialActualsForm,
  progressFromElapsed,
  resetProgress,
  setActualEnd,
  setCompletedQuantity,
  setProgressPercent,
  setStatus,
  spanSummary,
  startToday,
  STATUS_BUTTONS,
  validateActuals,
  type ActualsForm,
} from './actualsForm';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';

export interface ActualsDialogProps {
  open: boolean;
  onClose: () => void;
  task: Task | null;
}

const today = () => toIsoDate(new Date());

const quickButton = 'rounded border px-3 py-1.5 text-xs font-bold disabled:cursor-not-allowed disabled:opacity-50';
const smallButton = 'rounded border px-2 py-0.5 text-xs disabled:cursor-not-allowed disabled:opacity-50';

export function ActualsDialog({ open, onClose, task }: ActualsDialogProps) {
  const patchTask = useProjectStore((state) => state.patchTask);
  const [form, setForm] = useState<ActualsForm | null>(() => (task ? initialActualsForm(task) : null));
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // Opening, or another task while open, starts the form afresh from the stored row.
  // A reload that brings the same row unchanged keeps what is being typed.
  const rowKey = open && task ? `${task.id}@${task.updated_at}` : null;
  useResetOnKey(rowKey, () => {
    if (open && task) {
      setForm(initialActualsForm(task));
      setError(null);
    }
  });

  if (!task || !form) return null;

  const update = (change: (current: ActualsForm) => ActualsForm) => setForm((current) => (current ? change(current) : current));

  const save = async () => {
    const invalid = validateActuals(form);
    if (invalid) {
      setError(invalid);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      await patchTask(task.id, actualsPatch(form));
      onClose();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setSaving(false);
    }
  };

  const summary = spanSummary(task, form);
  const percent = Math.round(form.progress * 100);
  const unit = task.quantity_unit ?? '';
  const hasQuantity = task.quantity != null && task.quantity > 0;

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={`実績入力: ${task.name}`}
      size="md"
      busy={saving}
      error={error}
      footer={
        <DialogFooter onCancel={onClose} onPrimary={() => void save()} primaryLabel="実績を保存" busyLabel="保存中..." busy={saving} />
      }
    >
      <fieldset disabled={saving} className="space-y-4">
        <div className="space-y-1 rounded bg-slate-100 p-3 text-sm dark:bg-slate-700">
          <div>
            <span className="mr-2 font-bold text-slate-500 dark:text-slate-300">計画</span>
            {summary.planned
              ? `${summary.planned.start} 〜 ${summary.planned.end}（${summary.planned.durationDays ?? '?'} 日）`
              : '未設定'}
          </div>
          {summary.actual ? (
            <div data-testid="actual-span">
              <span className="mr-2 font-bold text-slate-500 dark:text-slate-300">実施</span>
              {`${summary.actual.start} 〜 ${summary.actual.end}（${summary.actual.days} 日）`}
              {summary.difference !== null ? <DifferenceBadge days={summary.difference} /> : null}
            </div>
          ) : null}
        </div>

        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            className={`${quickButton} border-blue-300 bg-blue-50 text-blue-700`}
            onClick={() => update((f) => startToday(f, today()))}
          >
            ▶ 本日作業開始
          </button>
          <button
            type="button"
            className={`${quickButton} border-green-300 bg-green-50 text-green-700`}
            onClick={() => update((f) => finishToday(f, task, today()))}
          >
            ✓ 本日完了
          </button>
          <button
            type="button"
            title="計画開始〜今日の経過日数 ÷ 工期 で進捗を仮入力します（確認して保存）"
            className={`${quickButton} border-amber-300 bg-amber-50 text-amber-700`}
            onClick={() => update((f) => progressFromElapsed(f, task, today()))}
          >
            📅 経過日数から
          </button>
          <button
            type="button"
            className={`${quickButton} border-slate-300 bg-slate-50 text-slate-600`}
            onClick={() => update(resetProgress)}
          >
            ↺ 進捗リセット
          </button>
        </div>

        <div className="grid grid-cols-2 gap-3">
          <FormField label="実績開始日">
            <input
              type="date"
              className={`${inputClass} w-full`}
              value={form.actualStart}
              onChange={(event) => update((f) => ({ ...f, actualStart: event.target.value }))}
            />
          </FormField>
          <div>
            <FormField label="実績終了日">
              <input
                type="date"
                className={`${inputClass} w-full`}
                value={form.actualEnd}
                onChange={(event) => update((f) => setActualEnd(f, event.target.value))}
              />
            </FormField>
            <div className="mt-1 flex flex-wrap gap-1">
              <button
                type="button"
                className={`${smallButton} border-slate-300`}
                onClick={() => update((f) => setActualEnd(f, today()))}
              >
                今日
              </button>
              <button
                type="button"
                className={`${smallButton} border-slate-300`}
                onClick={() => update((f) => setActualEnd(f, dayBefore(today())))}
              >
                昨日
              </button>
              <button
                type="button"
                title="左の実績終了日で完了にします（今日の日付に引きずられません）"
                className={`${smallButton} border-green-300 text-green-700`}
                disabled={!form.actualEnd}
                onClick={() => update((f) => finishOnActualEnd(f, task))}
              >
                ✓ この日で完了
              </button>
            </div>
          </div>
        </div>

        {form.autoEnd && form.actualEnd ? (
          <p className="rounded border border-blue-200 bg-blue-50 p-2 text-xs text-blue-800 dark:border-blue-800 dark:bg-blue-950 dark:text-blue-200">
            ℹ️「完了」に合わせて<b>実績終了日を今日（{form.actualEnd}）で自動入力</b>
            しました。実際に終わった日が違う場合は直してから保存してください。
          </p>
        ) : null}

        {form.status === 'completed' && !form.actualEnd ? (
          <p className="rounded border border-amber-300 bg-amber-50 p-2 text-xs text-amber-800 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-200">
            ⚠ 実績終了日が未入力です。このまま保存すると、ガントの実施バーは<b>計画期間ぶんの推定（点線・淡色）</b>
            で表示され、短縮・延長が工程表に出ません。実際に終わった日を入れてください。
          </p>
        ) : null}

        {hasQuantity ? (
          <div className="rounded border border-blue-200 bg-blue-50 p-3 dark:border-blue-800 dark:bg-blue-950">
            <label className="block">
              <span className="mb-1 flex justify-between text-xs font-medium text-blue-900 dark:text-blue-200">
                <span>{`完了数量（全 ${task.quantity}${unit}）`}</span>
                <span className="text-blue-600 dark:text-blue-300">入力すると進捗を自動計算</span>
              </span>
              <span className="flex items-center gap-2">
                <input
                  type="number"
                  min={0}
                  max={task.quantity ?? undefined}
                  step="any"
                  placeholder="0"
                  className={`${inputClass} w-full`}
                  value={form.completedQuantity}
                  onChange={(event) => update((f) => setCompletedQuantity(f, task, event.target.value, today()))}
                />
                <span className="text-sm">{unit}</span>
              </span>
            </label>
          </div>
        ) : null}

        <div>
          <label className="block">
            <span className="mb-1 flex justify-between text-xs font-medium text-slate-600 dark:text-slate-300">
              <span>進捗</span>
              <span className="text-base font-bold text-[var(--heading)]" data-testid="progress-percent">
                {percent}%
              </span>
            </span>
            <input
              type="range"
              min={0}
              max={100}
              step={5}
              className="w-full"
              value={percent}
              onChange={(event) => update((f) => setProgressPercent(f, task, Number(event.target.value), today()))}
            />
          </label>
          <div className="mt-1 flex gap-1">
            {[0, 25, 50, 75, 100].map((value) => (
              <button
                key={value}
                type="button"
                className={`${smallButton} flex-1 border-slate-300`}
                onClick={() => update((f) => setProgressPercent(f, task, value, today()))}
              >
                {value}%
              </button>
            ))}
          </div>
        </div>

        <div>
          <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">状態</span>
          <div className="flex gap-1" role="group" aria-label="状態">
            {STATUS_BUTTONS.map(({ value, label }) => {
              const current = form.status === value;
              return (
                <button
                  key={value}
                  type="button"
                  aria-pressed={current}
                  className={`flex-1 rounded border px-2 py-1.5 text-sm disabled:opacity-50 ${
                    current
                      ? 'border-[var(--navy)] bg-[var(--navy)] text-white'
                      : 'border-slate-300 bg-white text-slate-700 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200'
                  }`}
                  onClick={() => update((f) => setStatus(f, task, value, today()))}
                >
                  {label}
                </button>
              );
            })}
          </div>
        </div>

        <FormField label="工事内容メモ">
          <textarea
            rows={2}
            className={`${inputClass} w-full`}
            placeholder="お客様対応・調整内容・検査メモなど"
            value={form.memo}
            onChange={(event) => update((f) => ({ ...f, memo: event.target.value }))}
          />
        </FormField>
      </fieldset>
    </Modal>
  );
}

function DifferenceBadge({ days }: { days: number }) {
  const base = 'ml-2 rounded px-1.5 py-0.5 text-xs font-bold';
  if (days < 0) return <span className={`${base} bg-green-100 text-green-700`}>{`▲ ${-days}日 短縮`}</span>;
  if (days > 0) return <span className={`${base} bg-red-100 text-red-700`}>{`▼ ${days}日 延長`}</span>;
  return <span className={`${base} bg-slate-200 text-slate-600`}>計画どおり</span>;
}
