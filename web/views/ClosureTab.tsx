// The two-days-off tab: closure rates month by month and the calendars in which the user
// records the days that differed from the planned working-day rules.

import { errorMessage } from '../host/errorMessage';
import { useMemo, useState } from 'react';
import { notify } from '../frame/messageBoxes';
import type { ClosureDay, ClosureMonth, ScheduleBasisReport } from '../schedule/analysisTypes';
import { closureJudgeLabels, closuresPer4Weeks, formatClosureRate, listClosureDays, yearEndDays } from '../schedule/closure';
import { useProjectStore } from '../schedule/projectStore';
import { formatYearMonth, judgeClass } from './basisFormat';
import { Panel } from './BasisParts';
import { ClosureCalendar } from './ClosureCalendar';
import { CLOSURE_KINDS, groupDaysByMonth, nextKindFor, uncoveredNote, yearEndPending, type ClosureKindKey } from './closureDays';

export interface ClosureTabProps {
  report: ScheduleBasisReport;
  todayISO: string;
}

const STATUS_LABELS: Record<ClosureMonth['status'], string> = {
  past: '実績',
  current: '今月（今日まで実績）',
  future: '予定',
};

const COLUMNS = [
  '月',
  '対象日数',
  '予定の閉所',
  '閉所（記録を反映）',
  '閉所率',
  '4週あたり',
  '判定',
  '予定だけの判定',
  '雨・雪',
  'その他の閉所',
  '休みの日に作業',
  '対象外',
  '',
];

function per4Weeks(closed: number, target: number): string {
  const n = closuresPer4Weeks(closed, target);
  return n == null ? '—' : `4週${n}休`;
}

const countCell = (n: number) => (n === 0 ? '' : String(n));

export function ClosureTab({ report, todayISO }: ClosureTabProps) {
  const records = useProjectStore((s) => s.siteDayRecords);
  const setSiteDays = useProjectStore((s) => s.setSiteDays);
  const [selected, setSelected] = useState<ClosureKindKey>('rain');
  const [saving, setSaving] = useState(false);
  const { period, closure, rules } = report;

  const days = useMemo(
    () => (period ? listClosureDays(period, rules, records, todayISO) : []),
    [period, rules, records, todayISO],
  );
  const months = useMemo(() => groupDaysByMonth(days), [days]);
  const yearEnd = useMemo(() => (period ? yearEndDays(period) : []), [period]);

  if (!period || !closure) {
    return (
      <Panel title="週休2日（現場閉所）">
        <p>対象期間（着工日〜竣工予定日）が決まりません。⚙ 設定で竣工予定日を入れるか、作業に日付を入れてください。</p>
      </Panel>
    );
  }

  const store = async (entries: { date: string; kind: ClosureDay['kind'] }[]) => {
    if (saving || entries.length === 0) return;
    setSaving(true);
    try {
      await setSiteDays(entries);
    } catch (e) {
      void notify(`記録できませんでした: ${errorMessage(e)}`, { kind: 'error' });
    } finally {
      setSaving(false);
    }
  };
  const onDay = (day: ClosureDay) => void store([{ date: day.iso, kind: nextKindFor(selected, day.kind) }]);
  const pendingYearEnd = yearEndPending(yearEnd, records);
  const { total, monthly, weekends } = closure;

  return (
    <div className="space-y-3">
      <Panel title="月別の閉所率">
        <p className="text-xs text-gray-600 dark:text-slate-400">
          国土交通省 関東地方整備局「令和７年度 週休２日制適用工事の概要」の定義で数えています。閉所率 28.5%（4週8休）以上で達成。 暦の土日を全部閉所しても 28.5% に届かない月は、その月の土日の日数以上に閉所していれば達成とみなします。 率は小数第1位で切り捨てて表示します（28.49% を 28.5% と見せないため）。
        </p>
        <div className="overflow-x-auto">
          <table className="min-w-full text-xs tabular-nums">
            <thead>
              <tr className="bg-gray-50 text-left dark:bg-slate-900">
                {COLUMNS.map((c, i) => (
                  <th key={i} className="whitespace-nowrap px-2 py-1 font-medium">
                    {c}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {closure.months.map((m) => (
                <tr key={m.ym} className="border-t border-gray-100 dark:border-slate-700">
                  <td className="px-2 py-1">{formatYearMonth(m.ym)}</td>
                  <td className="px-2 py-1">{m.targetDays}</td>
                  <td className="px-2 py-1">{m.planClosed}</td>
                  <td className="px-2 py-1">{m.closed}</td>
                  <td className="px-2 py-1">{formatClosureRate(m.closed, m.targetDays)}</td>
                  <td className="px-2 py-1">{per4Weeks(m.closed, m.targetDays)}</td>
                  <td className={`px-2 py-1 ${judgeClass(m.judge)}`}>{closureJudgeLabels[m.judge]}</td>
                  <td className={`px-2 py-1 ${judgeClass(m.planJudge)}`}>{closureJudgeLabels[m.planJudge]}</td>
                  <td className="px-2 py-1">{countCell(m.rainDays)}</td>
                  <td className="px-2 py-1">{countCell(m.otherClosedDays)}</td>
                  <td className="px-2 py-1">{countCell(m.workedDays)}</td>
                  <td className="px-2 py-1">{countCell(m.excludedDays)}</td>
                  <td className="px-2 py-1 text-gray-500">{STATUS_LABELS[m.status]}</td>
                </tr>
              ))}
              <tr className="border-t border-gray-300 font-bold">
                <td className="px-2 py-1">通期</td>
                <td className="px-2 py-1">{total.targetDays}</td>
                <td className="px-2 py-1">{total.planClosed}</td>
                <td className="px-2 py-1">{total.closed}</td>
                <td className="px-2 py-1">{formatClosureRate(total.closed, total.targetDays)}</td>
                <td className="px-2 py-1">{per4Weeks(total.closed, total.targetDays)}</td>
                <td className={`px-2 py-1 ${judgeClass(total.judge)}`}>{closureJudgeLabels[total.judge]}</td>
                <td className={`px-2 py-1 ${judgeClass(total.planJudge)}`}>{closureJudgeLabels[total.planJudge]}</td>
                <td className="px-2 py-1" colSpan={5} />
              </tr>
            </tbody>
          </table>
        </div>
        <p>
          月単位の週休2日:{' '}
          {monthly.ngMonths.length === 0 ? (
            <span className="text-green-700">達成</span>
          ) : (
            <span className="text-red-600">{`未達（${monthly.ngMonths.map(formatYearMonth).join('・')}）`}</span>
          )}
        </p>
        <p>
          完全週休2日（土日）:{' '}
          {weekends.uncoveredDates.length === 0 ? (
            <span className="text-green-700">達成</span>
          ) : (
            <>
              <span className="text-red-600">{`閉所していない土日 ${weekends.uncoveredDates.length} 日`}</span>
              <span className="text-gray-500">{uncoveredNote(weekends.uncoveredDates)}</span>
            </>
          )}
        </p>
      </Panel>
      <Panel
        title="閉所の記録（予定と違った日だけ）"
        right={saving ? '保存しています…' : '日付を押すと記録。同じ種類でもう一度押すと消えます'}
      >
        <div className="flex flex-wrap gap-1">
          {CLOSURE_KINDS.map((k) => (
            <button
              key={k.key}
              type="button"
              aria-pressed={selected === k.key}
              onClick={() => setSelected(k.key)}
              className={`rounded px-2 py-1 text-xs ${k.className} ${selected === k.key ? 'ring-2 ring-amber-400' : 'opacity-60 hover:opacity-100'}`}
            >
              {k.label}
            </button>
          ))}
        </div>
        {yearEnd.length > 0 && (
          <button
            type="button"
            className="rounded border border-stone-400 px-2 py-1 text-xs disabled:opacity-50"
            title="国交省の定義で対象期間に含めない年末年始（12/29〜1/3 の 6 日間）をまとめて対象外にします"
            disabled={saving || pendingYearEnd.length === 0}
            onClick={() => void store(pendingYearEnd.map((date) => ({ date, kind: 'excluded' as const })))}
          >
            年末年始（12/29〜1/3）を対象外にする{pendingYearEnd.length === 0 ? '（済み）' : ''}
          </button>
        )}
        <p className="text-xs text-gray-600 dark:text-slate-400">
          灰色の日＝稼働設定で休み（予定の閉所）。雨・雪で予定外に閉所した日も閉所日に数えます。夏季休暇（3日間）・一時中止などは「対象外」で外してください。 記録は閉所率の集計にだけ使い、工程（バーの日付）は動かしません。
        </p>
        <div className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(210px, 1fr))' }}>
          {months.map((m) => (
            <ClosureCalendar key={m.ym} ym={m.ym} days={m.days} todayISO={todayISO} saving={saving} onDay={onDay} />
          ))}
        </div>
      </Panel>
    </div>
  );
}
