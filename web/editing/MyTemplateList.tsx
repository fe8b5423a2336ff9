// The user templates of the add-sections dialog: choose one, rename it or delete it.
import { parseTemplateSnapshot, TEMPLATE_NAME_MAX, templateSummary } from '../data/templateSnapshot';
import type { UserTemplate } from '../data/types';
import { inputClass, primaryButtonClass, secondaryButtonClass } from '../frame/FormField';

export interface TemplateRename {
  id: string;
  name: string;
  note: string;
}

export interface MyTemplateListProps {
  templates: readonly UserTemplate[];
  chosenId: string | null;
  onChoose: (template: UserTemplate) => void;
  renaming: TemplateRename | null;
  onRenaming: (rename: TemplateRename | null) => void;
  onRename: () => void;
  onDelete: (template: UserTemplate) => void;
  busy: boolean;
}

const smallButton = `${secondaryButtonClass} !px-2 !py-1 text-xs`;

export function MyTemplateList({ templates, chosenId, onChoose, renaming, onRenaming, onRename, onDelete, busy }: MyTemplateListProps) {
  if (templates.length === 0) {
    return (
      <p className="text-sm text-slate-600 dark:text-slate-300">
        まだありません。［タスク表］の工種の見出しにある［☆ テンプレに保存］で、いまの工種の作業の並び・日数・矢印を保存できます。
        保存したものは、ほかの工事のここと、新規作成の「3. 工種選択」から使えます。
      </p>
    );
  }
  return (
    <ul className="max-h-[300px] divide-y divide-slate-200 overflow-y-auto rounded border border-slate-200 dark:divide-slate-700 dark:border-slate-700">
      {templates.map((template) => {
        if (renaming?.id === template.id) {
          return (
            <li key={template.id} className="flex flex-wrap items-center gap-2 p-2">
              <input
                type="text"
                autoFocus
                maxLength={TEMPLATE_NAME_MAX}
                aria-label="テンプレートの名前"
                className={`${inputClass} min-w-0 flex-1`}
                value={renaming.name}
                onChange={(event) => onRenaming({ ...renaming, name: event.target.value })}
              />
              <input
                type="text"
                aria-label="メモ"
                placeholder="メモ（任意）"
                className={`${inputClass} min-w-0 flex-1`}
                value={renaming.note}
                onChange={(event) => onRenaming({ ...renaming, note: event.target.value })}
              />
              <button type="button" className={`${primaryButtonClass} !px-3 !py-1 text-xs`} disabled={busy} onClick={onRename}>
                更新
              </button>
              <button type="button" className={smallButton} disabled={busy} onClick={() => onRenaming(null)}>
                やめる
              </button>
            </li>
          );
        }
        const snapshot = parseTemplateSnapshot(template.snapshot);
        const summary = snapshot ? templateSummary(snapshot) : null;
        const chosen = template.id === chosenId;
        return (
          <li key={template.id} className={`flex items-start gap-2 p-2 text-sm ${chosen ? 'bg-amber-50 dark:bg-amber-950' : ''}`}>
            <label className="flex min-w-0 flex-1 cursor-pointer items-start gap-2">
              <input type="radio" name="my-template" className="mt-1" checked={chosen} onChange={() => onChoose(template)} />
              <span className="min-w-0">
                <b>{template.name}</b>
                <span className="block text-xs text-slate-500 dark:text-slate-400">
                  {summary ? (
                    `作業 ${summary.steps} 件・${summary.spanWorkdays} 稼働日・矢印 ${summary.deps} 本`
                  ) : (
                    <span className="text-red-600">中身を読めません</span>
                  )}
                </span>
                {template.note ? <span className="block truncate text-xs text-slate-600 dark:text-slate-300">{template.note}</span> : null}
                {snapshot && snapshot.sourceLabel && snapshot.sourceLabel !== template.name ? (
                  <span className="block text-xs text-slate-500">保存元: {snapshot.sourceLabel}</span>
                ) : null}
              </span>
            </label>
            <button
              type="button"
              className={smallButton}
              title="名前・メモを変える"
              disabled={busy}
              onClick={() => onRenaming({ id: template.id, name: template.name, note: template.note ?? '' })}
            >
              名前
            </button>
            <button
              type="button"
              className={`${smallButton} hover:!text-red-600`}
              title="このマイテンプレートを消す（使った工事の工程は残る）"
              disabled={busy}
              onClick={() => onDelete(template)}
            >
              消す
            </button>
          </li>
        );
      })}
    </ul>
  );
}
