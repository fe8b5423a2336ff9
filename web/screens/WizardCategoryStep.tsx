// Step 3 of the new-project wizard: the category trees of the project type and the user's own
// templates, with the count of what is chosen.
import type { WorkCategoryNode } from '../data/masterData';
import { DataSourceNotices } from '../data/seed/notices';
import { parseTemplateSnapshot, templateSummary } from '../data/templateSnapshot';
import type { UserTemplate } from '../data/types';
import { CategoryTree } from '../editing/CategoryTree';
import { Note, type UpdateForm } from './wizardParts';
import { toggleTemplate, treeFieldsOf, type WizardForm } from './wizardForm';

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
