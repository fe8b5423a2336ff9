// The rebuild dialog's footer: the end before and after against the planned end, and the run.
import { primaryButtonClass, secondaryButtonClass } from '../frame/FormField';

export interface RebuildFooterProps {
  endBefore: string | null;
  endAfter: string | null;
  plannedEnd: string | null;
  /** Days past the planned end (negative: slack), or null without a planned end. */
  overrun: number | null;
  patchCount: number;
  /** Why the run cannot write (a row's date out of range), or null. */
  problem: string | null;
  onShowProposal: () => void;
  onCancel: () => void;
  onRun: () => void;
}

export function RebuildFooter(props: RebuildFooterProps) {
  const { overrun, patchCount } = props;
  return (
    <div className="flex w-full flex-col gap-2">
      <div className="flex flex-wrap items-center gap-3 text-sm">
        <span>
          竣工（最終作業）: <b>{props.endBefore ?? '—'}</b> → <b className="text-[var(--heading)]">{props.endAfter ?? '—'}</b>
        </span>
        <span>
          竣工予定日: <b>{props.plannedEnd ?? '未設定'}</b>
        </span>
        {overrun === null ? (
          <span className="text-slate-500">工期判定なし（竣工予定日が未設定）</span>
        ) : overrun > 0 ? (
          <>
            <span className="text-red-600">⚠ この工期では収まりません（{overrun} 日超過）</span>
            <button
              type="button"
              className={secondaryButtonClass}
              title="本文末尾の「班数を増やして収める提案」へ移動します"
              onClick={props.onShowProposal}
            >
              💡 班数の提案へ
            </button>
          </>
        ) : (
          <span className="text-green-700">✓ 工期内に収まります（余裕 {-overrun} 日）</span>
        )}
      </div>
      {props.problem !== null && (
        <p role="alert" className="text-sm text-red-600">
          {props.problem}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <button type="button" className={secondaryButtonClass} onClick={props.onCancel}>
          キャンセル
        </button>
        <button
          type="button"
          className={primaryButtonClass}
          disabled={patchCount === 0 || props.problem !== null}
          title={patchCount === 0 ? '変更がありません（数量・歩掛を入力してください）' : (props.problem ?? undefined)}
          onClick={props.onRun}
        >
          再作成を実行（{patchCount} 件）…
        </button>
      </div>
    </div>
  );
}
