// The one form that creates or edits a task in full. Every save is one undo step; a new task
// whose save fails after its insert stays open as an edit of that row, so a retry never
// inserts it twice.
import { memo, useCallback, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { listInspections, listWorkCategories } from '../data/masterData';
import { listProductivityRates } from '../data/productivityRates';
import type { Inspection, ProductivityRate, Section, Task, WorkCategory } from '../data/types';
import { DialogFooter, disabledButtonLook, FormField, inputClass } from '../frame/FormField';
import { notify } from '../frame/messageBoxes';
import { Modal } from '../frame/Modal';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { useResetOnKey } from '../frame/useResetOnKey';
import { useWriteGuard } from '../frame/useWriteGuard';
import { errorMessage } from '../host/errorMessage';
import { workRulesOf } from '../schedule/basisReport';
import { linkCheckMessages } from '../schedule/dependencyRules';
import { todayIso } from '../schedule/isoDays';
import { useProjectStore, type ProjectStoreState } from '../schedule/projectStore';
import { OffDayPicker } from './OffDayPicker';
import { PredecessorPicker } from './PredecessorPicker';
import { pickerGraph } from './predecessorChoices';
import { TaskNameBlock } from './TaskNameBlock';
import { TaskRateGroup } from './TaskRateGroup';
import { TaskActualsGroup, TaskStatusFields } from './TaskStatusFields';
import {
  alignStart,
  defaultStart,
  durationFromRate,
  initialForm,
  offDayPickerDays,
  progressFromElapsed,
  rowBarCount,
  setActualEnd,
  setCompletedQuantity,
  setDuration,
  setPlannedEnd,
  setPlannedStart,
  setStatus,
  toggleOffDaySet,
  validateTaskForm,
  type TaskEditorForm,
} from './taskEditorForm';
import { categoryFamily, matchInspection, rateOffers } from './taskEditorMasters';
import { saveTaskForm } from './taskEditorSave';

export interface TaskEditorDialogProps {
  open: boolean;
  onClose: () => void;
  /** The section of a new task; for an existing task its own section. */
  sectionId: string | null;
  task: Task | null;
}

interface Masters {
  rates: ProductivityRate[];
  categories: WorkCategory[];
  inspections: Inspection[];
}

const NO_MASTERS: Masters = { rates: [], categories: [], inspections: [] };
const help = 'text-xs text-slate-500 dark:text-slate-400';

function settledList<T>(result: PromiseSettledResult<T[]>): T[] {
  return result.status === 'fulfilled' ? result.value : [];
}

/** The master lists; one that fails to load offers nothing. */
async function loadMasters(): Promise<Masters> {
  const [rates, categories, inspections] = await Promise.allSettled([listProductivityRates(), listWorkCategories(), listInspections()]);
  return { rates: settledList(rates), categories: settledList(categories), inspections: settledList(inspections) };
}

/**
 * A slice of the store as this component last rendered it, for as long as `hold()` is true:
 * the store's updates in that time render nothing here.
 */
function useStoreSliceHeld<T>(hold: () => boolean, pick: (state: ProjectStoreState) => T): T {
  const held = useRef<{ value: T } | null>(null);
  const value = useProjectStore((s) => (hold() && held.current ? held.current.value : pick(s)));
  if (!hold()) held.current = { value };
  return value;
}

/** Memoised: the page's renders while a save runs (its own rows arriving) pass it by. */
export const TaskEditorDialog = memo(function TaskEditorDialog({ open, onClose, sectionId, task }: TaskEditorDialogProps) {
  const project = useProjectStore((s) => s.project);
  const sections = useProjectStore((s) => s.sections);
  // Refuses a second write and a close from the click on; `saving` (the busy look) follows only
  // for a slow write, so a quick save closes without a busy frame.
  const guard = useWriteGuard();
  const saving = guard.busy;
  // While a save runs the form shows the rows it was saved from: the store's updates until the
  // dialog closes would only render the form and build the predecessor lists again for nothing.
  const tasks = useStoreSliceHeld(guard.running, (s) => s.tasks);
  const dependencies = useStoreSliceHeld(guard.running, (s) => s.dependencies);
  const holidays = useProjectStore((s) => s.holidays);
  const addTask = useProjectStore((s) => s.addTask);
  const patchTask = useProjectStore((s) => s.patchTask);
  const patchTasksBatch = useProjectStore((s) => s.patchTasksBatch);
  const removeTask = useProjectStore((s) => s.removeTask);
  const applyLinkChanges = useProjectStore((s) => s.applyLinkChanges);

  const rules = useMemo(
    () => workRulesOf(project ?? { saturday_work: 0, sunday_work: 0, holiday_work: 0 }, holidays),
    [project, holidays],
  );

  // Opening, or another task or section while open, starts afresh.
  const resetKey = open ? `${task?.id ?? ''}|${sectionId ?? ''}` : null;
  // A new task that was inserted by a save that then failed: edited from here on, in this opening only.
  const [created, setCreated] = useState<{ key: string | null; id: string } | null>(null);
  const createdId = created && created.key === resetKey ? created.id : null;
  const editing = task ?? (createdId ? (tasks.find((t) => t.id === createdId) ?? null) : null);
  const section = sections.find((s) => s.id === (editing?.section_id ?? sectionId)) ?? null;
  const sectionTasks = useMemo(() => (section ? tasks.filter((t) => t.section_id === section.id) : []), [section, tasks]);

  const [form, setForm] = useState<TaskEditorForm>(() => initialForm(null, [], ''));
  const [initialDuration, setInitialDuration] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [rateFilter, setRateFilter] = useState('');
  const [allRates, setAllRates] = useState(false);

  useResetOnKey(resetKey, () => {
    if (resetKey !== null) {
      const start = task ? '' : defaultStart(sectionTasks, project, rules, todayIso());
      const fresh = initialForm(task, dependencies, start);
      setForm(fresh);
      setInitialDuration(fresh.duration);
      setError(null);
      guard.end();
      setConfirmDelete(false);
      setCreated(null);
    }
  });

  // Each opening reads the master lists again; the last ones stay while closed.
  const masters = useAsyncLoad(open ? loadMasters : null, [open]).data ?? NO_MASTERS;

  const graph = useMemo(() => pickerGraph(editing?.id ?? null, tasks, dependencies), [editing?.id, tasks, dependencies]);
  const family = useMemo(() => categoryFamily(section?.category_id ?? null, masters.categories), [section, masters.categories]);
  const offers = useMemo(
    () =>
      rateOffers({
        rates: masters.rates,
        categories: masters.categories,
        family,
        name: form.name || editing?.name || '',
        showAll: allRates,
        filter: rateFilter,
        chosenId: form.rateId,
      }),
    [masters, family, form.name, editing?.name, allRates, rateFilter, form.rateId],
  );
  const sectionName = useCallback(
    (s: Section) => s.label || masters.categories.find((c) => c.id === s.category_id)?.name || `#${s.category_id}`,
    [masters.categories],
  );

  // Stable, so the memoised rate group renders only for its own changes (not for the busy state).
  const update = useCallback((patch: Partial<TaskEditorForm>) => setForm((f) => ({ ...f, ...patch })), []);
  const durationFromChosenRate = useCallback(
    () => setForm((f) => durationFromRate(f, offers.find((r) => r.id === f.rateId), rules)),
    [offers, rules],
  );

  const close = useCallback(() => {
    if (!guard.running()) onClose();
  }, [guard, onClose]);

  if (!open) return null;

  const today = todayIso();
  const barCount = rowBarCount(editing, sectionTasks);
  const inspection = form.kind === 'application' ? matchInspection(masters.inspections, editing?.required_application ?? null, form.name) : null;
  const offDays = offDayPickerDays(form);

  const save = async () => {
    if (guard.running() || !project || !section) return;
    const invalid = validateTaskForm(form, rules);
    if (invalid) {
      setError(invalid);
      return;
    }
    // The candidates never close a loop; links changed elsewhere since could.
    const looping = form.kind === 'note' ? undefined : form.predecessors.find((id) => graph.downstream.has(id));
    if (looping) {
      setError(`先行「${graph.tasks.get(looping)?.name ?? looping}」: ${linkCheckMessages.cycle}`);
      return;
    }
    if (!guard.begin()) return;
    // Cleared only when set, so a quick save renders nothing before it closes.
    if (error !== null) setError(null);
    try {
      const result = await saveTaskForm(
        { project, sectionId: section.id, task: editing, form, initialDuration, barCount, tasks, links: dependencies, rules },
        { addTask, patchTask, patchTasksBatch, applyLinkChanges },
        (row) => setCreated({ key: resetKey, id: row.id }),
      );
      // Closed in a render of its own right away, not in a later task, so no frame shows the
      // saved rows with the dialog still over them.
      flushSync(onClose);
      if (result.warnings.length > 0) void notify(result.warnings.join('\n'), { title: '依存関係の注意', kind: 'warning' });
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      guard.end();
    }
  };

  const remove = async () => {
    if (!editing || !guard.begin()) return;
    if (error !== null) setError(null);
    try {
      await removeTask(editing.id);
      flushSync(onClose);
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      guard.end();
      setConfirmDelete(false);
    }
  };

  const deleteControls = !editing ? undefined : confirmDelete ? (
    <>
      <span className="text-sm text-red-700 dark:text-red-300">本当に削除しますか？</span>
      <button
        type="button"
        disabled={saving}
        className={`rounded border border-transparent bg-red-600 px-3 py-2 text-sm font-bold text-white enabled:hover:bg-red-700 ${disabledButtonLook}`}
        onClick={() => void remove()}
      >
        削除する
      </button>
      <button
        type="button"
        disabled={saving}
        className="rounded border border-slate-300 px-3 py-2 text-sm disabled:opacity-50 dark:border-slate-600"
        onClick={() => setConfirmDelete(false)}
      >
        取消
      </button>
    </>
  ) : (
    <button
      type="button"
      disabled={saving}
      className="rounded border border-red-400 px-3 py-2 text-sm text-red-700 hover:bg-red-50 disabled:opacity-50 dark:text-red-300 dark:hover:bg-red-950"
      onClick={() => {
        if (!guard.running()) setConfirmDelete(true);
      }}
    >
      削除
    </button>
  );

  return (
    <Modal
      open={open}
      onClose={close}
      title={editing ? 'タスクを編集' : 'タスクを追加'}
      size="lg"
      busy={saving}
      error={error}
      footer={
        <DialogFooter
          leading={deleteControls}
          onCancel={close}
          cancelLabel={saving ? '閉じる' : 'キャンセル'}
          onPrimary={() => void save()}
          primaryLabel={editing ? '更新' : '追加'}
          busyLabel="保存中..."
          busy={saving}
        />
      }
    >
      <fieldset disabled={saving} className="min-w-0 space-y-4">
        <TaskNameBlock form={form} rowName={editing?.name ?? null} barCount={barCount} onChange={update} />
        <FormField label="説明">
          <textarea
            rows={2}
            className={`${inputClass} w-full`}
            placeholder="メモや注意事項"
            value={form.description}
            onChange={(event) => update({ description: event.target.value })}
          />
        </FormField>
        <div className="grid grid-cols-3 gap-3">
          <FormField label="開始日">
            <input
              type="date"
              className={`${inputClass} w-full`}
              value={form.plannedStart}
              onChange={(event) => setForm((f) => setPlannedStart(f, event.target.value, rules))}
            />
          </FormField>
          <FormField label="日数">
            <input
              type="number"
              min={1}
              className={`${inputClass} w-full`}
              placeholder="未定"
              value={form.duration}
              onChange={(event) => setForm((f) => setDuration(f, event.target.value, rules))}
            />
          </FormField>
          <FormField label="終了日">
            <input
              type="date"
              className={`${inputClass} w-full`}
              value={form.plannedEnd}
              onChange={(event) => setForm((f) => setPlannedEnd(f, event.target.value, rules))}
            />
          </FormField>
        </div>
        {offDays.length > 0 ? (
          <OffDayPicker
            days={offDays}
            selected={form.offDays}
            closed={{ holidaySet: rules.holidays, saturdayWork: rules.saturdayWork, sundayWork: rules.sundayWork }}
            onToggle={(day) => setForm((f) => toggleOffDaySet(f, day))}
          />
        ) : null}
        {form.kind !== 'note' ? (
          <PredecessorPicker
            graph={graph}
            selected={form.predecessors}
            onChange={(predecessors) => update({ predecessors })}
            sections={sections}
            sectionName={sectionName}
            start={form.plannedStart}
            rules={rules}
            onAlignStart={(start) => setForm((f) => alignStart(f, start, rules))}
          />
        ) : null}
        <TaskRateGroup
          form={form}
          offers={offers}
          categories={masters.categories}
          filter={rateFilter}
          showAll={allRates}
          onFilter={setRateFilter}
          onShowAll={setAllRates}
          onChange={update}
          onDurationFromRate={durationFromChosenRate}
        />
        <div className="space-y-1">
          <FormField label="1日の人数（任意）">
            <input
              type="number"
              min={0}
              step="any"
              className={`${inputClass} w-full`}
              placeholder="空欄＝数量÷歩掛から"
              value={form.workersPerDay}
              onChange={(event) => update({ workersPerDay: event.target.value })}
            />
          </FormField>
          <p className={help}>
            「📐 工期の根拠」の<b>人員の山積み</b>に使います。空欄なら 数量÷歩掛 の延べ人工を稼働日に均等に割り振ります。
            検査・申請・養生は、ここに入れたときだけ数えます。
          </p>
        </div>
        <div className="space-y-1">
          <FormField label="金額（円・任意）">
            <input
              type="number"
              min={0}
              step="any"
              className={`${inputClass} w-full`}
              placeholder="出来高按分用"
              value={form.cost}
              onChange={(event) => update({ cost: event.target.value })}
            />
          </FormField>
          <p className={help}>
            1件でも金額を入れると S字曲線・半月出来高が<b>金額按分</b>に切り替わります （金額未入力の作業は出来高に乗りません）。未入力のままなら従来どおり工期日数で按分します。
          </p>
        </div>
        <TaskStatusFields
          form={form}
          inspection={inspection}
          onChange={update}
          onKind={(kind) => update({ kind })}
          onStatus={(status) => setForm((f) => setStatus(f, status, today))}
          onCompletedQuantity={(value) => setForm((f) => setCompletedQuantity(f, value, today))}
          onElapsed={() => setForm((f) => progressFromElapsed(f, today))}
        />
        <TaskActualsGroup form={form} onChange={update} onActualEnd={(value) => setForm((f) => setActualEnd(f, value))} />
      </fieldset>
    </Modal>
  );
});
