// Lists applications whose approval arrives after their successor starts and moves one
// application earlier, to its submission deadline, as one undo step.
import { errorMessage } from '../host/errorMessage';
import { useState } from 'react';
import { Modal } from '../frame/Modal';
import { notify } from '../frame/messageBoxes';
import { workRulesOf } from '../schedule/basisReport';
import { fitApplicationBefore } from '../schedule/dependencyRules';
import { useProjectStore } from '../schedule/projectStore';
import { primaryButtonClass, secondaryButtonClass } from '../frame/FormField';
import {
  collisionNotice,
  moveApplicationPatch,
  moveButtonText,
  moveTooltip,
  overdueText,
  permitCheckRows,
  PERMIT_NONE_TEXT,
  PERMIT_SUBMITTED_TOOLTIP,
  type PermitCheckRow,
} from './permitCheckRows';

export interface PermitCheckDialogProps {
  open: boolean;
  onClose: () => void;
}

export function PermitCheckDialog({ open, onClose }: PermitCheckDialogProps) {
  const project = useProjectStore((s) => s.project);
  const tasks = useProjectStore((s) => s.tasks);
  const dependencies = useProjectStore((s) => s.dependencies);
  const holidays = useProjectStore((s) => s.holidays);
  const patchTasksBatch = useProjectStore((s) => s.patchTasksBatch);
  const [moving, setMoving] = useState<ReadonlySet<string>>(new Set());

  if (!open || !project) return null;
  const rules = workRulesOf(project, holidays);
  const rows = permitCheckRows(tasks, dependencies, rules);

  const move = async (taskId: string) => {
    const task = tasks.find((t) => t.id === taskId);
    const fit = task ? fitApplicationBefore(task, tasks, dependencies, rules) : null;
    if (!fit) return;
    setMoving((current) => new Set(current).add(taskId));
    try {
      await patchTasksBatch(moveApplicationPatch(taskId, fit));
      if (fit.collisionNote) {
        await notify(collisionNotice(fit.collisionNote), { title: '前倒し完了（要確認あり）', kind: 'warning' });
      }
    } catch (failure) {
      await notify(errorMessage(failure), { title: '前倒しに失敗しました', kind: 'error' });
    } finally {
      setMoving((current) => {
        const next = new Set(current);
        next.delete(taskId);
        return next;
      });
    }
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title="⛔ 許可前着工の確認"
      size="lg"
      busy={moving.size > 0}
      footer={
        <div className="flex w-full items-center justify-between gap-3">
          <span className="text-xs text-slate-500">
            前倒しは申請だけを動かします（後続・工期は不変）。↶戻る（Ctrl+Z）で取り消せます。
          </span>
          <button type="button" className={secondaryButtonClass} disabled={moving.size > 0} onClick={onClose}>
            閉じる
          </button>
        </div>
      }
    >
      {rows.length === 0 ? (
        <p className="text-sm font-medium text-green-700">{PERMIT_NONE_TEXT}</p>
      ) : (
        <>
          <p className="mb-3 text-sm text-slate-700 dark:text-slate-200">
            次の申請は、<b>許可が下りる前に後続の作業が始まる</b>
            日程になっています。 「📤 提出期限へ前倒し」で申請だけを前へ出し、審査期間を他の作業と並走させられます
            （工程表に空白の待ち期間を作りません）。
          </p>
          <table className="w-full border-collapse text-sm">
            <thead>
              <tr className="border-b border-slate-300 text-left">
                {['申請', '提出予定', '審査', '許可予定', '後続の着工', '提出期限', ''].map((h, i) => (
                  <th key={i} className="px-2 py-1 font-medium">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => (
                <PermitRow
                  key={row.lead.taskId}
                  row={row}
                  moving={moving.has(row.lead.taskId)}
                  onMove={() => void move(row.lead.taskId)}
                />
              ))}
            </tbody>
          </table>
          <p className="mt-3 text-xs text-slate-500">
            後続を遅らせて解消したい場合は、ガント上で後続バーを許可予定日以降へドラッグしてください
            （🔗連動モードなら後工程ごとまとめて動かせます）。
          </p>
        </>
      )}
    </Modal>
  );
}

function PermitRow({ row, moving, onMove }: { row: PermitCheckRow; moving: boolean; onMove: () => void }) {
  const { lead, action } = row;
  return (
    <tr className="border-b border-slate-200">
      <td className="px-2 py-1">{lead.name}</td>
      <td className="px-2 py-1 text-red-600">{row.plannedEnd ?? '—'}</td>
      <td className="px-2 py-1">{lead.leadDays}日</td>
      <td className="px-2 py-1">{lead.approvalISO}</td>
      <td className="px-2 py-1">{lead.successorStartISO ?? '—'}</td>
      <td className="px-2 py-1">
        <b>{lead.submitDeadlineISO ?? '—'}</b>
        {overdueText(lead.slackDays) && <span className="text-red-600">{overdueText(lead.slackDays)}</span>}
      </td>
      <td className="px-2 py-1">
        {action.kind === 'move' ? (
          <>
            <button
              type="button"
              className={primaryButtonClass}
              disabled={moving}
              title={moveTooltip(action.fit)}
              onClick={onMove}
            >
              {moving ? '移動中…' : moveButtonText(action.fit)}
            </button>
            {action.fit.collisionNote && (
              <div className="mt-1 text-xs text-amber-700">⚠ 先行と重なります（適用後に要確認）</div>
            )}
          </>
        ) : action.kind === 'submitted' ? (
          <span className="text-slate-500" title={PERMIT_SUBMITTED_TOOLTIP}>
            提出済み
          </span>
        ) : (
          <span className="text-slate-500">後続なし</span>
        )}
      </td>
    </tr>
  );
}
