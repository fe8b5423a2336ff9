// The cautions of the schedule-basis workbook: which of its figures rest on missing premises.

import type { ScheduleBasisReport } from '../schedule/analysisTypes';
import { isEnvelopeUninformative } from '../schedule/progressEnvelope';

export function basisCautions(report: ScheduleBasisReport): string[] {
  const cautions: string[] = [];
  if (report.cp.hasCycle) {
    cautions.push('作業どうしの矢印が輪になっているため、クリティカル・余裕・出来高の帯は計算できません。');
  } else if (report.basis.fsEdgeCount === 0 && report.basis.rows.length > 1) {
    cautions.push(
      '作業どうしの矢印（先行作業）が 1 本もありません。クリティカル・余裕は「竣工日に終わる作業」しか示せず、参考になりません。',
    );
  }
  if (report.basis.placedWork > 0) {
    cautions.push(
      `歩掛の根拠が無い作業が ${report.basis.placedWork} 件あります（「計画で置いた日数」のまま。日数の根拠を示せません）。`,
    );
  }
  const unknown = report.manpower.unknown.length;
  if (unknown > 0) {
    cautions.push(`人数が出せない作業が ${unknown} 件あり、人員の山積みに入っていません（実際より少なく見えます）。`);
  }
  if (report.banana.ok && isEnvelopeUninformative(report.banana.result)) {
    cautions.push('矢印が少ないため、出来高の帯（最早〜最遅）が工期いっぱいに広がっています。');
  }
  const overrun = report.plan.overrunDays;
  if (overrun !== null && overrun > 0) {
    cautions.push(`計画の最終日が竣工予定日を ${overrun} 日（暦日）超えています。`);
  }
  if (!report.plan.contractEndISO) {
    cautions.push('竣工予定日が未設定です（工期との差・出来高の帯の最遅は計画の最終日を基準にしています）。');
  }
  if (!report.closure) {
    cautions.push('週休2日の対象期間が決まりません（竣工予定日か作業の日付が必要です）。');
  }
  if (!report.baseline) {
    cautions.push('基準工程（当初工程）が保存されていないため、当初との比較はありません。');
  }
  if (report.brokenBaselines > 0) {
    cautions.push(`読めない基準工程の写しが ${report.brokenBaselines} 件あります（比較から外しています）。`);
  }
  return cautions;
}
