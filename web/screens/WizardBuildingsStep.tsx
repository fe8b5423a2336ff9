// Step 2 of the new-project wizard: the buildings with their heights, the floor area and the
// hints the greatest height gives.
import { FormField, largeInputClass } from '../frame/FormField';
import { INVALID_LOOK, MeasureInput, Note, type UpdateForm } from './wizardParts';
import {
  DUPLICATE_BUILDING_MESSAGE,
  addBuilding,
  buildingNamePlaceholder,
  duplicateBuildingLabels,
  heightHints,
  removeBuilding,
  type WizardForm,
} from './wizardForm';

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
                  className={`${largeInputClass} ${INVALID_LOOK}`}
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
