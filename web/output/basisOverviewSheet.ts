// The overview sheet of the schedule-basis workbook: the key figures per group, then the cautions.

import type { Workbook } from 'exceljs';
import type { Project } from '../data/types';
import { normalizeIsoDate } from '../rules';
import type { ScheduleBasisReport } from '../schedule/analysisTypes';
import { closureJudgeLabels, formatClosureRate } from '../schedule/closure';
import { countDaysBelowLate } from '../schedule/progressEnvelope';
import { formatOneDecimal } from '../schedule/rateArithmetic';
import { basisCautions } from './basisCautions';
import {
  BASIS_COLORS,
  emphasize,
  endShiftText,
  judgeColor,
  layOutSheet,
  monthLabel,
  slashDate,
  writeDataRow,
  writeGroupHeading,
  writeNote,
  writeSheetTitle,
} from './basisSheetKit';

export const CYCLE_TEXT = '計算できません（矢印が輪になっています）';

interface Item {
  label: string;
  value: string;
  color?: string;
}

interface Group {
  heading: string;
  items: Item[];
}

function periodGroup(report: ScheduleBasisReport): Group {
  const { plan } = report;
  const items: Item[] = [
    { label: '着工日', value: slashDate(plan.startISO) },
    {
      label: '竣工予定日（契約）',
      value: plan.contractEndISO
        ? `${slashDate(plan.contractEndISO)}（暦日 ${plan.contractCalendarDays ?? '—'} 日）`
        : '未設定',
    },
    {
      label: '計画の最終日',
      value: plan.lastEndISO ? `${slashDate(plan.lastEndISO)}（稼働 ${plan.planWorkdays ?? '—'} 日）` : '—',
    },
  ];
  if (plan.overrunDays !== null) {
    items.push(
      plan.overrunDays > 0
        ? { label: '竣工予定日を超える日数', value: `${plan.overrunDays} 日（暦日）`, color: BASIS_COLORS.red }
        : { label: '竣工予定日を超える日数', value: 'なし' },
    );
  }
  return { heading: '工期', items };
}

function basisGroup(report: ScheduleBasisReport): Group {
  const { basis } = report;
  return {
    heading: '作業ごとの根拠',
    items: [
      { label: '歩掛の根拠がある作業', value: `${basis.withRate} 件` },
      { label: '計画で置いた日数だけの作業', value: `${basis.placedWork} 件` },
      { label: 'クリティカルな作業', value: basis.hasCycle ? CYCLE_TEXT : `${basis.critical} 件` },
      { label: 'FS の矢印', value: `${basis.fsEdgeCount} 本` },
      { label: '延べ人工（作業ごとの合計）', value: `${formatOneDecimal(basis.totalManDays)} 人日` },
    ],
  };
}

function closureGroup(report: ScheduleBasisReport): Group {
  const heading = '週休2日（現場閉所）';
  const stats = report.closure;
  if (!stats) return { heading, items: [{ label: '対象期間', value: '決まりません' }] };
  const { total, monthly, weekends } = stats;
  return {
    heading,
    items: [
      { label: '対象期間', value: `${slashDate(stats.period.startISO)} 〜 ${slashDate(stats.period.endISO)}` },
      {
        label: '通期の閉所率',
        value: `${formatClosureRate(total.closed, total.targetDays)}（${total.closed}/${total.targetDays} 日）${closureJudgeLabels[total.judge]}`,
        color: judgeColor(total.judge === 'ok' || total.judge === 'ok_weekends'),
      },
      {
        label: '月単位の週休2日',
        value: monthly.ok ? '全ての月で達成' : `未達の月 ${monthly.ngMonths.map(monthLabel).join('・')}`,
        color: judgeColor(monthly.ok),
      },
      {
        label: '完全週休2日（土日）',
        value: weekends.ok ? '全ての土日が閉所' : `閉所していない土日 ${weekends.uncoveredDates.length} 日`,
        color: judgeColor(weekends.ok),
      },
    ],
  };
}

function manpowerGroup(report: ScheduleBasisReport): Group {
  const m = report.manpower;
  const unknown = m.unknown.length;
  return {
    heading: '人員の山積み',
    items: [
      { label: '最大', value: m.peak.iso ? `${formatOneDecimal(m.peak.value)} 人（${slashDate(m.peak.iso)}）` : '—' },
      { label: '延べ人工', value: `${formatOneDecimal(m.totalManDays)} 人日` },
      { label: '人が入る日の平均', value: `${formatOneDecimal(m.averageOnWorkingDays)} 人` },
      { label: '人数が出せない作業', value: `${unknown} 件`, color: unknown > 0 ? BASIS_COLORS.amber : undefined },
    ],
  };
}

function baselineGroup(report: ScheduleBasisReport): Group {
  const heading = '基準工程（当初工程）との比較';
  const baseline = report.baseline;
  if (!baseline) return { heading, items: [{ label: '比べた基準', value: '保存されていません' }] };
  const c = baseline.comparison;
  return {
    heading,
    items: [
      {
        label: '比べた基準',
        value: `${baseline.record.name}（${slashDate(normalizeIsoDate(baseline.record.created_at))} 保存）`,
      },
      { label: '最終日', value: `${slashDate(c.baseEnd)} → ${slashDate(c.curEnd)}` },
      {
        label: '最終日のずれ',
        value: endShiftText(c.endShift),
        color: c.endShift !== null && c.endShift > 0 ? BASIS_COLORS.red : undefined,
      },
      {
        label: '作業',
        value: `変わらず ${c.counts.same}・変更 ${c.counts.moved}・追加 ${c.counts.added}・削除 ${c.counts.removed}`,
      },
    ],
  };
}

function envelopeGroup(report: ScheduleBasisReport, todayISO: string): Group {
  const heading = '出来高の帯（バナナ曲線）';
  const banana = report.banana;
  if (!banana.ok) {
    return {
      heading,
      items: [{ label: '出来高の帯', value: banana.reason === 'cycle' ? CYCLE_TEXT : '日付のある作業がありません' }],
    };
  }
  const r = banana.result;
  const below = countDaysBelowLate(r, todayISO);
  return {
    heading,
    items: [
      {
        label: '最遅の基準',
        value: `${slashDate(r.deadlineISO)}（${r.deadlineSource === 'contract' ? '竣工予定日' : '計画の最終日'}）`,
      },
      { label: '先行の無い作業', value: `${r.noPredecessorCount} / ${r.datedCount} 件` },
      below > 0
        ? { label: '実施が最遅を下回った日', value: `${below} 日（竣工に響く遅れ）`, color: BASIS_COLORS.red }
        : { label: '実施が最遅を下回った日', value: 'なし' },
    ],
  };
}

export function buildOverviewSheet(
  workbook: Workbook,
  report: ScheduleBasisReport,
  options: { project: Pick<Project, 'name'>; todayISO: string },
): void {
  const sheet = workbook.addWorksheet('概要');
  layOutSheet(sheet, { orientation: 'portrait', widths: [30, 58], hideGridLines: true });
  writeSheetTitle(sheet, 1, '工期の根拠', 2);
  writeNote(
    sheet,
    2,
    `${options.project.name}\u3000作成日 ${slashDate(options.todayISO)}\u3000（Plinvoro の「📐 工期の根拠」と同じ計算）`,
    2,
  );

  const groups = [
    periodGroup(report),
    basisGroup(report),
    closureGroup(report),
    manpowerGroup(report),
    baselineGroup(report),
    envelopeGroup(report, options.todayISO),
  ];
  let row = 4;
  for (const group of groups) {
    writeGroupHeading(sheet, row++, group.heading, 2);
    for (const item of group.items) {
      const [label, value] = writeDataRow(sheet, row++, [item.label, item.value]);
      label.fill = { type: 'pattern', pattern: 'solid', fgColor: { argb: BASIS_COLORS.slate100 } };
      if (item.color) emphasize(value, item.color);
    }
    row++;
  }

  const cautions = basisCautions(report);
  if (cautions.length === 0) return;
  writeGroupHeading(sheet, row++, '注意（前提が満たされていない数字）', 2);
  for (const caution of cautions) writeNote(sheet, row++, `・${caution}`, 2, BASIS_COLORS.amber);
}
