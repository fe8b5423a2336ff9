// Quantity, unit and productivity rate of the task editor, with "日数 ← 数量".
import { memo } from 'react';
import type { ProductivityRate, WorkCategory } from '../data/types';
import { FormField, inputClass, secondaryButtonClass } from '../frame/FormField';
import { measureEntryProblem } from '../rules';
import { rateOptionLabel } from './taskEditorMasters';
import type { TaskEditorForm } from './taskEditorForm';

export interface TaskRateGroupProps {
  form: TaskEditorForm;
  offers: readonly ProductivityRate[];
  categories: readonly WorkCategory[];
  filter: string;
  showAll: boolean;
  onFilter: (filter: string) => void;
  onShowAll: (showAll: boolean) => void;
  onChange: (patch: Partial<TaskEditorForm>) => void;
  onDurationFromRate: () => void;
}

/** Memoised: its list of rates is long, and the editor also renders for what leaves the group as it was (the busy state of a save). */
export const TaskRateGroup = memo(function TaskRateGroup(props: TaskRateGroupProps) {
  const { form, offers, categories, onChange } = props;
  const quantityProblem = measureEntryProblem(form.quantity);
  return (
    <fieldset className="rounded border border-slate-200 p-3 dark:border-slate-700">
      <legend className="px-1 text-xs font-medium text-slate-600 dark:text-slate-300">数量 × 歩掛から日数を自動計算</legend>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-[1fr_1fr_2fr]">
        <FormField label="数量">
          <input
            type="number"
            step="any"
            className={`${inputClass} w-full`}
            placeholder="例: 500"
            value={form.quantity}
            aria-invalid={quantityProblem !== null || undefined}
            onChange={(event) => onChange({ quantity: event.target.value })}
          />
          {quantityProblem ? <span className="text-xs text-red-600 dark:text-red-400">{quantityProblem}</span> : null}
        </FormField>
        <FormField label="単位">
          <input
            type="text"
            className={`${inputClass} w-full`}
            placeholder="㎡/m/m³"
            value={form.unit}
            onChange={(event) => onChange({ unit: event.target.value })}
          />
        </FormField>
        <div className="flex flex-col gap-1">
          <FormField label={`適用歩掛（${offers.length} 件）`}>
            <select
              className={`${inputClass} w-full`}
              value={form.rateId === null ? '' : String(form.rateId)}
              onChange={(event) => onChange({ rateId: event.target.value === '' ? null : Number(event.target.value) })}
            >
              <option value="">（未指定）</option>
              {offers.map((rate) => (
                <option key={rate.id} value={rate.id}>
                  {rateOptionLabel(rate, categories)}
                </option>
              ))}
            </select>
          </FormField>
          <div className="flex items-center gap-2">
            <input
              type="text"
              aria-label="歩掛の絞り込み"
              className={`${inputClass} min-w-0 flex-1`}
              placeholder="絞り込み（条件・機械等）"
              value={props.filter}
              onChange={(event) => props.onFilter(event.target.value)}
            />
            <label className="flex items-center gap-1 text-xs text-slate-600 dark:text-slate-300">
              <input type="checkbox" checked={props.showAll} onChange={(event) => props.onShowAll(event.target.checked)} />
              全件
            </label>
          </div>
        </div>
      </div>
      <button
        type="button"
        className={`${secondaryButtonClass} mt-2`}
        disabled={form.rateId === null || form.quantity.trim() === '' || quantityProblem !== null}
        onClick={props.onDurationFromRate}
      >
        日数 ← 数量
      </button>
    </fieldset>
  );
});
