// What the earned-value views say about their basis: the weight mode and the counts of costed,
// dated and undated construction tasks (note rows left out).

import { hasPlannedDates, weightMode, withoutNotes, type WeightMode } from '../rules';
import type { Task } from '../data/types';

export interface WeightBasis {
  mode: WeightMode;
  /** Construction tasks (no note rows). */
  workCount: number;
  costed: number;
  dated: number;
  undated: number;
}

export function weightBasis(tasks: readonly Task[]): WeightBasis {
  const work = withoutNotes(tasks);
  const dated = work.filter(hasPlannedDates).length;
  return {
    mode: weightMode(tasks),
    workCount: work.length,
    costed: work.filter((t) => (t.cost ?? 0) > 0).length,
    dated,
    undated: work.length - dated,
  };
}

/** The text after "按分基準:". */
export function weightBasisText(basis: WeightBasis): string {
  return basis.mode === 'cost' ? '金額（¥入力 ' + basis.costed + ' 件）' : '工期日数';
}

/** The amber note on undated tasks, or null when there is none to give. */
export function undatedNote(basis: WeightBasis): string | null {
  return basis.dated > 0 && basis.undated > 0 ? '／ 日程の無い ' + basis.undated + ' 件は数えていません' : null;
}

/** The body text of the empty state shown when no task has planned dates. */
export function undatedEmptyText(lead: string, undated: number): string {
  return (
    lead +
    'は「計画の開始日・終了日が入った作業」を対象に集計します。 名称のみで登録した作業（' +
    undated +
    ' 件）は、ガントの作業行をクリックして日程を入れると集計に含まれます。'
  );
}
