// Quantity rebuild: quantities, rates and crews per task preview new lengths and the new end;
// a backup gate precedes the one batch write (one undo step). The section tables, the crew
// proposal and the gate are panels of their own.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useRef, useState } from 'react';
import type { ProductivityRate, WorkCategory } from '../data/types';
import { listWorkCategories } from '../data/masterData';
import { listProductivityRates } from '../data/productivityRates';
import { duplicateProject, exportProject } from '../data/projectFile';
import { Modal } from '../frame/Modal';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { useResetOnKey } from '../frame/useResetOnKey';
import { notify } from '../frame/messageBoxes';
import type { CrewProposal } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { proposeCrewIncrease } from '../schedule/crewProposal';
import { todayIso } from '../schedule/isoDays';
import { useProjectStore } from '../schedule/projectStore';
import { currentWorkdays } from '../schedule/rebuild';
import { RebuildBackupGate, type BackupChoice } from './RebuildBackupGate';
import { RebuildFooter } from './RebuildFooter';
import { RebuildProposalBox } from './RebuildProposalBox';
import { EMPTY_EDIT, RebuildSectionTable } from './RebuildSectionTable';
import {
  applyProposalCrews,
  backupSuffix,
  initialEdits,
  rateOptions,
  rebuildDoneMessage,
  rebuildPlan,
  rebuildProblemText,
  workdaySummary,
  workerLimitOf,
  type RowEdit,
  type RowEdits,
} from './rebuildPlan';

export interface RebuildScheduleDialogProps {
  open: boolean;
  onClose: () => void;
}

const NO_RATES: ProductivityRate[] = [];
const NO_CATEGORIES: WorkCategory[] = [];

export function RebuildScheduleDialog({ open, onClose }: RebuildScheduleDialogProps) {
  const project = useProjectStore((s) => s.project);
  const sections = useProjectStore((s) => s.sections);
  const tasks = useProjectStore((s) => s.tasks);
  const dependencies = useProjectStore((s) => s.dependencies);
  const holidays = useProjectStore((s) => s.holidays);
  const patchTasksBatch = useProjectStore((s) => s.patchTasksBatch);

  // Each opening reads the master lists again. Lists that fail leave the rate choices empty;
  // the preview still works.
  const rates = useAsyncLoad(open ? () => listProductivityRates().catch(() => NO_RATES) : null, [open]).data ?? NO_RATES;
  const categories = useAsyncLoad(open ? () => listWorkCategories().catch(() => NO_CATEGORIES) : null, [open]).data ?? NO_CATEGORIES;
  const [edits, setEdits] = useState<RowEdits>({});
  const [gate, setGate] = useState(false);
  const [backup, setBackup] = useState<BackupChoice>('copy');
  const [running, setRunning] = useState(false);
  const [proposal, setProposal] = useState<CrewProposal | null>(null);
  const [excluded, setExcluded] = useState<Set<string>>(new Set());
  const [limitText, setLimitText] = useState('');
  const proposalBox = useRef<HTMLDivElement>(null);

  // Opening starts afresh from the store.
  useResetOnKey(open, () => {
    if (open) {
      setEdits(initialEdits(tasks));
      setGate(false);
      setBackup('copy');
      setProposal(null);
      setExcluded(new Set());
      setLimitText('');
    }
  });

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
  const { result, overrun, base, patches, problems } = plan;
  const categoryName = new Map(categories.map((c) => [c.id, c.name]));

  const setEdit = (id: string, change: Partial<RowEdit>) =>
    setEdits((prev) => ({ ...prev, [id]: { ...(prev[id] ?? EMPTY_EDIT), ...change } }));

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
        const saved = await exportProject(project.id);
        if (saved === null) return;
        backupText = `書き出し: ${saved.path}`;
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
          <RebuildFooter
            endBefore={result.projectEndBeforeISO}
            endAfter={result.projectEndISO}
            plannedEnd={project.planned_end}
            overrun={overrun}
            patchCount={patches.length}
            problem={rebuildProblemText(problems)}
            onShowProposal={() => proposalBox.current?.scrollIntoView?.({ behavior: 'smooth' })}
            onCancel={onClose}
            onRun={() => setGate(true)}
          />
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
            <RebuildSectionTable
              key={section.id}
              section={section}
              title={section.label || categoryName.get(section.category_id) || '工種'}
              tasks={own}
              edits={edits}
              isProtected={(id) => result.pinned.has(id)}
              dateChange={(id) => result.updates.get(id) ?? null}
              problem={(id) => problems.get(id) ?? null}
              currentDays={(task) => currentWorkdays(task, rules)}
              options={(task) => rateOptions(task, rates, categories)}
              onChange={setEdit}
            />
          );
        })}
        {result.warnings.map((w) => (
          <p key={w} className="text-sm text-amber-700">
            ⚠ {w}
          </p>
        ))}
        {overrun !== null && overrun > 0 && (
          <RebuildProposalBox
            ref={proposalBox}
            limitText={limitText}
            onLimitText={setLimitText}
            canPropose={base.length > 0}
            onPropose={() => computeProposal(excluded)}
            proposal={proposal}
            taskName={taskName}
            onUntick={(id) => computeProposal(new Set([...excluded, id]))}
            onApply={() => {
              setEdits((prev) => applyProposalCrews(prev, proposal as CrewProposal, tasks));
              setProposal(null);
            }}
          />
        )}
      </Modal>
      <RebuildBackupGate
        open={open && gate}
        onBack={() => setGate(false)}
        projectName={project.name}
        patchCount={patches.length}
        choice={backup}
        onChoose={setBackup}
        running={running}
        onRun={() => void run()}
      />
    </>
  );
}

