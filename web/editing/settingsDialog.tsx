// Edits the project row. Moving the start date can move every task by the same number of
// calendar days; the store writes both together and records no undo step.
import { errorMessage } from '../host/errorMessage';
import { useState, type ReactNode } from 'react';
import { Modal } from '../frame/Modal';
import { useResetOnKey } from '../frame/useResetOnKey';
import { useProjectStore } from '../schedule/projectStore';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';
import {
  initialSettingsForm,
  PROJECT_TYPE_OPTIONS,
  settingsPatch,
  startShift,
  taskShiftDays,
  validateSettings,
  type SettingsForm,
} from './settingsForm';

export interface ProjectSettingsDialogProps {
  open: boolean;
  onClose: () => void;
}

const groupClass = 'rounded border border-slate-300 p-3 dark:border-slate-600';
const legendClass = 'px-1 text-sm font-bold text-[var(--heading)]';
const tileClass =
  'flex cursor-pointer items-center gap-2 rounded border border-slate-300 px-3 py-2 text-sm dark:border-slate-600';

export function ProjectSettingsDialog({ open, onClose }: ProjectSettingsDialogProps) {
  const project = useProjectStore((state) => state.project);
  const updateProjectMeta = useProjectStore((state) => state.updateProjectMeta);
  const [form, setForm] = useState<SettingsForm | null>(() => (project ? initialSettingsForm(project) : null));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // Opening, or a changed project row, fills the form afresh.
  const rowKey = open && project ? `${project.id}@${project.updated_at}` : null;
  useResetOnKey(rowKey, () => {
    if (open && project) {
      setForm(initialSettingsForm(project));
      setError(null);
    }
  });

  if (!project || !form) return null;

  const set = <K extends keyof SettingsForm>(key: K, value: SettingsForm[K]) =>
    setForm((current) => (current ? { ...current, [key]: value } : current));

  const shift = startShift(project.start_date, form.startDate);

  const save = async () => {
    const invalid = validateSettings(form);
    if (invalid) {
      setError(invalid);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await updateProjectMeta(settingsPatch(form), { shiftTasksDays: taskShiftDays(project.start_date, form) });
      onClose();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const text = (key: 'name' | 'location' | 'client' | 'contractor', placeholder?: string) => (
    <input
      type="text"
      className={`${inputClass} w-full`}
      value={form[key]}
      placeholder={placeholder}
      onChange={(event) => set(key, event.target.value)}
    />
  );

  const tile = (key: 'saturdayWork' | 'sundayWork' | 'holidayWork' | 'publicWorks', label: ReactNode) => (
    <label className={tileClass}>
      <input type="checkbox" checked={form[key]} onChange={(event) => set(key, event.target.checked)} />
      {label}
    </label>
  );

  return (
    <Modal
      open={open}
      onClose={onClose}
      title="プロジェクト設定"
      size="lg"
      busy={busy}
      error={error}
      footer={
        <DialogFooter onCancel={onClose} onPrimary={() => void save()} primaryLabel="保存" busyLabel="保存中..." busy={busy} />
      }
    >
      <fieldset disabled={busy} className="space-y-4">
        <FormField label="工事名称" required>
          {text('name')}
        </FormField>
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          <FormField label="場所">{text('location', '例: ○○市○○町1-2-3')}</FormField>
          <FormField label="工事種別">
            <select
              className={`${inputClass} w-full`}
              value={form.projectType}
              onChange={(event) => set('projectType', event.target.value as SettingsForm['projectType'])}
            >
              {PROJECT_TYPE_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="発注者">{text('client')}</FormField>
          <FormField label="施工者">{text('contractor')}</FormField>
        </div>

        <fieldset className={groupClass}>
          <legend className={legendClass}>工期設定</legend>
          <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
            <FormField label="着工日" required>
              <input
                type="date"
                className={`${inputClass} w-full`}
                value={form.startDate}
                onChange={(event) => set('startDate', event.target.value)}
              />
            </FormField>
            <FormField label="竣工予定日">
              <input
                type="date"
                className={`${inputClass} w-full`}
                value={form.plannedEnd}
                onChange={(event) => set('plannedEnd', event.target.value)}
              />
            </FormField>
          </div>
          {shift !== 0 ? (
            <label
              data-testid="start-shift"
              className="mt-3 flex items-start gap-2 rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
            >
              <input
                type="checkbox"
                className="mt-1"
                checked={form.shiftTasks}
                onChange={(event) => set('shiftTasks', event.target.checked)}
              />
              <span>
                <span className="block font-bold">
                  着工日が {shift > 0 ? `${shift} 日後ろ` : `${-shift} 日前`}にずれます
                </span>
                <span className="block">
                  全タスク（計画・実績日付）を同じ {Math.abs(shift)}{' '}
                  日ぶんスライドして工程を維持します。 チェックを外すとタスクは現在の日付のまま、工期設定だけ変更されます。
                </span>
              </span>
            </label>
          ) : null}
        </fieldset>

        <fieldset className={groupClass}>
          <legend className={legendClass}>稼働曜日・属性</legend>
          <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
            {tile('saturdayWork', '土曜稼働')}
            {tile('sundayWork', '日曜稼働')}
            {tile('holidayWork', '祝日稼働')}
            {tile('publicWorks', '公共工事')}
          </div>
          <p className="mt-2 text-xs text-slate-500 dark:text-slate-400">
            ※ 稼働曜日を変えると、これから足す作業の日数の計算と、ドラッグで動かすときの吸い付きに効きます。いまある作業の日付は変わりません。
          </p>
        </fieldset>
      </fieldset>
    </Modal>
  );
}
