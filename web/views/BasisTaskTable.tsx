// The per-task basis tab: quantity ÷ rate → days for every task, critical ones marked.

import { useLayoutEffect, useRef, useState } from 'react';
import type { Task } from '../data/types';
import type { BasisRow, ScheduleBasisReport } from '../schedule/analysisTypes';
import { formatOneDecimal } from '../schedule/rateArithmetic';
import { usePrinting } from '../frame/usePrinting';
import { useVisibleBand } from '../frame/useVisibleBand';
import { HeightBook, spanOf, wholeSpan } from '../frame/windowing';
import { formatSlashDate, quantityText, remarksText } from './basisFormat';
import { Callout, Panel } from './BasisParts';

export interface BasisTaskTableProps {
  report: ScheduleBasisReport;
  tasks: readonly Task[];
  onEditTask: (task: Task) => void;
}

const COLUMNS = [
  '工種',
  '作業',
  '種別',
  '開始',
  '終了',
  '稼働日数',
  '数量',
  '歩掛（1班1日）',
  '1班の日数',
  '要る班数',
  '延べ人工',
  '1日の人数',
  '余裕',
  '備考',
];

function StandIn({ height }: { height: number }) {
  return height > 0 ? (
    <tr aria-hidden data-stand-in="" style={{ height }}>
      <td colSpan={COLUMNS.length} className="p-0" />
    </tr>
  ) : null;
}

export function visibleBasisRows(rows: readonly BasisRow[], criticalOnly: boolean): readonly BasisRow[] {
  return criticalOnly ? rows.filter((r) => r.critical) : rows;
}

/** Only the rows near the visible part are rendered, stand-ins keep the scroll size; printing renders all. */
export function BasisTaskTable({ report, tasks, onEditTask }: BasisTaskTableProps) {
  const [criticalOnly, setCriticalOnly] = useState(false);
  const { basis } = report;
  const rows = visibleBasisRows(basis.rows, criticalOnly);
  const { band, listRef, list: body } = useVisibleBand<HTMLTableSectionElement>();
  const printing = usePrinting({ pageOnly: true });
  const book = useRef(new HeightBook(25)).current;
  const [, setMeasured] = useState(0);
  const span = printing ? wholeSpan(rows.length) : spanOf(rows.map((r) => book.height(r.taskId)), band.top, band.bottom);
  const shown = rows.slice(span.start, span.end);
  useLayoutEffect(() => {
    if (!body) return;
    let changed = false;
    [...body.rows]
      .filter((r) => !r.hasAttribute('data-stand-in'))
      .forEach((r, i) => (changed = (shown[i] !== undefined && book.record(shown[i].taskId, r.getBoundingClientRect().height)) || changed));
    if (changed) setMeasured((n) => n + 1);
  });
  const open = (taskId: string) => {
    const task = tasks.find((t) => t.id === taskId);
    if (task) onEditTask(task);
  };
  return (
    <Panel
      title="作業ごとの根拠（数量 ÷ 歩掛 → 日数）"
      right={
        <label className="flex items-center gap-1">
          <input type="checkbox" checked={criticalOnly} onChange={(e) => setCriticalOnly(e.target.checked)} />
          クリティカルだけ
        </label>
      }
    >
      <p className="text-xs text-gray-600 dark:text-slate-400">
        1班の日数 ＝ 数量 ÷（1班 1日あたりの数量）。要る班数 ＝ 1班の日数 ÷ 計画の稼働日数（切り上げ）。 余裕 ＝ 竣工に響かずに遅らせられる稼働日数（FS の矢印から計算）。行をクリックすると作業を編集できます。
      </p>
      {basis.fsEdgeCount === 0 && basis.rows.length > 1 && (
        <Callout kind="warn">矢印（先行作業）が無いため、余裕とクリティカルは参考になりません。</Callout>
      )}
      {rows.length === 0 ? (
        <p>対象の作業がありません。</p>
      ) : (
        <div className="overflow-x-auto">
          <table className="min-w-full text-xs">
            <thead>
              <tr className="bg-gray-50 text-left dark:bg-slate-900">
                {COLUMNS.map((c) => (
                  <th key={c} className="whitespace-nowrap px-2 py-1 font-medium">
                    {c}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody ref={listRef}>
              <StandIn height={span.before} />
              {shown.map((row) => (
                <tr
                  key={row.taskId}
                  onClick={() => open(row.taskId)}
                  className={`cursor-pointer border-t border-gray-100 hover:bg-amber-50 dark:border-slate-700 dark:hover:bg-slate-700 ${row.critical ? 'bg-red-50 dark:bg-red-950/40' : ''}`}
                >
                  <td className="px-2 py-1">{row.sectionName}</td>
                  <td className="px-2 py-1">
                    {row.critical && (
                      <span className="font-bold text-red-600" title="クリティカル">
                        ⚡
                      </span>
                    )}
                    {row.name}
                  </td>
                  <td className="px-2 py-1">{row.kindLabel}</td>
                  <td className="px-2 py-1 tabular-nums">{formatSlashDate(row.start)}</td>
                  <td className="px-2 py-1 tabular-nums">{formatSlashDate(row.end)}</td>
                  <td className="px-2 py-1 tabular-nums">{row.workdays ?? '—'}</td>
                  <td className="px-2 py-1 tabular-nums">{quantityText(row)}</td>
                  <td className="px-2 py-1" title={row.rateSource ?? undefined}>
                    {row.rateText ?? '—'}
                  </td>
                  <td className="px-2 py-1 tabular-nums">{row.crewDays ?? '—'}</td>
                  <td className={`px-2 py-1 tabular-nums ${row.crews != null && row.crews > 1 ? 'font-bold text-amber-600' : ''}`}>
                    {row.crews ?? '—'}
                  </td>
                  <td className="px-2 py-1 tabular-nums">{row.manDays != null ? formatOneDecimal(row.manDays) : '—'}</td>
                  <td className="px-2 py-1 tabular-nums">
                    {row.perDay != null ? formatOneDecimal(row.perDay) + (row.manpowerSource === 'manual' ? '（入力）' : '') : '—'}
                  </td>
                  <td className="px-2 py-1 tabular-nums">{row.float != null ? `${row.float}日` : '—'}</td>
                  <td className="px-2 py-1">{remarksText(row)}</td>
                </tr>
              ))}
              <StandIn height={span.after} />
            </tbody>
          </table>
        </div>
      )}
    </Panel>
  );
}
