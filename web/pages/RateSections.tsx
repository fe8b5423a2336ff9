// The rate master's sections: one per parent category, one card per category, one table row
// per rate with its standing against the initial value.
import type { ProductivityRate } from '../data/types';
import type { RateCategoryGroup, RateParentGroup } from './rateGroups';
import { rateStatus, rateTooltip, type InitialRates } from './rateStatus';

export interface RateActions {
  onAdd: (categoryId: number) => void;
  onEdit: (rate: ProductivityRate) => void;
  onReset: (rate: ProductivityRate) => void;
  onDelete: (rate: ProductivityRate) => void;
  /** Writes are running: the row buttons wait. */
  busy: boolean;
}

export const sectionId = (parentId: number) => `prod-cat-${parentId}`;

const Grey = ({ children }: { children: string }) => <span className="text-slate-400">{children}</span>;

const rowButton =
  'rounded border border-slate-300 px-2 py-0.5 text-xs hover:bg-slate-100 disabled:opacity-40 dark:border-slate-600 dark:hover:bg-slate-700';

function RateRow({ rate, initials, actions }: { rate: ProductivityRate; initials: InitialRates; actions: RateActions }) {
  const status = rateStatus(rate, initials);
  const edited = status === 'edited';
  const initial = initials.get(rate.id);
  const tooltip = rateTooltip(rate, initials);
  return (
    <tr
      title={tooltip || undefined}
      data-rate-id={rate.id}
      className={`border-t border-slate-100 align-top dark:border-slate-700 ${edited ? 'bg-amber-50 dark:bg-amber-950/40' : ''}`}
    >
      <td className="px-3 py-2">
        {rate.condition ? rate.condition : <Grey>標準</Grey>}
        {status === 'own' ? (
          <span className="ml-1.5 rounded bg-blue-100 px-1.5 py-0.5 text-xs text-blue-700 dark:bg-blue-950 dark:text-blue-300">自社</span>
        ) : null}
        {edited ? (
          <span className="ml-1.5 rounded bg-amber-100 px-1.5 py-0.5 text-xs text-amber-700 dark:bg-amber-900 dark:text-amber-200">
            編集済
          </span>
        ) : null}
      </td>
      <td className="px-3 py-2 tabular-nums">
        <div className={`font-bold ${edited ? 'text-amber-600 dark:text-amber-400' : ''}`}>{rate.rate}</div>
        {edited && initial ? <div className="text-xs text-slate-400 line-through">初期値 {initial.rate}</div> : null}
      </td>
      <td className="px-3 py-2">{rate.unit}</td>
      <td className="px-3 py-2 tabular-nums">{rate.crew_size ?? '—'}</td>
      <td className="px-3 py-2">{rate.equipment ? rate.equipment : <Grey>—</Grey>}</td>
      <td className="px-3 py-2">
        {rate.source || '—'}
        {rate.effective_date ? <span className="text-slate-500 dark:text-slate-400"> ({rate.effective_date})</span> : null}
      </td>
      <td className="px-3 py-2">
        <div className="flex justify-end gap-1 whitespace-nowrap">
          {edited ? (
            <button type="button" title="初期値に戻す" disabled={actions.busy} onClick={() => actions.onReset(rate)} className={rowButton}>
              ↻ 初期値
            </button>
          ) : null}
          <button type="button" disabled={actions.busy} onClick={() => actions.onEdit(rate)} className={rowButton}>
            編集
          </button>
          <button
            type="button"
            disabled={actions.busy}
            onClick={() => actions.onDelete(rate)}
            className={`${rowButton} text-red-600 dark:text-red-400`}
          >
            削除
          </button>
        </div>
      </td>
    </tr>
  );
}

function CategoryCard({ group, initials, actions }: { group: RateCategoryGroup; initials: InitialRates; actions: RateActions }) {
  return (
    <div className="overflow-hidden rounded-lg border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-800">
      <div className="flex items-center gap-2 bg-slate-100 px-4 py-2 dark:bg-slate-700">
        <h3 className="font-bold">{group.category.name}</h3>
        <span className="text-sm text-slate-500 dark:text-slate-400">{group.rates.length} 件</span>
        <button
          type="button"
          onClick={() => actions.onAdd(group.category.id)}
          className="ml-auto rounded border border-slate-300 bg-white px-2 py-0.5 text-xs hover:bg-slate-50 dark:border-slate-500 dark:bg-slate-800 dark:hover:bg-slate-600"
        >
          ＋ この工種に追加
        </button>
      </div>
      <div className="overflow-x-auto">
        <table className="w-full min-w-[60rem] table-fixed text-sm">
          <colgroup>
            <col />
            <col className="w-24" />
            <col className="w-28" />
            <col className="w-14" />
            <col className="w-[18%]" />
            <col className="w-[16%]" />
            <col className="w-48" />
          </colgroup>
          <thead className="text-left text-xs text-slate-500 dark:text-slate-400">
            <tr>
              <th className="px-3 py-1.5 font-medium">条件</th>
              <th className="px-3 py-1.5 font-medium">歩掛 / 初期値</th>
              <th className="px-3 py-1.5 font-medium">単位</th>
              <th className="px-3 py-1.5 font-medium">人工</th>
              <th className="px-3 py-1.5 font-medium">使用機械</th>
              <th className="px-3 py-1.5 font-medium">出典</th>
              <th className="px-3 py-1.5 text-right font-medium">操作</th>
            </tr>
          </thead>
          <tbody>
            {group.rates.map((rate) => (
              <RateRow key={rate.id} rate={rate} initials={initials} actions={actions} />
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}

export function RateSection({ section, initials, actions }: { section: RateParentGroup; initials: InitialRates; actions: RateActions }) {
  return (
    <section id={sectionId(section.parent.id)} className="scroll-mt-2 space-y-3">
      <h2 className="flex items-baseline gap-2 text-lg font-bold text-[var(--heading)]">
        {section.parent.name}
        <span className="text-sm font-normal text-slate-500 dark:text-slate-400">{section.count} 件</span>
      </h2>
      {section.categories.map((group) => (
        <CategoryCard key={group.category.id} group={group} initials={initials} actions={actions} />
      ))}
    </section>
  );
}

export function JumpChips({ sections }: { sections: readonly RateParentGroup[] }) {
  const jump = (parentId: number) =>
    document.getElementById(sectionId(parentId))?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  return (
    <nav className="flex flex-wrap items-center gap-2 text-sm" aria-label="工種へジャンプ">
      <span className="text-slate-500 dark:text-slate-400">工種へジャンプ:</span>
      {sections.map((section) => (
        <button
          key={section.parent.id}
          type="button"
          onClick={() => jump(section.parent.id)}
          className="rounded-full border border-slate-300 bg-white px-3 py-0.5 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:hover:bg-slate-700"
        >
          {section.parent.name} <span className="text-slate-500 tabular-nums dark:text-slate-400">{section.count}</span>
        </button>
      ))}
    </nav>
  );
}
