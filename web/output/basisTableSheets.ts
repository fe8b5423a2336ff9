// The table sheets of the schedule-basis workbook: per-task basis, monthly closures, site-day
// records, manpower loading, baseline comparison and the progress envelope. Each sheet writes a
// note in place of its table when the report lacks the analysis.

import type { Workbook } from 'exceljs';
import { baselineStatusLabels } from '../data/baselineSnapshot';
import { normalizeIsoDate } from '../rules';
import type { BasisRow, ClosureJudge, ClosureMonth, ScheduleBasisReport } from '../schedule/analysisTypes';
import { closureJudgeLabels, closuresPer4Weeks, formatClosureRate, siteDayKindLabels } from '../schedule/closure';
import { countDaysBelowLate, isEnvelopeUninformative } from '../schedule/progressEnvelope';
import { formatOneDecimal } from '../schedule/rateArithmetic';
import {
  BASIS_COLORS,
  REMOVED_TASK_COLOR,
  emphasize,
  endShiftText,
  font,
  isoPlusDays,
  judgeColor,
  layOutSheet,
  monthLabel,
  slashDate,
  weekdayLabel,
  writeDataRow,
  writeHeaderRow,
  writeNote,
  writeSheetTitle,
  type DataValue,
} from './basisSheetKit';

const IDEOGRAPHIC_SPACE = '\u3000';

/** A figure rounded to one decimal as a number, the way the basis screen shows it. */
function oneDecimal(n: number): number {
  return Number(formatOneDecimal(n));
}

// ---- 作業ごとの根拠 ----

const TASK_CAPTIONS = [
  '工種', '作業', '種別', '開始', '終了', '稼働日数', '数量', '単位', '歩掛（1班1日）', '歩掛の出典・条件',
  '1班の日数', '要る班数', '延べ人工', '1日の人数', '余裕', 'クリティカル', '備考',
];

export function basisRemarks(row: Pick<BasisRow, 'leadDays' | 'notes'>): string {
  const parts = row.leadDays > 0 ? [`許可待ち ${row.leadDays} 日`, ...row.notes] : row.notes;
  return parts.join('／');
}

function taskValues(row: BasisRow): DataValue[] {
  const perDay =
    row.perDay === null ? null : row.manpowerSource === 'manual' ? `${formatOneDecimal(row.perDay)}（入力）` : oneDecimal(row.perDay);
  return [
    row.sectionName,
    row.name,
    row.kindLabel,
    slashDate(row.start),
    slashDate(row.end),
    row.workdays,
    row.quantity,
    row.quantityUnit,
    row.rateText,
    row.rateSource,
    row.crewDays,
    row.crews,
    row.manDays === null ? null : oneDecimal(row.manDays),
    perDay,
    row.float,
    row.critical ? '⚡' : '',
    basisRemarks(row),
  ];
}

export function buildTaskBasisSheet(workbook: Workbook, report: ScheduleBasisReport): void {
  const sheet = workbook.addWorksheet('作業ごとの根拠');
  layOutSheet(sheet, {
    orientation: 'landscape',
    widths: [16, 28, 7, 11, 11, 8, 9, 7, 30, 22, 8, 8, 9, 9, 7, 9, 40],
    frozen: { columns: 2, rows: 3 },
    fitToWidth: 1,
    printTitlesRow: '3:3',
  });
  const last = TASK_CAPTIONS.length;
  writeSheetTitle(sheet, 1, '作業ごとの根拠（数量 ÷ 歩掛 → 日数）', last);
  writeNote(
    sheet,
    2,
    '1班の日数＝数量÷（1班1日あたりの数量）の切り上げ。要る班数＝1班の日数÷計画の稼働日数の切り上げ。余裕＝竣工に響かずに遅らせられる稼働日数（FS の矢印から計算）。',
    last,
  );
  writeHeaderRow(sheet, 3, TASK_CAPTIONS);
  const rows = report.basis.rows;
  if (rows.length === 0) {
    writeNote(sheet, 4, '対象の作業がありません。', last);
    return;
  }
  rows.forEach((row, i) => {
    const cells = writeDataRow(sheet, 4 + i, taskValues(row));
    if (row.critical) emphasize(cells[1], BASIS_COLORS.red);
    if (row.crews !== null && row.crews > 1) emphasize(cells[11], BASIS_COLORS.amber);
  });
}

// ---- 週休2日（月別） ----

const CLOSURE_CAPTIONS = [
  '月', '対象日数', '予定の閉所', '閉所（記録を反映）', '閉所率', '4週あたり', '判定', '予定だけの判定',
  '雨・雪', 'その他の閉所', '休みの日に作業', '対象外', '区分',
];

const MONTH_STATUS_LABELS: Record<ClosureMonth['status'], string> = {
  past: '実績',
  current: '今月（今日まで実績）',
  future: '予定',
};

function per4Weeks(closed: number, target: number): string {
  const n = closuresPer4Weeks(closed, target);
  return n === null ? '—' : `4週${n}休`;
}

export function buildClosureMonthsSheet(workbook: Workbook, report: ScheduleBasisReport): void {
  const sheet = workbook.addWorksheet('週休2日（月別）');
  layOutSheet(sheet, { orientation: 'landscape', widths: [12, 9, 10, 12, 9, 10, 22, 22, 8, 10, 12, 8, 14] });
  const last = CLOSURE_CAPTIONS.length;
  writeSheetTitle(sheet, 1, '週休2日（現場閉所）月別', last);
  writeNote(
    sheet,
    2,
    '国土交通省 関東地方整備局「令和７年度 週休２日制適用工事の概要」の定義で集計。閉所率 28.5%（4週8休）以上で達成。暦の土日を全部閉所しても 28.5% に届かない月は、その月の土日の日数以上の閉所で達成とみなす。率は小数第1位で切り捨て。今日までは記録を反映した実績、明日からは予定。',
    last,
  );
  const stats = report.closure;
  if (!stats) {
    writeNote(sheet, 4, '対象期間が決まりません（竣工予定日か作業の日付を入れてください）。', last, BASIS_COLORS.amber);
    return;
  }
  writeNote(sheet, 3, `対象期間 ${slashDate(stats.period.startISO)} 〜 ${slashDate(stats.period.endISO)}`, last);
  writeHeaderRow(sheet, 4, CLOSURE_CAPTIONS);

  const styleJudge = (cell: Parameters<typeof emphasize>[0], judge: ClosureJudge) => {
    if (judge !== 'none') emphasize(cell, judge === 'ng' ? BASIS_COLORS.red : BASIS_COLORS.green);
  };
  let row = 5;
  for (const m of stats.months) {
    const cells = writeDataRow(sheet, row++, [
      monthLabel(m.ym),
      m.targetDays,
      m.planClosed,
      m.closed,
      formatClosureRate(m.closed, m.targetDays),
      per4Weeks(m.closed, m.targetDays),
      closureJudgeLabels[m.judge],
      closureJudgeLabels[m.planJudge],
      m.rainDays,
      m.otherClosedDays,
      m.workedDays,
      m.excludedDays,
      MONTH_STATUS_LABELS[m.status],
    ]);
    styleJudge(cells[6], m.judge);
    styleJudge(cells[7], m.planJudge);
  }
  const t = stats.total;
  const totalCells = writeDataRow(
    sheet,
    row++,
    [
      '通期',
      t.targetDays,
      t.planClosed,
      t.closed,
      formatClosureRate(t.closed, t.targetDays),
      per4Weeks(t.closed, t.targetDays),
      closureJudgeLabels[t.judge],
      closureJudgeLabels[t.planJudge],
      '', '', '', '', '',
    ],
    { bold: true, fill: BASIS_COLORS.slate100 },
  );
  emphasize(totalCells[6], judgeColor(t.judge !== 'ng' && t.judge !== 'none'));

  row++;
  const monthly = stats.monthly;
  writeNote(
    sheet,
    row++,
    `月単位の週休2日: ${monthly.ok ? '達成' : `未達（${monthly.ngMonths.map(monthLabel).join('・')}）`}`,
    last,
    judgeColor(monthly.ok),
  );
  const weekends = stats.weekends;
  writeNote(
    sheet,
    row,
    `完全週休2日（土日）: ${
      weekends.ok
        ? '達成'
        : `閉所していない土日 ${weekends.uncoveredDates.length} 日（${weekends.uncoveredDates.map(slashDate).join('・')}）`
    }`,
    last,
    judgeColor(weekends.ok),
  );
}

// ---- 閉所の記録 ----

export function buildClosureRecordsSheet(workbook: Workbook, report: ScheduleBasisReport): void {
  const sheet = workbook.addWorksheet('閉所の記録');
  layOutSheet(sheet, { orientation: 'portrait', widths: [13, 6, 18, 50] });
  writeSheetTitle(sheet, 1, '閉所の記録（予定と違った日）', 4);
  writeNote(
    sheet,
    2,
    '稼働設定の休み（予定の閉所）と違った日だけを記録しています。天気は自動では取り込みません（雨・雪の閉所は人が記録）。',
    4,
  );
  writeHeaderRow(sheet, 3, ['日付', '曜日', '記録', 'メモ']);
  if (report.siteDayRecords.length === 0) {
    writeNote(sheet, 4, '記録はありません（予定どおり）。', 4);
    return;
  }
  report.siteDayRecords.forEach((record, i) => {
    writeDataRow(sheet, 4 + i, [
      slashDate(record.date),
      weekdayLabel(record.date),
      siteDayKindLabels[record.kind] ?? record.kind,
      record.note ?? '',
    ]);
  });
}

// ---- 人員の山積み ----

const NO_SECTION_NAME = '（工種なし）';

export function buildManpowerSheet(workbook: Workbook, report: ScheduleBasisReport): void {
  const sheet = workbook.addWorksheet('人員の山積み');
  const m = report.manpower;
  const sectionIds = [...m.bySection.keys()];
  const sectionNames = sectionIds.map((id) => report.sectionNameById.get(id) ?? NO_SECTION_NAME);
  const last = 3 + sectionIds.length;
  layOutSheet(sheet, { orientation: 'landscape', widths: [13, 10, 10, ...sectionIds.map(() => 12)] });
  writeSheetTitle(sheet, 1, '人員の山積み', last);
  writeNote(
    sheet,
    2,
    '「1日の人数」が入っている作業はその人数、無ければ 数量÷歩掛 の延べ人工を作業の稼働日に均等に割り振って積み上げています。検査・申請・養生は「1日の人数」を入れたときだけ数えます。',
    last,
  );

  writeHeaderRow(sheet, 4, ['月', '延べ人工（人日）', '最大人数']);
  let row = 5;
  const withDecimal = (cells: ReturnType<typeof writeDataRow>, from: number) => {
    for (const cell of cells.slice(from)) if (typeof cell.value === 'number') cell.numFmt = '0.0';
  };
  for (const month of report.manpowerMonthly) {
    withDecimal(writeDataRow(sheet, row++, [monthLabel(month.ym), oneDecimal(month.manDays), oneDecimal(month.peak)]), 1);
  }
  withDecimal(
    writeDataRow(sheet, row++, ['合計', oneDecimal(m.totalManDays), oneDecimal(m.peak.value)], {
      bold: true,
      fill: BASIS_COLORS.slate100,
    }),
    1,
  );

  row++;
  if (m.unknown.length > 0) {
    writeNote(
      sheet,
      row,
      `人数が出せない作業 ${m.unknown.length} 件（山積みに入っていません）: ${m.unknown.map((t) => t.name).join('・')}`,
      last,
      BASIS_COLORS.amber,
    );
    row += 2;
  }

  if (!m.startISO) return;
  writeHeaderRow(sheet, row++, ['日付', '曜日', '合計', ...sectionNames]);
  const bySection = sectionIds.map((id) => m.bySection.get(id) ?? []);
  for (let d = 0; d < m.dayCount; d++) {
    const iso = isoPlusDays(m.startISO, d);
    const figures = [m.total[d] ?? 0, ...bySection.map((values) => values[d] ?? 0)].map((v) =>
      v === 0 ? '' : oneDecimal(v),
    );
    withDecimal(writeDataRow(sheet, row++, [slashDate(iso), weekdayLabel(iso), ...figures]), 2);
  }
}

// ---- 基準工程との比較 ----

export function buildBaselineSheet(workbook: Workbook, report: ScheduleBasisReport): void {
  const sheet = workbook.addWorksheet('基準工程との比較');
  layOutSheet(sheet, {
    orientation: 'landscape',
    widths: [16, 30, 9, 12, 12, 12, 12, 10, 10],
    frozen: { columns: 0, rows: 4 },
  });
  const last = 9;
  writeSheetTitle(sheet, 1, '基準工程（当初工程）との比較', last);
  const baseline = report.baseline;
  if (!baseline) {
    writeNote(
      sheet,
      3,
      '基準工程が保存されていません。「📐 工期の根拠」→「基準工程」で今の工程を残すと、後で比べられます。',
      last,
      BASIS_COLORS.amber,
    );
    return;
  }
  const { record, comparison: c } = baseline;
  const saved = `${slashDate(normalizeIsoDate(record.created_at))} 保存${record.note ? `・${record.note}` : ''}`;
  writeNote(
    sheet,
    2,
    `基準「${record.name}」（${saved}）${IDEOGRAPHIC_SPACE}最終日 ${slashDate(c.baseEnd)} → ${slashDate(c.curEnd)}（${endShiftText(c.endShift)}）` +
      `${IDEOGRAPHIC_SPACE}竣工予定日 ${slashDate(c.baseContractEnd)} → ${slashDate(c.curContractEnd)}`,
    last,
  );
  writeNote(
    sheet,
    3,
    `変わらず ${c.counts.same}・変更 ${c.counts.moved}・追加 ${c.counts.added}・削除 ${c.counts.removed}。ずれは暦日（＋＝後ろへ）。`,
    last,
  );
  writeHeaderRow(sheet, 4, ['工種', '作業', '状態', '基準の開始', '基準の終了', '今の開始', '今の終了', '開始のずれ', '終了のずれ']);
  c.rows.forEach((r, i) => {
    const cells = writeDataRow(sheet, 5 + i, [
      r.sectionName,
      r.name,
      baselineStatusLabels[r.status],
      slashDate(r.baseStart),
      slashDate(r.baseEnd),
      slashDate(r.curStart),
      slashDate(r.curEnd),
      r.startShift,
      r.endShift,
    ]);
    if (r.status === 'removed') cells[1].font = font({ strike: true, color: { argb: REMOVED_TASK_COLOR } });
    if (r.endShift !== null && r.endShift > 0) emphasize(cells[8], BASIS_COLORS.red);
  });
}

// ---- 出来高の帯 ----

export function buildBananaSheet(workbook: Workbook, report: ScheduleBasisReport, todayISO: string): void {
  const sheet = workbook.addWorksheet('出来高の帯');
  layOutSheet(sheet, { orientation: 'portrait', widths: [13, 11, 11, 11, 11], frozen: { columns: 0, rows: 4 } });
  const last = 5;
  writeSheetTitle(sheet, 1, '出来高の帯（バナナ曲線）', last);
  writeNote(
    sheet,
    2,
    '最早＝矢印と着工日だけを守り全作業をできるだけ早く始めた累計、最遅＝竣工に間に合うぎりぎりまで遅らせた累計（CPM による）。計画の累計は帯の中に入る。実施が最遅より下に出たら、竣工に響く遅れ。実施は今日まで。',
    last,
  );
  const banana = report.banana;
  if (!banana.ok) {
    const text = banana.reason === 'cycle' ? '矢印が輪になっているため計算できません。' : '日付のある作業がありません。';
    writeNote(sheet, 4, text, last, BASIS_COLORS.amber);
    return;
  }
  const r = banana.result;
  const uninformative = isEnvelopeUninformative(r);
  const below = countDaysBelowLate(r, todayISO);
  let note =
    `最遅の基準 ${slashDate(r.deadlineISO)}（${r.deadlineSource === 'contract' ? '竣工予定日' : '計画の最終日'}）` +
    `・FS の矢印 ${r.fsEdgeCount} 本・先行の無い作業 ${r.noPredecessorCount}/${r.datedCount} 件` +
    (uninformative ? '（矢印が少なく帯が広がり切っています）' : '');
  if (below > 0) note += `${IDEOGRAPHIC_SPACE}実施が最遅を下回った日 ${below} 日（竣工に響く遅れ）`;
  if (below > 0) writeNote(sheet, 3, note, last, BASIS_COLORS.red, true);
  else if (uninformative) writeNote(sheet, 3, note, last, BASIS_COLORS.amber);
  else writeNote(sheet, 3, note, last);

  writeHeaderRow(sheet, 4, ['日付', '最早', '計画', '最遅', '実施']);
  for (let d = 0; d < r.dayCount; d++) {
    const iso = isoPlusDays(r.startDate, d);
    const actual = iso <= todayISO ? r.actual[d] : null;
    const cells = writeDataRow(sheet, 5 + d, [slashDate(iso), r.early[d], r.planned[d], r.late[d], actual]);
    for (const cell of cells.slice(1)) cell.numFmt = '0.0%';
    if (actual !== null && actual < r.late[d] - 1e-9) emphasize(cells[4], BASIS_COLORS.red);
  }
}
