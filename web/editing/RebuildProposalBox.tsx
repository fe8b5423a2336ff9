// The rebuild dialog's proposal: more crews on the tasks that set the end, until the schedule
// fits its planned end or the limits are reached.
import { forwardRef } from 'react';
import type { CrewProposal } from '../schedule/analysisTypes';
import { inputClass, primaryButtonClass, secondaryButtonClass } from '../frame/FormField';

export interface RebuildProposalBoxProps {
  limitText: string;
  onLimitText: (text: string) => void;
  /** Tasks with a quantity and a rate to add crews to. */
  canPropose: boolean;
  onPropose: () => void;
  proposal: CrewProposal | null;
  taskName: (id: string) => string;
  onUntick: (id: string) => void;
  onApply: () => void;
}

export const RebuildProposalBox = forwardRef<HTMLDivElement, RebuildProposalBoxProps>(function RebuildProposalBox(props, ref) {
  return (
    <div ref={ref} className="mt-3 rounded border border-slate-300 p-3 text-sm">
      <div className="mb-2 font-bold">💡 班数を増やして収める提案</div>
      <label className="flex items-center gap-2">
        追加できる人数の上限
        <input
          type="number"
          min={1}
          placeholder="制限なし"
          className={`${inputClass} w-24`}
          value={props.limitText}
          onChange={(e) => props.onLimitText(e.target.value)}
        />
        人
      </label>
      <button
        type="button"
        className={`${secondaryButtonClass} mt-2`}
        disabled={!props.canPropose}
        title={
          props.canPropose
            ? '竣工を決めている作業列から、増員で最も縮む作業へ順に班を足していきます'
            : '数量×歩掛の入った行が無いため計算できません'
        }
        onClick={props.onPropose}
      >
        🔍 提案を計算
      </button>
      {props.proposal && (
        <ProposalView proposal={props.proposal} taskName={props.taskName} onUntick={props.onUntick} onApply={props.onApply} />
      )}
    </div>
  );
});

function ProposalView(props: {
  proposal: CrewProposal;
  taskName: (id: string) => string;
  onUntick: (id: string) => void;
  onApply: () => void;
}) {
  const { proposal, taskName, onUntick, onApply } = props;
  if (proposal.items.length === 0) {
    return (
      <p className="mt-2">
        増員では縮められません（増員可能な作業が竣工を決める列に無い／人数・班数の上限）。
        数量・歩掛の見直しか、ガントの「⇄ 並行先を選ぶ」で並行化をご検討ください。
      </p>
    );
  }
  return (
    <div className="mt-2">
      {proposal.items.map((item) => (
        <label key={item.taskId} className="flex items-center gap-2">
          <input type="checkbox" checked onChange={() => onUntick(item.taskId)} />
          <span>
            {taskName(item.taskId)}：{item.fromCrew}班 → <b>{item.toCrew}班</b>（{item.fromDays}日 →{' '}
            <b>{item.toDays}日</b>
            {item.addedWorkers === null ? '・+人数不明' : `・+${item.addedWorkers}人`}）
          </span>
        </label>
      ))}
      {proposal.fits ? (
        <p className="text-green-700">✓ この班数なら収まります（竣工 {proposal.projectEndISO}）</p>
      ) : (
        <p className="text-red-600">
          ⚠ それでも {proposal.overrunAfter} 日超過（竣工 {proposal.projectEndISO}）
        </p>
      )}
      <p>
        追加人員 計{proposal.totalAddedWorkers}人{proposal.unknownWorkerCounts ? '＋人数不明あり' : ''}
      </p>
      <button
        type="button"
        className={`${primaryButtonClass} mt-1`}
        title="この班数を上の表へ反映します（実行はこの後の「再作成を実行」から。実行前に保存ゲートがあります）"
        onClick={onApply}
      >
        ⬆ この班数を反映して再計算
      </button>
    </div>
  );
}
