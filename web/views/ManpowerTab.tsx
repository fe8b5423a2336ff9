// The manpower tab: people per day stacked by work section, the tasks left out, and months.

import { useEffect, useMemo, useRef } from 'react';
import type { Section, Task } from '../data/types';
import type { ScheduleBasisReport } from '../schedule/analysisTypes';
import { formatOneDecimal } from '../schedule/rateArithmetic';
import { formatYearMonth } from './basisFormat';
import { Callout, Panel } from './BasisParts';
import { drawManpowerChart, MANPOWER_CHART_HEIGHT, shownSections } from './manpowerChart';
import { useElementSize, usePrefersDark } from './viewHooks';

export interface ManpowerTabProps {
  report: ScheduleBasisReport;
  sections: readonly Section[];
  tasks: readonly Task[];
  onEditTask: (task: Task) => void;
}

const LISTED_UNKNOWN = 12;

export function ManpowerChart({ report, shown }: { report: ScheduleBasisReport; shown: readonly Section[] }) {
  const [ref, size] = useElementSize();
  const dark = usePrefersDark();
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (canvas.current && size.w > 0) drawManpowerChart(canvas.current, size.w, MANPOWER_CHART_HEIGHT, report.manpower, shown, dark);
  }, [size.w, report, shown, dark]);
  return (
    <div ref={ref} className="w-full">
      <canvas ref={canvas} style={{ height: MANPOWER_CHART_HEIGHT }} />
    </div>
  );
}

export function ManpowerTab({ report, sections, tasks, onEditTask }: ManpowerTabProps) {
  const loading = report.manpower;
  const shown = useMemo(() => shownSections(sections, loading), [sections, loading]);
  const unknown = loading.unknown;
  const open = (entry: Task) => onEditTask(tasks.find((t) => t.id === entry.id) ?? entry);
  return (
    <div className="space-y-3">
      <Panel title="日ごとの人数（工種の積み上げ）">
        <p className="text-xs text-gray-600 dark:text-slate-400">
          作業ごとに「1日の人数」が入っていればその人数、無ければ 数量 ÷ 歩掛 で出した延べ人工を、その作業の稼働日に均等に割り振っています。 工期を縮めて置いた作業ほど 1 日の人数が増えます。検査・申請・養生は「1日の人数」を入れたときだけ数えます。
        </p>
        {loading.startISO ? (
          <>
            <ManpowerChart report={report} shown={shown} />
            <ul className="flex flex-wrap gap-3 text-xs" aria-label="凡例">
              {shown.map((s) => (
                <li key={s.id} className="flex items-center gap-1">
                  <span className="inline-block h-3 w-3 rounded-sm" style={{ background: s.color_header }} />
                  {report.sectionName(s)}
                </li>
              ))}
            </ul>
          </>
        ) : (
          <p>人数を出せる作業がまだありません。</p>
        )}
        {unknown.length > 0 && (
          <Callout kind="warn">
            {`人数が出せない作業 ${unknown.length} 件は山積みに入っていません（実際より少なく見えます）。作業の編集で「1日の人数」を入れるか、数量と歩掛（1班の人数つき）を選んでください:`}{' '}
            {unknown.slice(0, LISTED_UNKNOWN).map((t, i) => (
              <span key={t.id}>
                {i > 0 && '・'}
                <button type="button" className="underline" onClick={() => open(t)}>
                  {t.name}
                </button>
              </span>
            ))}
            {unknown.length > LISTED_UNKNOWN && ` ほか ${unknown.length - LISTED_UNKNOWN} 件`}
          </Callout>
        )}
      </Panel>
      <Panel title="月別">
        <table className="text-xs tabular-nums">
          <thead>
            <tr className="bg-gray-50 text-left dark:bg-slate-900">
              <th className="px-2 py-1 font-medium">月</th>
              <th className="px-2 py-1 font-medium">延べ人工（人日）</th>
              <th className="px-2 py-1 font-medium">最大人数</th>
            </tr>
          </thead>
          <tbody>
            {report.manpowerMonthly.map((m) => (
              <tr key={m.ym} className="border-t border-gray-100 dark:border-slate-700">
                <td className="px-2 py-1">{formatYearMonth(m.ym)}</td>
                <td className="px-2 py-1">{formatOneDecimal(m.manDays)}</td>
                <td className="px-2 py-1">{formatOneDecimal(m.peak)}</td>
              </tr>
            ))}
            <tr className="border-t border-gray-300 font-bold">
              <td className="px-2 py-1">合計</td>
              <td className="px-2 py-1">{formatOneDecimal(loading.totalManDays)}</td>
              <td className="px-2 py-1">{formatOneDecimal(loading.peak.value)}</td>
            </tr>
          </tbody>
        </table>
      </Panel>
    </div>
  );
}
