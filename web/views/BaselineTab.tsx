// The baseline tab: keep copies of the current plan, rename and delete them, choose the one
// compared and the one drawn over the chart, and read the task-by-task comparison.

import { errorMessage } from '../host/errorMessage';
import { useState, type KeyboardEvent } from 'react';
import { baselineStatusLabels, buildBaselineSnapshot } from '../data/baselineSnapshot';
import type { Baseline, Project, Section, Task } from '../data/types';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { isImeComposing } from '../frame/ime';
import type { ScheduleBasisReport } from '../schedule/analysisTypes';
import { useProjectStore } from '../schedule/projectStore';
import { formatDayShift, formatSlashDate, savedDateOf } from './basisFormat';
import { Callout, Panel, ShiftText } from './BasisParts';
import { baselineDraft, defaultBaselineName, renameDraft, visibleComparisonRows } from './baselineRows';

export interface BaselineTabProps {
  report: ScheduleBasisReport;
  project: Project;
  sections: readonly Section[];
  tasks: readonly Task[];
  compareId: string | null;
  onCompare: (id: string) => void;
  overlayBaselineId: string | null;
  onOverlayBaselineChange: (id: string | null) => void;
}


interface Renaming {
  id: string;
  name: string;
  note: string;
}

export function BaselineTab(props: BaselineTabProps) {
  const { report, compareId, onCompare, overlayBaselineId, onOverlayBaselineChange } = props;
  const baselines = useProjectStore((s) => s.baselines);
  const saveBaseline = useProjectStore((s) => s.saveBaseline);
  const renameBaseline = useProjectStore((s) => s.renameBaseline);
  const removeBaseline = useProjectStore((s) => s.removeBaseline);
  const [name, setName] = useState('');
  const [note, setNote] = useState('');
  const [saving, setSaving] = useState(false);
  const [changedOnly, setChangedOnly] = useState(true);
  const [renaming, setRenaming] = useState<Renaming | null>(null);
  const defaultName = defaultBaselineName(baselines.length);

  const keep = async () => {
    if (saving) return;
    setSaving(true);
    try {
      const snapshot = buildBaselineSnapshot(props.project, props.sections, props.tasks, report.sectionName);
      if (snapshot.tasks.length === 0) {
        void notify('写す作業がありません（工事外を除く作業が 0 件）。', { kind: 'warning' });
        return;
      }
      const draft = baselineDraft(name, note, baselines.length);
      const row = await saveBaseline({ ...draft, snapshot: JSON.stringify(snapshot) });
      setName('');
      setNote('');
      onCompare(row.id);
    } catch (e) {
      void notify(`保存できませんでした: ${errorMessage(e)}`, { kind: 'error' });
    } finally {
      setSaving(false);
    }
  };

  const storeRename = async () => {
    if (!renaming) return;
    const draft = renameDraft(renaming.name, renaming.note);
    if (!draft) return;
    try {
      await renameBaseline(renaming.id, draft.name, draft.note);
      setRenaming(null);
    } catch (e) {
      void notify(`名前を変えられませんでした: ${errorMessage(e)}`, { kind: 'error' });
    }
  };

  const onRenameKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isImeComposing(e)) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      void storeRename();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      setRenaming(null);
    }
  };

  const remove = async (b: Baseline) => {
    const yes = await confirmDialog(
      `基準工程「${b.name}」を削除しますか？\n（工程そのものは変わりません。この写しだけが消えます）`,
      { title: '基準工程の削除' },
    );
    if (!yes) return;
    try {
      await removeBaseline(b.id);
      if (overlayBaselineId === b.id) onOverlayBaselineChange(null);
    } catch (e) {
      void notify(`削除できませんでした: ${errorMessage(e)}`, { kind: 'error' });
    }
  };

  const comparison = report.baseline;
  const rows = comparison ? visibleComparisonRows(comparison.comparison.rows, changedOnly) : [];

  return (
    <div className="space-y-3">
      <Panel title="今の工程を基準工程として残す">
        <p className="text-xs text-gray-600 dark:text-slate-400">
          今の作業の日付を丸ごと写して残します。後で工程を変えても写しは変わりません（作業を消しても「削除した作業」として比べられます）。 契約時・変更契約時に残しておくと、工期が延びた理由を当初工程と並べて示せます。
        </p>
        <div className="flex flex-wrap items-center gap-2">
          <input
            className="rounded border border-gray-300 px-2 py-1"
            aria-label="新しい基準工程の名前"
            value={name}
            placeholder={defaultName}
            onChange={(e) => setName(e.target.value)}
          />
          <input
            className="rounded border border-gray-300 px-2 py-1"
            aria-label="新しい基準工程のメモ"
            value={note}
            placeholder="メモ（任意・例: 第1回変更契約）"
            onChange={(e) => setNote(e.target.value)}
          />
          <button
            type="button"
            className="rounded px-3 py-1 text-sm text-white disabled:opacity-50"
            style={{ background: 'var(--navy)' }}
            disabled={saving}
            onClick={() => void keep()}
          >
            📌 残す
          </button>
        </div>
      </Panel>
      <Panel title="保存した基準工程">
        {baselines.length === 0 ? (
          <p>まだありません。</p>
        ) : (
          <table className="min-w-full text-xs">
            <thead>
              <tr className="bg-gray-50 text-left dark:bg-slate-900">
                {['比べる', '名前', 'メモ', '保存日', 'ガントに重ねる', ''].map((c, i) => (
                  <th key={i} className="px-2 py-1 font-medium">
                    {c}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {baselines.map((b) => {
                const editing = renaming?.id === b.id ? renaming : null;
                return (
                  <tr key={b.id} className="border-t border-gray-100 dark:border-slate-700">
                    <td className="px-2 py-1">
                      <input
                        type="radio"
                        name="baseline-compare"
                        aria-label={`${b.name}と比べる`}
                        checked={compareId === b.id}
                        onChange={() => onCompare(b.id)}
                      />
                    </td>
                    <td className="px-2 py-1 font-medium">
                      {editing ? (
                        <input
                          autoFocus
                          aria-label="基準工程の名前"
                          className="rounded border border-gray-300 px-1"
                          value={editing.name}
                          onChange={(e) => setRenaming({ ...editing, name: e.target.value })}
                          onKeyDown={onRenameKey}
                        />
                      ) : (
                        b.name
                      )}
                    </td>
                    <td className="px-2 py-1">
                      {editing ? (
                        <input
                          aria-label="基準工程のメモ"
                          className="rounded border border-gray-300 px-1"
                          value={editing.note}
                          onChange={(e) => setRenaming({ ...editing, note: e.target.value })}
                          onKeyDown={onRenameKey}
                        />
                      ) : (
                        b.note
                      )}
                    </td>
                    <td className="px-2 py-1 tabular-nums">{savedDateOf(b)}</td>
                    <td className="px-2 py-1">
                      <input
                        type="checkbox"
                        aria-label={`${b.name}をガントに重ねる`}
                        title="ガントチャート・出力（詳細A3・総合A3・期間PDF・Excel）に、この基準工程の期間を細い線で重ねます"
                        checked={overlayBaselineId === b.id}
                        onChange={(e) => onOverlayBaselineChange(e.target.checked ? b.id : null)}
                      />
                    </td>
                    <td className="space-x-1 whitespace-nowrap px-2 py-1">
                      {editing ? (
                        <>
                          <button
                            type="button"
                            className="rounded border px-2"
                            disabled={!renameDraft(editing.name, editing.note)}
                            onClick={() => void storeRename()}
                          >
                            保存
                          </button>
                          <button type="button" className="rounded border px-2" onClick={() => setRenaming(null)}>
                            やめる
                          </button>
                        </>
                      ) : (
                        <>
                          <button
                            type="button"
                            className="rounded border px-2"
                            onClick={() => setRenaming({ id: b.id, name: b.name, note: b.note ?? '' })}
                          >
                            名前
                          </button>
                          <button type="button" className="rounded border border-red-300 px-2 text-red-600" onClick={() => void remove(b)}>
                            削除
                          </button>
                        </>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
        {report.brokenBaselines > 0 && (
          <Callout kind="warn">{`読めない写しが ${report.brokenBaselines} 件あります（比べる対象から外しています）。`}</Callout>
        )}
      </Panel>
      {comparison && (
        <Panel
          title={`「${comparison.record.name}」と今の工程の比較`}
          right={
            <label className="flex items-center gap-1">
              <input type="checkbox" checked={changedOnly} onChange={(e) => setChangedOnly(e.target.checked)} />
              変わった作業だけ
            </label>
          }
        >
          <div className="flex flex-wrap gap-4 tabular-nums">
            <span>
              {`最終日: ${comparison.comparison.baseEnd ?? '—'} → ${comparison.comparison.curEnd ?? '—'}（`}
              <ShiftText n={comparison.comparison.endShift} />）
            </span>
            <span>{`竣工予定日: ${comparison.comparison.baseContractEnd ?? '—'} → ${comparison.comparison.curContractEnd ?? '—'}`}</span>
            <span>
              {`変わらず ${comparison.comparison.counts.same}・変更 ${comparison.comparison.counts.moved}・追加 ${comparison.comparison.counts.added}・削除 ${comparison.comparison.counts.removed}`}
            </span>
          </div>
          <p className="text-xs text-gray-500">ずれは暦日（＋＝後ろへ）。</p>
          {rows.length === 0 ? (
            <p>変わった作業はありません。</p>
          ) : (
            <div className="overflow-x-auto">
              <table className="min-w-full text-xs tabular-nums">
                <thead>
                  <tr className="bg-gray-50 text-left dark:bg-slate-900">
                    {['工種', '作業', '状態', '基準の開始', '基準の終了', '今の開始', '今の終了', '開始のずれ', '終了のずれ'].map((c) => (
                      <th key={c} className="whitespace-nowrap px-2 py-1 font-medium">
                        {c}
                      </th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {rows.map((r) => (
                    <tr key={r.taskId} className="border-t border-gray-100 dark:border-slate-700">
                      <td className="px-2 py-1">{r.sectionName}</td>
                      <td className={`px-2 py-1 ${r.status === 'removed' ? 'text-gray-400 line-through' : ''}`}>{r.name}</td>
                      <td className="px-2 py-1">{baselineStatusLabels[r.status]}</td>
                      <td className="px-2 py-1">{formatSlashDate(r.baseStart)}</td>
                      <td className="px-2 py-1">{formatSlashDate(r.baseEnd)}</td>
                      <td className="px-2 py-1">{formatSlashDate(r.curStart)}</td>
                      <td className="px-2 py-1">{formatSlashDate(r.curEnd)}</td>
                      <td className="px-2 py-1">{formatDayShift(r.startShift)}</td>
                      <td className={`px-2 py-1 ${r.endShift != null && r.endShift > 0 ? 'font-bold text-red-600' : ''}`}>
                        {formatDayShift(r.endShift)}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </Panel>
      )}
    </div>
  );
}
