// Quantity rebuild: quantities, rates and crews per task preview new lengths and the new end;
// a backup gate precedes the one batch write (one undo step).
import { errorMessage } from '../host/errorMessage';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { ProductivityRate, Task, WorkCategory } from '../data/types';
import { listWorkCategories } from '../data/masterData';
import { listProductivityRates } from '../data/productivityRates';
import { duplicateProject, exportProject } from '../data/projectFile';
import { Modal } from '../frame/Modal';
import { notify } from '../frame/messageBoxes';
import type { CrewProposal } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { proposeCrewIncrease } from '../schedule/crewProposal';
import { todayIso } from '../schedule/isoDays';
import { useProjectStore } from '../schedule/projectStore';
import { currentWorkdays } from '../schedule/rebuild';
import { inputClass, primaryButtonClass, secondaryButtonClass } from '../frame/FormField';
import {
  applyProposalCrews,
  backupSuffix,
  initialEdits,
  rateOptions,
  rebuildDoneMessage,
  rebuildPlan,
  workdaySummary,
  workerLimitOf,
  type RowEdit,
  type RowEdits,
} from './rebuildPlan';

export interface RebuildScheduleDialogProps {
  open: boolean;
  onClose: () => void;
}

type BackupChoice = 'copy' | 'export' | 'none';

export function RebuildScheduleDialog({ open, onClose }: RebuildScheduleDialogProps) {
  const project = useProjectStore((s) => s.project);
  const sections = useProjectStore((s) => s.sections);
  const tasks = useProjectStore((s) => s.tasks);
  const dependencies = useProjectStore((s) => s.dependencies);
  const holidays = useProjectStore((s) => s.holidays);
  const patchTasksBatch = useProjectStore((s) => s.patchTasksBatch);

  const [rates, setRates] = useState<ProductivityRate[]>([]);
  const [categories, setCategories] = useState<WorkCategory[]>([]);
  const [edits, setEdits] = useState<RowEdits>({});
  const [gate, setGate] = useState(false);
  const [backup, setBackup] = useState<BackupChoice>('copy');
  const [running, setRunning] = useState(false);
  const [proposal, setProposal] = useState<CrewProposal | null>(null);
  const [excluded, setExcluded] = useState<Set<string>>(new Set());
  const [limitText, setLimitText] = useState('');
  const proposalBox = useRef<HTMLDivElement>(null);

  // Opening starts afresh from the store.
  const [wasOpen, setWasOpen] = useState(false);
  if (wasOpen !== open) {
    setWasOpen(open);
    if (open) {
      setEdits(initialEdits(tasks));
      setGate(false);
      setBackup('copy');
      setProposal(null);
      setExcluded(new Set());
      setLimitText('');
    }
  }

  useEffect(() => {
    if (!open) return;
    let live = true;
    // Master lists that fail leave the rate choices empty; the preview still works.
    listProductivityRates().then((r) => live && setRates(r), () => live && setRates([]));
    listWorkCategories().then((c) => live && setCategories(c), () => live && setCategories([]));
    return () => {
      live = false;
    };
  }, [open]);

  const rules = useMemo(() => (project ? workRulesOf(project, holidays) : null), [project, holidays]);
  const rateMap = useMemo(() => new Map(rates.map((r) => [r.id, r])), [rates]);
  const plan = useMemo(
    () =>
      rules && project
        ? rebuildPlan({ tasks, dependencies, rules, plannedEnd: project.planned_end, edits, rates: rateMap })
        : null,
    [tasks, dependencies, rules, project, edits, rateMap],
  );

  if (!project || !rules || !plan) return null;
  const { result, overrun, base, patches } = plan;
  const categoryName = new Map(categories.map((c) => [c.id, c.name]));

  const setEdit = (id: string, change: Partial<RowEdit>) =>
    setEdits((prev) => ({ ...prev, [id]: { ...(prev[id] ?? { quantity: '', rateId: null, crew: '1' }), ...change } }));

  const computeProposal = (without: Set<string>) => {
    if (!project.planned_end) return;
    setExcluded(without);
    setProposal(
      proposeCrewIncrease({
        tasks,
        dependencies,
        rules,
        base,
        deadlineISO: project.planned_end,
        maxAdditionalWorkers: workerLimitOf(limitText),
        excluded: without,
      }),
    );
  };

  const run = async () => {
    setRunning(true);
    let backupText = '保存なし（↶戻る のみ）';
    try {
      if (backup === 'copy') {
        const copy = await duplicateProject(project.id, backupSuffix(todayIso()));
        backupText = `コピー「${copy.name}」を一覧に作成`;
      } else if (backup === 'export') {
        const path = await exportProject(project.id);
        if (path === null) return;
        backupText = `書き出し: ${path}`;
      }
      await patchTasksBatch(patches);
      setGate(false);
      onClose();
      void notify(rebuildDoneMessage(patches.length, result.projectEndBeforeISO, result.projectEndISO, backupText), {
        title: '数量→工程 再作成',
      });
    } catch (failure) {
      void notify(errorMessage(failure), { title: '再作成に失敗しました', kind: 'error' });
    } finally {
      setRunning(false);
    }
  };

  const taskName = (id: string) => tasks.find((t) => t.id === id)?.name || id;

  return (
    <>
      <Modal
        open={open && !gate}
        onClose={onClose}
        title="🧮 数量→工程 再作成"
        size="lg"
        footer={
          <div className="flex w-full flex-col gap-2">
            <div className="flex flex-wrap items-center gap-3 text-sm">
              <span>
                竣工（最終作業）: <b>{result.projectEndBeforeISO ?? '—'}</b> →{' '}
                <b className="text-slate-900 dark:text-white">{result.projectEndISO ?? '—'}</b>
              </span>
              <span>
                竣工予定日: <b>{project.planned_end ?? '未設定'}</b>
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
                    onClick={() => proposalBox.current?.scrollIntoView?.({ behavior: 'smooth' })}
                  >
                    💡 班数の提案へ
                  </button>
                </>
              ) : (
                <span className="text-green-700">✓ 工期内に収まります（余裕 {-overrun} 日）</span>
              )}
            </div>
            <div className="flex justify-end gap-2">
              <button type="button" className={secondaryButtonClass} onClick={onClose}>
                キャンセル
              </button>
              <button
                type="button"
                className={primaryButtonClass}
                disabled={patches.length === 0}
                title={patches.length === 0 ? '変更がありません（数量・歩掛を入力してください）' : undefined}
                onClick={() => setGate(true)}
              >
                再作成を実行（{patches.length} 件）…
              </button>
            </div>
          </div>
        }
      >
        <p className="mb-3 text-sm text-slate-700 dark:text-slate-200">
          数量と歩掛（必要なら班数）を入れると、この場で新しい日数と竣工を試算します（{workdaySummary(rules)}）。
          <b>実行するまでデータは一切変更されません。</b>実績が入った作業は動かしません。
        </p>
        {sections.map((section) => {
          const own = tasks.filter((t) => t.section_id === section.id);
          if (own.length === 0) return null;
          return (
            <div key={section.id} className="mb-3">
              <div className="px-2 py-1 font-bold text-white" style={{ background: section.color_header }}>
                {section.label || categoryName.get(section.category_id) || '工種'}
              </div>
              <table className="w-full border-collapse text-sm">
                <thead>
                  <tr className="text-left">
                    {['作業名', '数量', '歩掛（/日）', '班数', '日数 現→新'].map((h) => (
                      <th key={h} className="px-1 py-1 font-medium">
                        {h}
                      </th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {own.map((task) => (
                    <RebuildRow
                      key={task.id}
                      task={task}
                      edit={edits[task.id] ?? { quantity: '', rateId: null, crew: '1' }}
                      protectedTask={result.pinned.has(task.id)}
                      dateChange={result.updates.get(task.id) ?? null}
                      currentDays={currentWorkdays(task, rules)}
                      options={rateOptions(task, rates, categories)}
                      onChange={(change) => setEdit(task.id, change)}
                    />
                  ))}
                </tbody>
              </table>
            </div>
          );
        })}
        {result.warnings.map((w) => (
          <p key={w} className="text-sm text-amber-700">
            ⚠ {w}
          </p>
        ))}
        {overrun !== null && overrun > 0 && (
          <div ref={proposalBox} className="mt-3 rounded border border-slate-300 p-3 text-sm">
            <div className="mb-2 font-bold">💡 班数を増やして収める提案</div>
            <label className="flex items-center gap-2">
              追加できる人数の上限
              <input
                type="number"
                min={1}
                placeholder="制限なし"
                className={`${inputClass} w-24`}
                value={limitText}
                onChange={(e) => setLimitText(e.target.value)}
              />
              人
            </label>
            <button
              type="button"
              className={`${secondaryButtonClass} mt-2`}
              disabled={base.length === 0}
              title={
                base.length === 0
                  ? '数量×歩掛の入った行が無いため計算できません'
                  : '竣工を決めている作業列から、増員で最も縮む作業へ順に班を足していきます'
              }
              onClick={() => computeProposal(excluded)}
            >
              🔍 提案を計算
            </button>
            {proposal && (
              <ProposalView
                proposal={proposal}
                taskName={taskName}
                onUntick={(id) => computeProposal(new Set([...excluded, id]))}
                onApply={() => {
                  setEdits((prev) => applyProposalCrews(prev, proposal, tasks));
                  setProposal(null);
                }}
              />
            )}
          </div>
        )}
      </Modal>
      <Modal
        open={open && gate}
        onClose={() => !running && setGate(false)}
        title="実行前にデータを保存"
        size="sm"
        busy={running}
        footer={
          <>
            <button type="button" className={secondaryButtonClass} disabled={running} onClick={() => setGate(false)}>
              戻る
            </button>
            <button
              type="button"
              className={primaryButtonClass}
              style={backup === 'none' ? { background: '#DC2626' } : undefined}
              disabled={running}
              onClick={() => void run()}
            >
              {running ? '実行中…' : backup === 'none' ? '保存せずに実行' : '保存して実行'}
            </button>
          </>
        }
      >
        <p className="mb-3 text-sm">
          この操作は <b>{patches.length} 件</b>
          の作業の日程を書き換えます。 万一に備え、実行前に復旧できる状態を作ってください。
        </p>
        <BackupOption value="copy" choice={backup} onChoose={setBackup} label="工事のコピーを作成してから実行（推奨）">
          一覧に「{project.name}（再作成前 …）」として丸ごと残ります。
        </BackupOption>
        <BackupOption value="export" choice={backup} onChoose={setBackup} label=".plinvoro へ書き出してから実行">
          保存先を選びます。キャンセルすると実行も中止します。
        </BackupOption>
        <BackupOption value="none" choice={backup} onChoose={setBackup} label="保存せずに実行" danger>
          復旧手段は ↶戻る（アプリを閉じるまで）だけになります。
        </BackupOption>
      </Modal>
    </>
  );
}

function BackupOption(props: {
  value: BackupChoice;
  choice: BackupChoice;
  onChoose: (v: BackupChoice) => void;
  label: string;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <label className="mb-2 flex items-start gap-2 text-sm">
      <input
        type="radio"
        name="rebuild-backup"
        checked={props.choice === props.value}
        onChange={() => props.onChoose(props.value)}
      />
      <span>
        <span className={props.danger ? 'text-red-600' : ''}>{props.label}</span>
        <span className="block text-xs text-slate-500">{props.children}</span>
      </span>
    </label>
  );
}

function RebuildRow(props: {
  task: Task;
  edit: RowEdit;
  protectedTask: boolean;
  dateChange: { planned_start: string; planned_end: string; duration_days: number } | null;
  currentDays: number;
  options: ReturnType<typeof rateOptions>;
  onChange: (change: Partial<RowEdit>) => void;
}) {
  const { task, edit, protectedTask, dateChange, currentDays, options, onChange } = props;
  const dated = !!task.planned_start && !!task.planned_end;
  const locked = protectedTask || !dated;
  const takesPart = dated && !protectedTask;
  const newDays = dateChange?.duration_days;
  return (
    <tr className={dateChange ? 'bg-amber-50 dark:bg-amber-900/30' : ''}>
      <td className="px-1 py-1">
        {task.name}
        {protectedTask && (
          <span className="ml-1 text-xs" title="実績（開始・完了）が入っているため再作成では動かしません">
            🔒 実績あり・保護
          </span>
        )}
        {!dated && (
          <span className="ml-1 text-xs" title="日程未設定（名称のみ）。日付を入れると対象になります">
            📝 日程なし・対象外
          </span>
        )}
      </td>
      <td className="px-1 py-1">
        <input
          type="number"
          min={0}
          step="any"
          placeholder="—"
          aria-label={`${task.name} 数量`}
          className={`${inputClass} w-full`}
          disabled={locked}
          value={edit.quantity}
          onChange={(e) => onChange({ quantity: e.target.value })}
        />
      </td>
      <td className="px-1 py-1">
        <select
          aria-label={`${task.name} 歩掛`}
          className={`${inputClass} w-full`}
          disabled={locked}
          value={edit.rateId === null ? '' : String(edit.rateId)}
          onChange={(e) => onChange({ rateId: e.target.value === '' ? null : Number(e.target.value) })}
        >
          <option value="">（歩掛なし＝日数を変えない）</option>
          {options.map((o) => (
            <option key={o.rate.id} value={String(o.rate.id)}>
              {o.label}
            </option>
          ))}
        </select>
      </td>
      <td className="px-1 py-1">
        <input
          type="number"
          min={1}
          max={9}
          aria-label={`${task.name} 班数`}
          className={`${inputClass} w-16`}
          disabled={locked || edit.rateId === null}
          value={edit.crew}
          onChange={(e) => onChange({ crew: e.target.value })}
        />
      </td>
      <td className="px-1 py-1 whitespace-nowrap">
        {dated ? `${currentDays}日` : '—'}
        {takesPart && dateChange && newDays !== undefined && newDays !== currentDays && (
          <b className="text-amber-700"> → {newDays}日</b>
        )}
        {takesPart && dateChange && newDays === currentDays && (
          <span className="text-slate-500" title="先行作業の変更で日程だけ動きます">
            {' '}
            →移動
          </span>
        )}
      </td>
    </tr>
  );
}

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
