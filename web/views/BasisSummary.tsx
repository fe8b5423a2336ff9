// The summary tab of the schedule-basis screen: one panel per aspect with a link to its tab.

import { formatClosureRate, closureJudgeLabels } from '../schedule/closure';
import { isEnvelopeUninformative } from '../schedule/progressEnvelope';
import { formatOneDecimal } from '../schedule/rateArithmetic';
import type { ScheduleBasisReport } from '../schedule/analysisTypes';
import { formatYearMonth, judgeClass, periodEndSourceLabel, savedDateOf } from './basisFormat';
import { Callout, InfoRow, MoreLink, Panel, ShiftText } from './BasisParts';
import type { BasisTab } from './basisTabs';

export interface BasisSummaryProps {
  report: ScheduleBasisReport;
  baselineCount: number;
  onTab: (tab: BasisTab) => void;
}

export function BasisSummary({ report, baselineCount, onTab }: BasisSummaryProps) {
  return (
    <div className="grid grid-cols-1 gap-3 lg:grid-cols-2">
      <PlanPanel report={report} />
      <BasisPanel report={report} onMore={() => onTab('basis')} />
      <ClosurePanel report={report} onMore={() => onTab('closure')} />
      <ManpowerPanel report={report} onMore={() => onTab('manpower')} />
      <BaselinePanel report={report} baselineCount={baselineCount} onMore={() => onTab('baseline')} />
      <EnvelopePanel report={report} />
    </div>
  );
}

function PlanPanel({ report }: { report: ScheduleBasisReport }) {
  const { plan } = report;
  return (
    <Panel title="工期">
      <InfoRow label="着工日">{plan.startISO}</InfoRow>
      <InfoRow label="竣工予定日（契約）">
        {plan.contractEndISO ? `${plan.contractEndISO}（暦日 ${plan.contractCalendarDays ?? '—'} 日）` : '未設定'}
      </InfoRow>
      <InfoRow label="計画の最終日">
        {plan.lastEndISO ? `${plan.lastEndISO}（稼働 ${plan.planWorkdays ?? '—'} 日）` : '—'}
      </InfoRow>
      {plan.overrunDays != null && plan.overrunDays > 0 && (
        <Callout kind="bad">{`計画の最終日が竣工予定日を ${plan.overrunDays} 日（暦日）超えています。`}</Callout>
      )}
      {!plan.contractEndISO && (
        <Callout kind="info">⚙ 設定で竣工予定日を入れると、工期との差・バナナ曲線の最遅が竣工予定日基準になります。</Callout>
      )}
    </Panel>
  );
}

function BasisPanel({ report, onMore }: { report: ScheduleBasisReport; onMore: () => void }) {
  const { basis, cp } = report;
  return (
    <Panel title="作業ごとの根拠" right={<MoreLink onClick={onMore} />}>
      <InfoRow label="歩掛の根拠がある作業">{`${basis.withRate} 件`}</InfoRow>
      <InfoRow label="計画で置いた日数だけの作業">{`${basis.placedWork} 件`}</InfoRow>
      <InfoRow label="クリティカルな作業">
        {cp.hasCycle ? '計算できません（矢印が輪になっています）' : `${basis.critical} 件`}
      </InfoRow>
      <InfoRow label="FS の矢印">{`${basis.fsEdgeCount} 本`}</InfoRow>
      {basis.fsEdgeCount === 0 && basis.rows.length > 1 && (
        <Callout kind="warn">
          作業どうしの矢印（先行作業）がまだありません。クリティカル・余裕は「竣工日に終わる作業」しか示せません。ガントの「➝ 矢印を引く」か、作業の編集の「先行作業」で繋いでください。
        </Callout>
      )}
      {basis.placedWork > 0 && (
        <Callout kind="info">
          歩掛の無い作業は「なぜその日数か」を示せません。作業の編集で数量と歩掛を選ぶと根拠になります。
        </Callout>
      )}
    </Panel>
  );
}

function ClosurePanel({ report, onMore }: { report: ScheduleBasisReport; onMore: () => void }) {
  const stats = report.closure;
  return (
    <Panel title="週休2日（現場閉所）" right={<MoreLink onClick={onMore} />}>
      {stats ? (
        <>
          <InfoRow label="対象期間">
            {`${stats.period.startISO} 〜 ${stats.period.endISO}（${periodEndSourceLabel(stats.period.endSource)}）`}
          </InfoRow>
          <InfoRow label="通期の閉所率">
            {`${formatClosureRate(stats.total.closed, stats.total.targetDays)}（${stats.total.closed}/${stats.total.targetDays} 日）`}{' '}
            <span className={judgeClass(stats.total.judge)}>{closureJudgeLabels[stats.total.judge]}</span>
          </InfoRow>
          <InfoRow label="月単位">
            {stats.monthly.ngMonths.length === 0 ? (
              <span className="text-green-700">全ての月で達成</span>
            ) : (
              <span className="text-red-600">
                {`未達の月 ${stats.monthly.ngMonths.length}（${stats.monthly.ngMonths.map(formatYearMonth).join('・')}）`}
              </span>
            )}
          </InfoRow>
          <InfoRow label="完全週休2日（土日）">
            {stats.weekends.uncoveredDates.length === 0 ? (
              <span className="text-green-700">全ての土日が閉所</span>
            ) : (
              <span className="text-red-600">{`閉所していない土日 ${stats.weekends.uncoveredDates.length} 日`}</span>
            )}
          </InfoRow>
          <p className="text-xs text-gray-500">
            今日までは記録を反映した実績、明日からは予定（稼働設定）と記録で数えています。
          </p>
        </>
      ) : (
        <p>対象期間が決まりません（竣工予定日か、作業の日付を入れてください）。</p>
      )}
    </Panel>
  );
}

function ManpowerPanel({ report, onMore }: { report: ScheduleBasisReport; onMore: () => void }) {
  const m = report.manpower;
  return (
    <Panel title="人員の山積み" right={<MoreLink onClick={onMore} />}>
      <InfoRow label="最大">{m.peak.iso ? `${formatOneDecimal(m.peak.value)} 人（${m.peak.iso}）` : '—'}</InfoRow>
      <InfoRow label="延べ人工">{`${formatOneDecimal(m.totalManDays)} 人日`}</InfoRow>
      <InfoRow label="人が入る日の平均">{`${formatOneDecimal(m.averageOnWorkingDays)} 人`}</InfoRow>
      {m.unknown.length > 0 && (
        <Callout kind="warn">{`人数が出せない作業が ${m.unknown.length} 件あり、山積みに入っていません（実際より少なく見えます）。`}</Callout>
      )}
    </Panel>
  );
}

function BaselinePanel(props: { report: ScheduleBasisReport; baselineCount: number; onMore: () => void }) {
  const b = props.report.baseline;
  return (
    <Panel title="基準工程（当初工程）との比較" right={<MoreLink onClick={props.onMore} />}>
      {b ? (
        <>
          <InfoRow label="比べている基準">{`${b.record.name}（${savedDateOf(b.record)} 保存）`}</InfoRow>
          <InfoRow label="最終日のずれ">
            <ShiftText n={b.comparison.endShift} />
          </InfoRow>
          <InfoRow label="作業">
            {`変更 ${b.comparison.counts.moved}・追加 ${b.comparison.counts.added}・削除 ${b.comparison.counts.removed}（遅れた作業 ${b.comparison.counts.delayed}）`}
          </InfoRow>
        </>
      ) : (
        <p>
          {props.baselineCount === 0
            ? 'まだ保存していません。「基準工程」で今の工程を当初工程として残せます。'
            : '基準工程の写しが読めませんでした。'}
        </p>
      )}
    </Panel>
  );
}

function EnvelopePanel({ report }: { report: ScheduleBasisReport }) {
  const banana = report.banana;
  return (
    <Panel title="出来高の帯（バナナ曲線）">
      {banana.ok ? (
        <>
          <InfoRow label="最遅の基準">
            {`${banana.result.deadlineISO}（${banana.result.deadlineSource === 'contract' ? '竣工予定日' : '計画の最終日'}）`}
          </InfoRow>
          <InfoRow label="先行の無い作業">{`${banana.result.noPredecessorCount} / ${banana.result.datedCount} 件`}</InfoRow>
          {isEnvelopeUninformative(banana.result) && (
            <Callout kind="warn">
              矢印が少ないため、帯が工期いっぱいに広がっています（多くの作業が「着工日に始めても竣工日に始めてもよい」扱い）。
            </Callout>
          )}
          <p className="text-xs text-gray-500">S字曲線タブの「🍌 出来高の帯」で見られます。</p>
        </>
      ) : (
        <p>{banana.reason === 'cycle' ? '矢印が輪になっているため計算できません。' : '日付のある作業がありません。'}</p>
      )}
    </Panel>
  );
}
