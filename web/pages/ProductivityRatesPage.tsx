// "/productivity": the user's master of productivity rates, grouped by work category, against
// the built-in initial values. Every write reloads the page's data.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useState } from 'react';
import { listWorkCategories } from '../data/masterData';
import { deleteProductivityRate, listProductivityRates, saveProductivityRate } from '../data/productivityRates';
import { seedProductivityRates } from '../data/seed/productivityRates';
import { DataSourceNotices } from '../data/seed/notices';
import type { ProductivityRate, WorkCategory } from '../data/types';
import { Modal } from '../frame/Modal';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { disabledButtonLook, inputClass } from '../frame/FormField';
import { LoadErrorBox, LoadingText } from '../frame/LoadStates';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import {
  BackToDashboard,
  CountText,
  EmptyText,
  SegmentedChoice,
  type SegmentOption,
} from './pageParts';
import { RateEditorDialog } from './RateEditorDialog';
import { emptyRateForm, formFromRate, readRateForm, type RateForm } from './rateForm';
import { filterRates, groupRates, indexCategories } from './rateGroups';
import { JumpChips, RateSection, type RateActions } from './RateSections';
import { indexInitialRates, resetQuestion } from './rateStatus';
import type { FieldFilter } from './referenceRows';

const FIELD_OPTIONS: readonly SegmentOption<FieldFilter>[] = [
  { value: 'all', label: '全て' },
  { value: 'building', label: '建築' },
  { value: 'civil', label: '土木' },
];

const initialRates = indexInitialRates(seedProductivityRates);

const NO_RATES: ProductivityRate[] = [];
const NO_CATEGORIES: WorkCategory[] = [];

async function loadMaster(): Promise<{ rates: ProductivityRate[]; categories: WorkCategory[] }> {
  const [rates, categories] = await Promise.all([listProductivityRates(), listWorkCategories()]);
  return { rates, categories };
}

const failed = (phrase: string, error: unknown) => notify(`${phrase}: ${errorMessage(error)}`, { kind: 'error' });

export function ProductivityRatesPage() {
  const master = useAsyncLoad(loadMaster, []);
  const { loading, error, reload } = master;
  // A failed load shows no rates; the categories of the last good load stay for the editor.
  const rates = error === null ? (master.data?.rates ?? NO_RATES) : NO_RATES;
  const categories = master.data?.categories ?? NO_CATEGORIES;
  const [search, setSearch] = useState('');
  const [field, setField] = useState<FieldFilter>('all');
  const [form, setForm] = useState<RateForm | null>(null);
  const [saving, setSaving] = useState(false);
  const [deletingId, setDeletingId] = useState<number | null>(null);

  const categoryIndex = useMemo(() => indexCategories(categories), [categories]);
  const shown = useMemo(() => filterRates(rates, categoryIndex, { search, field }), [rates, categoryIndex, search, field]);
  const sections = useMemo(() => groupRates(shown, categoryIndex), [shown, categoryIndex]);

  const save = async () => {
    const reading = readRateForm(form);
    if (reading.kind === 'incomplete') return;
    if (reading.kind === 'warning') {
      await notify(reading.message, { kind: 'warning' });
      return;
    }
    setSaving(true);
    try {
      await saveProductivityRate(reading.input);
      setForm(null);
      await reload();
    } catch (failure) {
      await failed('保存失敗', failure);
    } finally {
      setSaving(false);
    }
  };

  const resetToInitial = async (rate: ProductivityRate) => {
    const initial = initialRates.get(rate.id);
    if (!initial) return;
    if (!(await confirmDialog(resetQuestion(rate, initial), { title: '初期値に戻す' }))) return;
    setSaving(true);
    try {
      await saveProductivityRate({ ...initial });
      await reload();
    } catch (failure) {
      await failed('初期値に戻せませんでした', failure);
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (deletingId === null) return;
    setSaving(true);
    try {
      await deleteProductivityRate(deletingId);
      setDeletingId(null);
      await reload();
    } catch (failure) {
      await failed('削除失敗', failure);
    } finally {
      setSaving(false);
    }
  };

  const actions: RateActions = {
    onAdd: (categoryId) => setForm(emptyRateForm(categoryId)),
    onEdit: (rate) => setForm(formFromRate(rate)),
    onReset: (rate) => void resetToInitial(rate),
    onDelete: (rate) => setDeletingId(rate.id),
    busy: saving,
  };

  return (
    <div className="mx-auto max-w-[72rem] space-y-4 p-4 md:p-6">
      <div className="flex flex-wrap items-start gap-3">
        <div className="min-w-0 flex-1 space-y-1">
          <BackToDashboard />
          <h1 className="text-2xl font-bold text-[var(--heading)]">施工歩掛マスタ</h1>
          <p className="text-sm text-slate-600 dark:text-slate-300">
            工種ごとの歩掛（生産性指標）を管理します。
            <span className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.rateMaster}</span>
          </p>
        </div>
        <button
          type="button"
          onClick={() => setForm(emptyRateForm())}
          className="rounded bg-[var(--navy)] px-4 py-2 text-sm font-medium text-white hover:opacity-90"
        >
          ＋ 歩掛を追加
        </button>
      </div>

      <div className="flex flex-wrap items-center gap-3 rounded-lg border border-slate-200 bg-white p-3 dark:border-slate-700 dark:bg-slate-800">
        <input
          type="search"
          className={`${inputClass} w-72 min-w-[220px]`}
          placeholder="検索（工種・条件・単位・機械・出典）"
          aria-label="検索"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <SegmentedChoice label="分野" options={FIELD_OPTIONS} value={field} onChange={setField} />
        <CountText count={shown.length} />
      </div>

      {!loading && error === null && sections.length > 1 ? <JumpChips sections={sections} /> : null}
      {loading ? <LoadingText /> : null}
      {error !== null ? <LoadErrorBox message={error} /> : null}
      {!loading && error === null && sections.length === 0 ? <EmptyText>該当する歩掛がありません。</EmptyText> : null}
      {sections.map((section) => (
        <RateSection key={section.parent.id} section={section} initials={initialRates} actions={actions} />
      ))}

      {form ? (
        <RateEditorDialog
          form={form}
          onChange={setForm}
          categories={categories}
          initial={form.id === undefined ? undefined : initialRates.get(form.id)}
          saving={saving}
          onSave={() => void save()}
          onClose={() => setForm(null)}
        />
      ) : null}

      <Modal
        open={deletingId !== null}
        size="sm"
        title="歩掛の削除"
        busy={saving}
        onClose={() => setDeletingId(null)}
        footer={
          <>
            <button
              type="button"
              disabled={saving}
              onClick={() => setDeletingId(null)}
              className="rounded border border-slate-300 px-4 py-1.5 text-sm hover:bg-slate-100 disabled:opacity-50 dark:border-slate-600 dark:hover:bg-slate-700"
            >
              キャンセル
            </button>
            <button
              type="button"
              disabled={saving}
              onClick={() => void remove()}
              className={`rounded border border-transparent bg-red-600 px-4 py-1.5 text-sm font-medium text-white enabled:hover:bg-red-700 ${disabledButtonLook}`}
            >
              削除する
            </button>
          </>
        }
      >
        <p className="text-sm">この歩掛を削除しますか？使用中のタスクからは参照が外れます（タスク自体は残ります）。</p>
      </Modal>
    </div>
  );
}
