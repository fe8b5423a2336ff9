// Step 5 of the new-project wizard: the summary of the form and the requirement table.
import type { RequirementRow } from '../schedule/analysisTypes';
import { timingLabel } from '../schedule/permitRules';
import { Note } from './wizardParts';
import { PROJECT_TYPE_LABELS, buildingComposition, maxHeightOf, workdaysLabel, type WizardForm } from './wizardForm';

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
  const rows: Array<[label: string, value: string, bold?: boolean]> = [
    ['工事名称', form.name, true],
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
      {/* A long value is cut with an ellipsis and shown whole in its tooltip. */}
      <dl className="grid grid-cols-[9rem_minmax(0,1fr)] gap-x-4 gap-y-1 text-sm" data-summary>
        {rows.map(([label, value, bold]) => (
          <div key={label} className="contents">
            <dt className="text-slate-500 dark:text-slate-400">{label}</dt>
            <dd className={'min-w-0 truncate' + (bold ? ' font-bold' : '')} title={value}>
              {value}
            </dd>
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
