// The editor of one productivity rate, new or existing, with the built-in initial value beside
// it when the rate has one.
import type { ProductivityRate, WorkCategory } from '../data/types';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';
import { Modal } from '../frame/Modal';
import { categoryChoices, formComplete, formFromRate, type RateForm } from './rateForm';
import { conditionLabel } from './rateStatus';

export interface RateEditorDialogProps {
  form: RateForm;
  onChange: (form: RateForm) => void;
  categories: readonly WorkCategory[];
  /** The built-in value of the edited rate, if it has one. */
  initial: ProductivityRate | undefined;
  saving: boolean;
  onSave: () => void;
  onClose: () => void;
}

function InitialValueBox({
  initial,
  categories,
  onLoad,
}: {
  initial: ProductivityRate;
  categories: readonly WorkCategory[];
  onLoad: () => void;
}) {
  const category = categories.find((entry) => entry.id === initial.category_id);
  return (
    <div className="mb-4 rounded border border-sky-200 bg-sky-50 p-3 text-sm dark:border-sky-800 dark:bg-sky-950">
      <div className="mb-2 flex items-center gap-2">
        <span className="font-medium">📘 初期値（当社設定の目安）</span>
        <button
          type="button"
          onClick={onLoad}
          className="ml-auto rounded border border-sky-300 bg-white px-2 py-0.5 text-xs hover:bg-sky-100 dark:border-sky-700 dark:bg-slate-800 dark:hover:bg-slate-700"
        >
          ↻ 初期値を読み込む
        </button>
      </div>
      <ul className="space-y-0.5 text-slate-700 dark:text-slate-300">
        <li>工種: {category ? category.name : `#${initial.category_id}`}</li>
        <li>条件: {conditionLabel(initial.condition)}</li>
        <li>
          歩掛: {initial.rate} {initial.unit}
        </li>
        <li>標準人工: {initial.crew_size ?? '—'}</li>
        <li>機械: {initial.equipment || '—'}</li>
        <li>
          出典: {initial.source || '—'}
          {initial.effective_date ? ` (${initial.effective_date})` : ''}
        </li>
      </ul>
    </div>
  );
}

export function RateEditorDialog({ form, onChange, categories, initial, saving, onSave, onClose }: RateEditorDialogProps) {
  const choices = categoryChoices(categories, form.category_id);
  const set = (patch: Partial<RateForm>) => onChange({ ...form, ...patch });
  const existing = form.id !== undefined;

  return (
    <Modal
      open
      size="md"
      title={existing ? '歩掛を編集' : '歩掛を追加'}
      busy={saving}
      onClose={onClose}
      footer={
        <DialogFooter
          onCancel={onClose}
          onPrimary={onSave}
          primaryLabel="保存"
          busyLabel="保存中..."
          busy={saving}
          primaryDisabled={!formComplete(form)}
        />
      }
    >
      {existing && initial ? (
        <InitialValueBox initial={initial} categories={categories} onLoad={() => onChange(formFromRate(initial, form.id))} />
      ) : null}
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        <div className="sm:col-span-2">
          <FormField label="工種" required>
            <select
              className={inputClass}
              value={form.category_id === null ? '' : String(form.category_id)}
              onChange={(event) => set({ category_id: event.target.value === '' ? null : Number(event.target.value) })}
            >
              <option value="">選択してください</option>
              {choices.map((choice) => (
                <option key={choice.id} value={choice.id}>
                  {choice.label}
                </option>
              ))}
            </select>
          </FormField>
        </div>
        <div className="sm:col-span-2">
          <FormField label="条件（任意）">
            <input
              className={inputClass}
              placeholder="例: ポンプ車1台、密着工法"
              value={form.condition}
              onChange={(event) => set({ condition: event.target.value })}
            />
          </FormField>
        </div>
        <FormField label="歩掛" required>
          <input
            className={inputClass}
            type="number"
            step="any"
            placeholder="例: 50"
            value={form.rate}
            onChange={(event) => set({ rate: event.target.value })}
          />
        </FormField>
        <FormField label="単位" required>
          <input
            className={inputClass}
            placeholder="例: ㎡/日, m³/日"
            value={form.unit}
            onChange={(event) => set({ unit: event.target.value })}
          />
        </FormField>
        <FormField label="標準人工（人）">
          <input
            className={inputClass}
            type="number"
            min={0}
            value={form.crew_size}
            onChange={(event) => set({ crew_size: event.target.value })}
          />
        </FormField>
        <FormField label="使用機械">
          <input
            className={inputClass}
            placeholder="例: バックホウ 0.7m³"
            value={form.equipment}
            onChange={(event) => set({ equipment: event.target.value })}
          />
        </FormField>
        <FormField label="出典">
          <input
            className={inputClass}
            placeholder="例: 自社実績（2025年 ○○邸）"
            value={form.source}
            onChange={(event) => set({ source: event.target.value })}
          />
        </FormField>
        <FormField label="適用開始日">
          <input
            className={inputClass}
            type="date"
            value={form.effective_date}
            onChange={(event) => set({ effective_date: event.target.value })}
          />
        </FormField>
      </div>
    </Modal>
  );
}
