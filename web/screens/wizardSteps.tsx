// The five step panels of the new-project wizard. Each gets the form and a way to change it;
// the loaded master data comes from the wizard.
import { useEffect, useState, type ReactNode } from 'react';
import type { WorkCategoryNode } from '../data/masterData';
import { DataSourceNotices } from '../data/seed/notices';
import { templateSummary, parseTemplateSnapshot } from '../data/templateSnapshot';
import type { Holiday, UserTemplate, WorkField } from '../data/types';
import { CategoryTree } from '../editing/CategoryTree';
import type { RequirementRow } from '../schedule/analysisTypes';
import { timingLabel } from '../schedule/permitRules';
import {
  PROJECT_TYPE_LABELS,
  addBuilding,
  buildingComposition,
  buildingNamePlaceholder,
  heightHints,
  holidayPreview,
  maxHeightOf,
  DUPLICATE_BUILDING_MESSAGE,
  NEGATIVE_MEASURE_MESSAGE,
  duplicateBuildingLabels,
  measureEntryRefused,
  measureText,
  parseMeasure,
  startDateProblem,
  removeBuilding,
  toggleTemplate,
  treeFieldsOf,
  workdaysLabel,
  type WizardForm,
} from './wizardForm';
import { FormField, largeInputClass } from '../frame/FormField';

export type UpdateForm = (patch: Partial<WizardForm>) => void;

/**
 * A number field over a measure where 0 means "not entered". It keeps the typed text, so that
 * entries on their way to a number ("0.", "12.") are not wiped by showing the parsed value.
 */
function MeasureInput({ value, onChange, className, placeholder, step }: {
  value: number;
  onChange: (value: number) => void;
  className: string;
  placeholder: string;
  step?: number;
}) {
  const [text, setText] = useState(() => measureText(value));
  useEffect(() => {
    setText((current) => (parseMeasure(current) === value ? current : measureText(value)));
  }, [value]);
  // A negative entry counts as not entered; the field says so rather than keep it silently.
  const refused = measureEntryRefused(text);
  return (
    <>
      <input
        className={className}
        type="number"
        min={0}
        step={step}
        placeholder={placeholder}
        value={text}
        aria-invalid={refused || undefined}
        onChange={(e) => {
          setText(e.target.value);
          onChange(parseMeasure(e.target.value));
        }}
      />
      {refused ? <FieldProblem text={NEGATIVE_MEASURE_MESSAGE} /> : null}
    </>
  );
}

function FieldProblem({ text }: { text: string }) {
  return <span className="text-xs text-red-600 dark:text-red-400">{text}</span>;
}

function Note({ children }: { children: ReactNode }) {
  return <p className="text-sm text-slate-600 dark:text-slate-300">{children}</p>;
}

function Check({ checked, onChange, label, title }: { checked: boolean; onChange: (value: boolean) => void; label: string; title?: string }) {
  return (
    <label className="flex items-center gap-2 text-sm" title={title}>
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  );
}

export function BasicStep({ form, update }: { form: WizardForm; update: UpdateForm }) {
  const dateProblem = startDateProblem(form.start_date);
  return (
    <div className="flex flex-col gap-4">
      <FormField label="工事名称" required>
        <input className={largeInputClass} value={form.name} placeholder="例: ○○ビル新築工事" onChange={(e) => update({ name: e.target.value })} />
      </FormField>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <FormField label="場所">
          <input className={largeInputClass} value={form.location} placeholder="例: ○○市○○町1-2-3" onChange={(e) => update({ location: e.target.value })} />
        </FormField>
        <FormField label="発注者">
          <input className={largeInputClass} value={form.client} placeholder="例: 株式会社○○" onChange={(e) => update({ client: e.target.value })} />
        </FormField>
        <FormField label="施工者">
          <input className={largeInputClass} value={form.contractor} placeholder="例: ○○建設株式会社" onChange={(e) => update({ contractor: e.target.value })} />
        </FormField>
        <FormField label="工事種別" required>
          <select className={largeInputClass} value={form.project_type} onChange={(e) => update({ project_type: e.target.value as WorkField })}>
            {(Object.keys(PROJECT_TYPE_LABELS) as WorkField[]).map((type) => (
              <option key={type} value={type}>
                {PROJECT_TYPE_LABELS[type]}
              </option>
            ))}
          </select>
        </FormField>
      </div>
      <FormField label="着工日" required>
        <input type="date" className={`${largeInputClass} w-48`} value={form.start_date} onChange={(e) => update({ start_date: e.target.value })} />
        {dateProblem !== null ? <FieldProblem text={dateProblem} /> : null}
      </FormField>
      <div className="flex flex-wrap gap-6">
        <Check label="公共工事" checked={form.public_works} onChange={(v) => update({ public_works: v })} />
        <Check
          label="改修工事"
          title="既存の撤去・石綿の事前調査結果報告など、改修工事だけの手順も入れます。新築なら外したままにします"
          checked={form.renovation}
          onChange={(v) => update({ renovation: v })}
        />
      </div>
    </div>
  );
}

export function BuildingsStep({ form, update }: { form: WizardForm; update: UpdateForm }) {
  const { buildings } = form;
  const setBuilding = (index: number, patch: Partial<(typeof buildings)[number]>) =>
    update({ buildings: buildings.map((b, i) => (i === index ? { ...b, ...patch } : b)) });
  const duplicates = duplicateBuildingLabels(buildings);
  return (
    <div className="flex flex-col gap-4">
      <Note>
        複数棟を連続施工する場合はここで棟を追加すると、選択工種が各棟ぶん自動で展開されます。
        建物高さは足場設置届・工事計画届などの申請判定に使われます。
      </Note>
      <div className="flex flex-col gap-2">
        {buildings.map((building, index) => (
          <div key={index} className="flex items-end gap-3" data-building-row={index + 1}>
            <span className="w-6 pb-2 text-right text-sm font-semibold text-slate-500 tabular-nums">{index + 1}</span>
            <div className="flex-1">
              <FormField label="棟名">
                <input
                  className={largeInputClass}
                  aria-invalid={duplicates.has(index) || undefined}
                  value={building.name}
                  placeholder={buildingNamePlaceholder(index, buildings.length)}
                  onChange={(e) => setBuilding(index, { name: e.target.value })}
                />
              </FormField>
            </div>
            <div className="w-40">
              <FormField label="最高高さ (m)">
                <MeasureInput
                  className={`${largeInputClass} w-full`}
                  step={0.1}
                  placeholder="例: 12.5"
                  value={building.heightM}
                  onChange={(heightM) => setBuilding(index, { heightM })}
                />
              </FormField>
            </div>
            {buildings.length > 1 ? (
              <button
                type="button"
                title="この棟を削除"
                className="mb-1 rounded px-2 py-1 text-sm text-red-600 hover:bg-red-50 dark:hover:bg-red-950"
                onClick={() => update({ buildings: removeBuilding(buildings, index) })}
              >
                ✕ 削除
              </button>
            ) : null}
          </div>
        ))}
        {duplicates.size > 0 ? (
          <p role="alert" className="text-sm text-red-600 dark:text-red-400">
            {DUPLICATE_BUILDING_MESSAGE}
          </p>
        ) : null}
      </div>
      <div>
        <button
          type="button"
          className="rounded border border-dashed border-slate-400 px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:hover:bg-slate-700"
          onClick={() => update({ buildings: addBuilding(buildings) })}
        >
          ＋ 棟を追加
        </button>
      </div>
      <div className="w-72">
        <FormField label="延床面積 (㎡) ※任意">
          <MeasureInput
            className={`${largeInputClass} w-full`}
            placeholder="例: 1200（建築確認・建設リサイクル届の判定に使用）"
            value={form.floorAreaM2}
            onChange={(floorAreaM2) => update({ floorAreaM2 })}
          />
        </FormField>
      </div>
      <div className="rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900 dark:border-blue-900 dark:bg-blue-950 dark:text-blue-100">
        <div className="mb-1 font-semibold">入力値からの自動判定（次のステップで詳細表示）</div>
        {heightHints(buildings).map((line) => (
          <div key={line}>{line}</div>
        ))}
      </div>
    </div>
  );
}

export interface CategoryStepProps {
  form: WizardForm;
  update: UpdateForm;
  trees: Partial<Record<'building' | 'civil', WorkCategoryNode[]>>;
  userTemplates: readonly UserTemplate[];
  /** Ticks of the trees shown; hidden ones wait for a switch back. */
  shownTicks: number;
}

const TREE_TITLES = { building: '建築工事', civil: '土木工事' } as const;

export function CategoryStep({ form, update, trees, userTemplates, shownTicks }: CategoryStepProps) {
  const fields = treeFieldsOf(form.project_type);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-start gap-4">
        <div className="flex flex-1 flex-col gap-1">
          <Note>適用する工種にチェックを入れてください。親を選ぶと子も連動して選択されます。</Note>
          <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.templateRate}</p>
          <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.templateLaw}</p>
        </div>
        <div className="shrink-0 text-sm font-semibold text-slate-700 dark:text-slate-200" data-selection-count>
          選択中: {shownTicks} 項目{form.myTemplates.length > 0 ? `・マイテンプレート ${form.myTemplates.length} 件` : ''}
        </div>
      </div>
      {userTemplates.length > 0 ? <TemplateChoice form={form} update={update} userTemplates={userTemplates} /> : null}
      <div className={fields.length > 1 ? 'grid grid-cols-1 gap-3 md:grid-cols-2' : 'grid grid-cols-1 gap-3'}>
        {fields.map((field) => (
          <div key={field} className="rounded-md border border-slate-200 dark:border-slate-700">
            <div className="border-b border-slate-200 bg-slate-50 px-3 py-1.5 text-sm font-semibold dark:border-slate-700 dark:bg-slate-800">
              {TREE_TITLES[field]}
            </div>
            <div className="max-h-[28rem] overflow-auto p-1">
              {trees[field] ? (
                <CategoryTree nodes={trees[field]} selected={form.selected} onChange={(selected) => update({ selected })} />
              ) : (
                <p className="p-3 text-sm text-slate-500">読み込み中...</p>
              )}
            </div>
          </div>
        ))}
      </div>
    </div>
  );
}

function TemplateChoice({ form, update, userTemplates }: Omit<CategoryStepProps, 'trees' | 'shownTicks'>) {
  return (
    <div className="rounded-md border border-emerald-200 bg-emerald-50/50 p-3 dark:border-emerald-900 dark:bg-emerald-950/40">
      <div className="mb-2 text-sm font-semibold">マイテンプレート（自社で保存した工種の組み方）</div>
      <ul className="flex flex-col gap-1.5">
        {userTemplates.map((template) => {
          const snapshot = parseTemplateSnapshot(template.snapshot);
          const summary = snapshot ? templateSummary(snapshot) : null;
          const place = form.myTemplates.findIndex((t) => t.id === template.id);
          return (
            <li key={template.id} className="text-sm">
              <label className="flex items-center gap-2">
                <input
                  type="checkbox"
                  disabled={snapshot === null}
                  checked={place >= 0}
                  onChange={() => update({ myTemplates: toggleTemplate(form.myTemplates, template) })}
                />
                <span className="font-bold">{template.name}</span>
                {summary ? (
                  <span className="text-slate-600 dark:text-slate-300">
                    作業 {summary.steps} 件・{summary.spanWorkdays} 稼働日
                  </span>
                ) : (
                  <span className="text-red-600">中身を読めません</span>
                )}
                {place >= 0 ? <span className="font-semibold text-emerald-700 dark:text-emerald-300">{place + 1} 番目</span> : null}
              </label>
              {template.note ? <div className="ml-6 text-xs text-slate-500 dark:text-slate-400">{template.note}</div> : null}
            </li>
          );
        })}
      </ul>
      <p className="mt-2 text-xs text-slate-500 dark:text-slate-400">
        チェックした順に、標準の工種の後ろへ続けて置きます（棟が複数なら棟ごと）。日付はこの工事の稼働曜日と祝日で置き直します。
      </p>
    </div>
  );
}

export function HolidayStep({ form, update, holidays }: { form: WizardForm; update: UpdateForm; holidays: readonly Holiday[] }) {
  const cards = [
    { key: 'saturday_work', label: '土曜日を稼働日にする', hint: '建設現場では一般的' },
    { key: 'sunday_work', label: '日曜日を稼働日にする', hint: '公共工事では推奨されない' },
    { key: 'holiday_work', label: '祝日を稼働日にする', hint: '工程短縮時のみ検討' },
  ] as const;
  return (
    <div className="flex flex-col gap-4">
      <Note>稼働日によって工期の計算が変わります。あとから変えられます。</Note>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        {cards.map((card) => (
          <label key={card.key} className="flex cursor-pointer items-start gap-2 rounded-md border border-slate-200 p-3 dark:border-slate-700">
            <input type="checkbox" className="mt-1" checked={form[card.key]} onChange={(e) => update({ [card.key]: e.target.checked })} />
            <span>
              <span className="block text-sm font-semibold">{card.label}</span>
              <span className="block text-xs text-slate-500 dark:text-slate-400">{card.hint}</span>
            </span>
          </label>
        ))}
      </div>
      <div className="rounded-md border border-slate-200 p-3 dark:border-slate-700">
        <div className="mb-2 text-sm font-semibold">{form.start_date.slice(0, 4)} 年の祝日（一部表示）</div>
        <ul className="grid grid-cols-2 gap-x-6 gap-y-0.5 text-sm md:grid-cols-3" data-holiday-preview>
          {holidayPreview(holidays).map((h) => (
            <li key={h.date}>
              <span className="mr-2 text-slate-500 tabular-nums">{h.monthDay}</span>
              {h.name}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}

export function SummaryStep({
  form,
  requirements,
  shownTicks,
}: {
  form: WizardForm;
  requirements: readonly RequirementRow[];
  shownTicks: number;
}) {
  const h = maxHeightOf(form.buildings);
  const orDash = (text: string) => (text.trim() === '' ? '—' : text);
  const rows: Array<[string, ReactNode]> = [
    ['工事名称', <strong>{form.name}</strong>],
    ['工事種別', PROJECT_TYPE_LABELS[form.project_type]],
    ['場所', orDash(form.location)],
    ['発注者', orDash(form.client)],
    ['施工者', orDash(form.contractor)],
    ['公共工事', form.public_works ? 'はい' : 'いいえ'],
    ['新築・改修', form.renovation ? '改修工事' : '新築工事'],
    ['着工日', form.start_date],
    ['棟構成', buildingComposition(form.buildings)],
    ['最高高さ', h === 0 ? '未入力' : `${h} m`],
    ['延床面積', form.floorAreaM2 === 0 ? '未入力' : `${form.floorAreaM2} ㎡`],
    ['選択工種数', `${shownTicks} 項目`],
  ];
  if (form.myTemplates.length > 0) rows.push(['マイテンプレート', form.myTemplates.map((t) => t.name).join('・')]);
  rows.push(['稼働曜日', workdaysLabel(form)]);
  const requiredCount = requirements.filter((r) => r.required).length;
  return (
    <div className="flex flex-col gap-4">
      <h2 className="text-base font-semibold">入力内容の確認</h2>
      <Note>
        「プロジェクトを作成」を押すと、選んだ工種の標準の施工手順から
        {form.buildings.length > 1 ? `${form.buildings.length} 棟ぶんの` : ''}作業が自動で入ります。
      </Note>
      <dl className="grid grid-cols-[9rem_1fr] gap-x-4 gap-y-1 text-sm" data-summary>
        {rows.map(([label, value]) => (
          <div key={label} className="contents">
            <dt className="text-slate-500 dark:text-slate-400">{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <div>
        <h3 className="mb-2 flex items-center gap-2 text-sm font-semibold">
          <span className="inline-block h-2 w-2 rounded-full bg-[var(--gold)]" />
          必要な申請・届出の自動判定（{requiredCount} 件必須 / {requirements.length - requiredCount} 件確認）
        </h3>
        <table className="w-full border-collapse text-sm" data-requirements>
          <thead>
            <tr className="border-b border-slate-300 text-left text-xs text-slate-500 dark:border-slate-600">
              <th className="px-2 py-1 whitespace-nowrap">区分</th>
              <th className="px-2 py-1 whitespace-nowrap">申請・届出</th>
              <th className="px-2 py-1 whitespace-nowrap">時期</th>
              <th className="px-2 py-1 whitespace-nowrap">前倒し</th>
              <th className="px-2 py-1 whitespace-nowrap">判定理由</th>
            </tr>
          </thead>
          <tbody>
            {requirements.map((row) => (
              <tr key={row.name} className="border-b border-slate-100 align-top dark:border-slate-700">
                <td className="px-2 py-1 whitespace-nowrap">
                  {row.required ? (
                    <span className="rounded bg-red-100 px-1.5 py-0.5 text-xs font-semibold text-red-700 dark:bg-red-950 dark:text-red-300">必須</span>
                  ) : (
                    <span className="rounded bg-slate-100 px-1.5 py-0.5 text-xs text-slate-600 dark:bg-slate-700 dark:text-slate-300">確認</span>
                  )}
                </td>
                <td className="px-2 py-1 font-medium">{row.name}</td>
                <td className="px-2 py-1 whitespace-nowrap">{timingLabel(row.timing)}</td>
                <td className="px-2 py-1 whitespace-nowrap tabular-nums">{row.leadDays > 0 ? `${row.leadDays}日` : '—'}</td>
                <td className="px-2 py-1 text-xs text-slate-600 dark:text-slate-300">{row.reason}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="mt-2 text-xs text-slate-500 dark:text-slate-400">
          ※ 高さ・面積・工種から自動判定した目安です。地域条例や個別条件で増減します。詳細は「📖 申請・検査」画面で確認できます。
        </p>
      </div>
      <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-100">
        作った後で、工種ごとに数量・担当・矢印を直せます。最初の日数は標準の手順の仮の値で、数量を入れると歩掛から計算し直します。
      </div>
    </div>
  );
}
