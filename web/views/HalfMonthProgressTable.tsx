// The half-month progress table: planned and actual earned value per half month, their running
// totals and the difference, with the current period highlighted.

import { useMemo, type ReactNode } from 'react';
import type { Project, Task } from '../data/types';
import { ACTUAL_COLOR, PLANNED_COLOR } from './drawSCurve';
import {
  barPercent,
  cumulativeText,
  currentPeriodIndex,
  diffCell,
  halfMonthPeriods,
  periodHeading,
  periodValueText,
  type HalfMonthPeriod,
} from './halfMonthPeriods';
import { UndatedState } from './UndatedState';
import { undatedEmptyText, undatedNote, weightBasis, weightBasisText } from './weightBasis';

export interface HalfMonthProgressTableProps {
  project: Project;
  tasks: readonly Task[];
}

const CURRENT = 'bg-amber-50 dark:bg-amber-950';
const FIRST_COLUMN =
  'sticky left-0 z-10 min-w-[110px] bg-white shadow-[inset_-1px_0_0_#e2e8f0] dark:shadow-[inset_-1px_0_0_#334155] px-2 py-1.5 text-left dark:bg-slate-900';
const CELL = 'min-w-[70px] border-l border-slate-100 px-2 py-1.5 text-right tabular-nums dark:border-slate-800';
const DIFF_TONE = {
  behind: 'font-bold text-red-600 dark:text-red-400',
  ahead: 'text-green-600 dark:text-green-400',
  even: 'text-slate-400',
};

export function HalfMonthProgressTable({ project, tasks }: HalfMonthProgressTableProps) {
  const periods = useMemo(() => halfMonthPeriods(project, tasks), [project, tasks]);
  const basis = useMemo(() => weightBasis(tasks), [tasks]);
  const current = currentPeriodIndex(periods);

  if (basis.workCount === 0) {
    return (
      <p className="flex h-full items-center justify-center p-8 text-sm text-slate-500 dark:text-slate-400">
        {tasks.length === 0 ? 'タスクがありません。' : '出来高の対象となる工事の作業がありません（調整・注記のみ）。'}
      </p>
    );
  }
  if (basis.dated === 0) {
    return (
      <div className="flex h-full flex-col">
        <UndatedState text={undatedEmptyText('半月ごとの出来高', basis.undated)} />
      </div>
    );
  }
  const note = undatedNote(basis);
  const cellClass = (i: number) => CELL + (i === current ? ' ' + CURRENT : '');

  const row = (label: string, sub: string, color: string, cell: (p: HalfMonthPeriod) => ReactNode, className = '') => (
    <tr className={'border-t border-slate-200 dark:border-slate-700 ' + className}>
      <th scope="row" className={FIRST_COLUMN + ' ' + className}>
        <div className="text-xs font-bold" style={{ color }}>
          {label}
        </div>
        <div className="text-[10px] font-normal text-slate-400">{sub}</div>
      </th>
      {periods.map((p, i) => (
        <td key={p.key} className={cellClass(i)}>
          {cell(p)}
        </td>
      ))}
    </tr>
  );
  const periodValue = (value: number) => periodValueText(value) ?? <span className="text-slate-400">—</span>;
  const cumulative = (value: number, color: string) => (
    <>
      <div style={value > 0 ? { color } : undefined} className={value > 0 ? '' : 'text-slate-400'}>
        {cumulativeText(value)}
      </div>
      <div className="mt-0.5 h-1 w-full rounded bg-slate-100 dark:bg-slate-800">
        <div className="h-1 rounded" style={{ width: barPercent(value) + '%', background: color }} />
      </div>
    </>
  );

  return (
    <div className="h-full overflow-auto bg-slate-50 dark:bg-slate-950">
      <div className="mx-auto max-w-[1400px] p-4 text-slate-800 dark:text-slate-100">
        <h2 className="text-base font-bold">半月ごとの出来高表</h2>
        <p className="mt-1 text-xs text-slate-500 dark:text-slate-400">
          月を上半月（1〜15 日）と下半月（16 日〜月末）に分割し、各期間の計画・実施出来高を集計します。 ／ 按分基準:
          {weightBasisText(basis)}
          {note && <span className="ml-1 text-amber-600 dark:text-amber-400">{note}</span>}
        </p>
        <div className="mt-2 flex flex-wrap items-center gap-3 text-xs">
          <span className="rounded px-2 py-0.5 text-white" style={{ background: PLANNED_COLOR }}>
            計画（当期 / 累計）
          </span>
          <span className="rounded px-2 py-0.5 text-white" style={{ background: ACTUAL_COLOR }}>
            実施（当期 / 累計）
          </span>
          <span className="text-slate-500 dark:text-slate-400">差分（マイナス=遅延）</span>
        </div>
        <div className="mt-3 overflow-x-auto rounded border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900">
          <table className="border-collapse text-xs">
            <thead>
              <tr>
                <th scope="col" className={FIRST_COLUMN}>
                  区分
                </th>
                {periods.map((p, i) => (
                  <th key={p.key} scope="col" className={cellClass(i) + ' text-center'} data-current={i === current || undefined}>
                    <div className="text-[10px] font-normal text-slate-500 dark:text-slate-400">{periodHeading(periods, i)}</div>
                    <div className={'font-bold' + (i === current ? ' text-amber-600 dark:text-amber-400' : '')}>{p.half}</div>
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {row('計画 出来高', '当期', PLANNED_COLOR, (p) => periodValue(p.plannedPct))}
              {row('実施 出来高', '当期', ACTUAL_COLOR, (p) => periodValue(p.actualPct))}
              {row('計画 累計', '%', PLANNED_COLOR, (p) => cumulative(p.plannedCumulative, PLANNED_COLOR))}
              {row('実施 累計', '%', ACTUAL_COLOR, (p) => cumulative(p.actualCumulative, ACTUAL_COLOR))}
              {row(
                '差分',
                '実施 − 計画（累計）',
                'inherit',
                (p) => {
                  const d = diffCell(p);
                  return <span className={DIFF_TONE[d.tone]}>{d.text}</span>;
                },
                'bg-slate-50 dark:bg-slate-800',
              )}
            </tbody>
          </table>
        </div>
        <p className="mt-3 text-xs text-slate-500 dark:text-slate-400">
          ※ 出来高は各タスクを工期日数で按分して期間集計。実施出来高 = 進捗率（状態が「完了」のタスクは100%）×日数比から算出。
        </p>
      </div>
    </div>
  );
}
