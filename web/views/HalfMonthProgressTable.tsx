// The half-month progress table: planned and actual earned value per half month, their running
// totals and the difference, with the current period highlighted.

import type { Project, Task } from '../data/types';
import { dayNumber, fromDayNumber } from '../rules';
import { lastInputMemo } from '../schedule/taskListMemo';
import { ACTUAL_COLOR, PLANNED_COLOR } from './drawSCurve';
import { currentPeriodIndex, halfMonthPeriods } from './halfMonthPeriods';
import { HalfMonthTable } from './HalfMonthTable';
import { UndatedState } from './UndatedState';
import { undatedEmptyText, undatedNote, weightBasis, weightBasisText } from './weightBasis';

export interface HalfMonthProgressTableProps {
  project: Project;
  tasks: readonly Task[];
}

// The last project's periods and basis, given again when the view reopens on the same project, tasks and day.
const periodsOf = lastInputMemo(({ project, tasks, day }: { project: Project; tasks: readonly Task[]; day: number }) =>
  halfMonthPeriods(project, tasks, fromDayNumber(day)),
);
const basisOf = lastInputMemo(({ tasks }: { tasks: readonly Task[] }) => weightBasis(tasks));

export function HalfMonthProgressTable({ project, tasks }: HalfMonthProgressTableProps) {
  const periods = periodsOf({ project, tasks, day: dayNumber(new Date()) });
  const basis = basisOf({ tasks });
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
        <HalfMonthTable periods={periods} current={current} />
        <p className="mt-3 text-xs text-slate-500 dark:text-slate-400">
          ※ 出来高は各タスクを工期日数で按分して期間集計。実施出来高 = 進捗率（状態が「完了」のタスクは100%）×日数比から算出。
        </p>
      </div>
    </div>
  );
}
