// Makes numbered, shifted copies of one section. All copies together are one undo step.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useState } from 'react';
import { duplicateSectionCopies } from '../data/sections';
import type { CategoryMap, Section } from '../data/types';
import { Modal } from '../frame/Modal';
import { useProjectStore } from '../schedule/projectStore';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';
import {
  MAX_COPIES,
  NAMING_PRESETS,
  copyCountOf,
  duplicateBaseName,
  duplicateItems,
  initialDuplicateForm,
  sectionSpanDays,
  type DuplicateForm,
} from './sectionDuplicateForm';

export interface DuplicateSectionDialogProps {
  open: boolean;
  onClose: () => void;
  section: Section | null;
  categoryMap: CategoryMap;
  taskCount: number;
}

const NOTE =
  '各コピーは元セクションのタスクをすべて含み、日程を指定日数ぶん後ろにずらします。 ' +
  '工種の中の作業どうしの矢印（依存関係）・金額・メモもコピーに引き継ぎます。' +
  'ほかの工種と繋がる矢印は引き継ぎません（必要なら編集画面の「先行作業」かガントの「➝ 矢印を引く」で繋いでください）。 ' +
  '複製は ↶戻る（Ctrl+Z）1 回でまとめて取り消せます。';

export function DuplicateSectionDialog({ open, onClose, section, categoryMap, taskCount }: DuplicateSectionDialogProps) {
  const project = useProjectStore((state) => state.project);
  const tasks = useProjectStore((state) => state.tasks);
  const recordWrite = useProjectStore((state) => state.recordWrite);
  // Kept between openings, so a repeated run starts from the last settings.
  const [form, setForm] = useState<DuplicateForm>(initialDuplicateForm);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const sectionId = section?.id ?? null;
  const spanDays = useMemo(
    () => sectionSpanDays(tasks.filter((task) => task.section_id === sectionId), taskCount),
    [tasks, sectionId, taskCount],
  );
  const items = useMemo(() => duplicateItems(form, spanDays), [form, spanDays]);

  if (!section || !project) return null;

  const baseName = duplicateBaseName(section, categoryMap);
  const count = copyCountOf(form.count);
  const preset = NAMING_PRESETS.find((entry) => entry.preset === form.preset) ?? NAMING_PRESETS[0];
  const set = (patch: Partial<DuplicateForm>) => setForm((current) => ({ ...current, ...patch }));

  const run = async () => {
    if (busy || items.length < 1) return;
    setBusy(true);
    setError(null);
    try {
      // All copies are one write and one undo step; a failure writes none of them.
      await recordWrite(() =>
        duplicateSectionCopies(
          section.id,
          items.map((item) => ({ dayOffset: item.offset, nameSuffix: item.suffix })),
        ),
      );
      setBusy(false);
      onClose();
    } catch (failure) {
      setError(errorMessage(failure));
      setBusy(false);
    }
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={`工種を複製：${baseName}`}
      size="lg"
      busy={busy}
      error={error}
      footer={
        <DialogFooter
          onCancel={onClose}
          onPrimary={() => void run()}
          primaryLabel={`${count} 件を複製`}
          busyLabel="複製中..."
          busy={busy}
          primaryDisabled={count < 1}
        />
      }
    >
      <div className="space-y-4 text-sm">
        <div>
          <div className="mb-1 text-xs font-medium text-slate-600 dark:text-slate-300">命名プリセット</div>
          <div role="group" aria-label="命名プリセット" className="inline-flex flex-wrap overflow-hidden rounded border border-slate-300 dark:border-slate-600">
            {NAMING_PRESETS.map((entry) => {
              const active = entry.preset === form.preset;
              return (
                <button
                  key={entry.preset}
                  type="button"
                  aria-pressed={active}
                  disabled={busy}
                  onClick={() => set({ preset: entry.preset })}
                  className={`px-3 py-1.5 text-xs ${
                    active
                      ? 'bg-[var(--navy)] font-bold text-white'
                      : 'bg-white text-slate-700 hover:bg-slate-100 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700'
                  }`}
                >
                  {entry.label}
                </button>
              );
            })}
          </div>
        </div>
        <div className="grid grid-cols-3 gap-3">
          <FormField label="複製数">
            <input
              type="number"
              min={1}
              max={MAX_COPIES}
              className={`${inputClass} w-full`}
              value={form.count}
              disabled={busy}
              onChange={(event) => set({ count: event.target.value })}
              onBlur={() => set({ count: String(copyCountOf(form.count)) })}
            />
          </FormField>
          <FormField label={preset.startLabel}>
            {form.preset === 'custom' ? (
              <input
                type="text"
                className={`${inputClass} w-full`}
                placeholder="例: 棟"
                value={form.customText}
                disabled={busy}
                onChange={(event) => set({ customText: event.target.value })}
              />
            ) : (
              <input
                type="number"
                min={1}
                className={`${inputClass} w-full`}
                value={form.start}
                disabled={busy}
                onChange={(event) => set({ start: event.target.value })}
              />
            )}
          </FormField>
          <FormField label="各コピー間の間隔（日）">
            <input
              type="number"
              min={0}
              className={`${inputClass} w-full`}
              value={form.gap}
              disabled={busy}
              onChange={(event) => set({ gap: event.target.value })}
            />
          </FormField>
        </div>
        <div className="rounded border border-slate-200 bg-slate-50 p-3 dark:border-slate-700 dark:bg-slate-900">
          <div className="mb-2 text-xs font-bold text-slate-600 dark:text-slate-300">
            生成される工種セクション（{items.length} 件）
          </div>
          <ol aria-label="生成される工種セクション" className="max-h-[200px] space-y-1 overflow-y-auto">
            {items.map((item, index) => (
              <li key={index} className="flex justify-between gap-3">
                <span>
                  {index + 1}. {baseName}（{item.suffix}）
                </span>
                <span className="shrink-0 text-slate-500">{item.offset} 日後に開始</span>
              </li>
            ))}
          </ol>
        </div>
        <p className="rounded border border-amber-300 bg-amber-50 p-3 text-xs text-amber-800 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-200">
          {NOTE}
        </p>
      </div>
    </Modal>
  );
}
