// The lower part of the task editor: assignee, kind with the approval wait of an application,
// status and progress, and the actual dates with their summary against the plan.
import type { Inspection, TaskStatus, TaskStepType } from '../data/types';
import { FormField, inputClass, secondaryButtonClass } from '../frame/FormField';
import { numberOrNull } from '../rules';
import { inclusiveDays } from './actualsForm';
import { requiredDocs } from './taskEditorMasters';
import { STEP_TYPE_OPTIONS, TASK_STATUS_OPTIONS, type TaskEditorForm } from './taskEditorForm';

const help = 'text-xs text-slate-500 dark:text-slate-400';

export interface TaskStatusFieldsProps {
  form: TaskEditorForm;
  inspection: Inspection | null;
  onChange: (patch: Partial<TaskEditorForm>) => void;
  onKind: (kind: TaskStepType) => void;
  onStatus: (status: TaskStatus) => void;
  onCompletedQuantity: (value: string) => void;
  onElapsed: () => void;
}

function ApplicationBox({ inspection }: { inspection: Inspection }) {
  const docs = requiredDocs(inspection);
  return (
    <div className="rounded border border-sky-200 bg-sky-50 p-3 text-xs text-sky-900 md:col-span-2 dark:border-sky-800 dark:bg-sky-950 dark:text-sky-100">
      <p className="font-bold">📄 {inspection.name} の根拠・提出先</p>
      {inspection.description ? <p>根拠：{inspection.description}</p> : null}
      {inspection.authority ? <p>提出先：{inspection.authority}</p> : null}
      {docs.length > 0 ? <p>必要書類：{docs.join('／')}</p> : null}
      <p>マスタの標準審査日数：{inspection.lead_days}日（実態に合わせて上で変更できます）</p>
    </div>
  );
}

export function TaskStatusFields({ form, inspection, onChange, onKind, onStatus, onCompletedQuantity, onElapsed }: TaskStatusFieldsProps) {
  const percent = Math.round(form.progress * 100);
  const quantity = numberOrNull(form.quantity);
  const application = form.kind === 'application';
  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
      <FormField label="担当者/業者">
        <input
          type="text"
          className={`${inputClass} w-full`}
          placeholder="例: ○○建設"
          value={form.assignee}
          onChange={(event) => onChange({ assignee: event.target.value })}
        />
      </FormField>
      <div className="space-y-1">
        <FormField label="工程種別">
          <select className={`${inputClass} w-full`} value={form.kind} onChange={(event) => onKind(event.target.value as TaskStepType)}>
            {STEP_TYPE_OPTIONS.map((o) => (
              <option key={o.value} value={o.value}>
                {o.label}
              </option>
            ))}
          </select>
        </FormField>
        <p className={help}>
          検査＝ガントに▼マーカー／申請・届出＝点線ハッチ＋審査待ち帯／養生＝ハッチで描画されます。調整・注記＝工事外（クリティカル・出来高・工期判定に含めず、淡いバーで表示）。
        </p>
      </div>
      {application ? (
        <div className="space-y-1 md:col-span-2">
          <div className="flex items-end gap-2">
            <FormField label="審査・許可待ち日数">
              <input
                type="number"
                min={0}
                className={`${inputClass} w-24`}
                value={form.leadDays}
                onChange={(event) => onChange({ leadDays: event.target.value })}
              />
            </FormField>
            <span className="pb-2 text-sm">日</span>
            {inspection ? (
              <button
                type="button"
                className={`${secondaryButtonClass} !px-2 !py-1 text-xs`}
                title="検査・申請マスタの標準日数に戻す"
                onClick={() => onChange({ leadDays: String(inspection.lead_days) })}
              >
                標準（{inspection.lead_days}日）に戻す
              </button>
            ) : null}
          </div>
          <p className={help}>
            ガントの<b>実線バー＝申請書類の準備・提出</b>（上の「日数」）、その右に続く<b>ハッチ帯＝提出してから許可が下りるまでの待ち期間</b>
            （この日数）です。 許可が下りるまで日数のかかる申請（道路使用など）は、ここを実際に合わせて直してください。
          </p>
        </div>
      ) : null}
      {application && inspection ? <ApplicationBox inspection={inspection} /> : null}
      <FormField label="状態">
        <select className={`${inputClass} w-full`} value={form.status} onChange={(event) => onStatus(event.target.value as TaskStatus)}>
          {TASK_STATUS_OPTIONS.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      </FormField>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-medium text-slate-600 dark:text-slate-300">進捗 ({percent}%)</span>
        {quantity !== null && quantity > 0 ? (
          <span className="flex items-center gap-1 text-xs">
            完了数量
            <input
              type="number"
              min={0}
              aria-label="完了数量"
              className={`${inputClass} w-24`}
              placeholder="0"
              value={form.completedQuantity}
              onChange={(event) => onCompletedQuantity(event.target.value)}
            />
            / {form.quantity}
            {form.unit} → 進捗自動
          </span>
        ) : null}
        <span className="flex items-center gap-2">
          <input
            type="range"
            min={0}
            max={100}
            step={1}
            aria-label="進捗"
            className="flex-1"
            value={percent}
            onChange={(event) => onChange({ progress: Number(event.target.value) / 100 })}
          />
          <button
            type="button"
            className={`${secondaryButtonClass} !px-2 !py-1 text-xs`}
            title="計画開始〜今日の経過日数 ÷ 工期 で進捗を仮入力します（確認して更新）"
            onClick={onElapsed}
          >
            📅 経過日数から
          </button>
        </span>
      </div>
    </div>
  );
}

function DifferenceBadge({ days }: { days: number }) {
  if (days < 0) return <span className="ml-2 rounded bg-green-100 px-1.5 text-green-800">▲ {-days}日 短縮</span>;
  if (days > 0) return <span className="ml-2 rounded bg-red-100 px-1.5 text-red-800">▼ {days}日 延長</span>;
  return <span className="ml-2 rounded bg-slate-200 px-1.5 text-slate-700">計画どおり</span>;
}

export function TaskActualsGroup({ form, onChange, onActualEnd }: {
  form: TaskEditorForm;
  onChange: (patch: Partial<TaskEditorForm>) => void;
  onActualEnd: (value: string) => void;
}) {
  const actualValid = form.actualStart && form.actualEnd && form.actualEnd >= form.actualStart;
  const plannedValid = form.plannedStart && form.plannedEnd && form.plannedEnd >= form.plannedStart;
  const actualDays = actualValid ? inclusiveDays(form.actualStart, form.actualEnd) : 0;
  return (
    <fieldset className="rounded border border-slate-200 p-3 dark:border-slate-700">
      <legend className="px-1 text-xs font-medium text-slate-600 dark:text-slate-300">実績（実施工程）</legend>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <FormField label="実績開始日">
          <input
            type="date"
            className={`${inputClass} w-full`}
            value={form.actualStart}
            onChange={(event) => onChange({ actualStart: event.target.value })}
          />
        </FormField>
        <FormField label="実績終了日">
          <input type="date" className={`${inputClass} w-full`} value={form.actualEnd} onChange={(event) => onActualEnd(event.target.value)} />
        </FormField>
        <p data-testid="actual-summary" className="self-end pb-2 text-sm">
          {actualValid ? (
            <>
              実施 {actualDays} 日
              {plannedValid ? <DifferenceBadge days={actualDays - inclusiveDays(form.plannedStart, form.plannedEnd)} /> : null}
            </>
          ) : (
            <span className="text-slate-500">実績未入力</span>
          )}
        </p>
      </div>
      {form.autoEnd ? (
        <p className="mt-2 rounded bg-sky-50 p-2 text-xs text-sky-900 dark:bg-sky-950 dark:text-sky-100">
          ℹ️「完了」に合わせて<b>実績終了日を今日（{form.actualEnd}）で自動入力</b>しました。実際に終わった日が違う場合は直してから更新してください。
        </p>
      ) : null}
      {form.status === 'completed' && !form.actualEnd ? (
        <p className="mt-2 rounded bg-amber-50 p-2 text-xs text-amber-900 dark:bg-amber-950 dark:text-amber-100">
          ⚠ 実績終了日が未入力です。このまま保存すると、ガントの実施バーは<b>計画期間ぶんの推定（点線・淡色）</b>で表示され、短縮・延長が工程表に出ません。
        </p>
      ) : null}
      <p className={`${help} mt-2`}>
        実績終了日を入れると、ガント下段の<b>実施バーが実線</b>になり、計画より短ければ短く・長ければ長く描かれます。 未入力のあいだは
        <b>点線・淡色の推定バー</b>（完了＝計画終了日まで／進行中＝今日まで）です。 ガント上で<b>下段の実施バーを直接ドラッグ</b>
        しても同じ日付を直せます（上段＝計画／下段＝実績）。
      </p>
    </fieldset>
  );
}
