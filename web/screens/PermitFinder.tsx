// The permit finder: from the names of the open project's tasks it finds the applications,
// inspections and notices that may be needed, opens its dialog when an edit brings a new one,
// and adds the ticked ones as application tasks in the "申請・届出" section.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { listInspections } from '../data/masterData';
import { MISC_CATEGORY_ID } from '../data/seed';
import { addTasksToSection } from '../data/sections';
import type { Inspection, Project, Task } from '../data/types';
import { DialogFooter } from '../frame/FormField';
import { Modal } from '../frame/Modal';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { notify } from '../frame/messageBoxes';
import { errorMessage } from '../host/errorMessage';
import type { RequirementRow } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { judgeTaskRequirements, timingLabel } from '../schedule/permitRules';
import { projectStore } from '../schedule/projectStore';
import { sameFields, taskListMemo } from '../schedule/taskListMemo';
import { PERMIT_SECTION_LABEL, applicationTaskInputs, initiallyTicked, presentApplications } from './projectCommands';

interface Memory {
  projectId: string | null;
  seen: Set<string>;
  ready: boolean;
}

// Without the inspection master nothing is found.
const NO_INSPECTIONS: Inspection[] = [];

const sameName = sameFields<Task>(['name']);

function sameRequirements(a: readonly RequirementRow[], b: readonly RequirementRow[]): boolean {
  return a.length === b.length && a.every((row, i) => JSON.stringify(row) === JSON.stringify(b[i]));
}

export function usePermitFinder(project: Project | null, tasks: readonly Task[], loading: boolean) {
  const inspections = useAsyncLoad(listInspections, []).data ?? NO_INSPECTIONS;
  const [found, setFound] = useState<RequirementRow[]>([]);
  const [shown, setShown] = useState<RequirementRow[] | null>(null);
  const [ticked, setTicked] = useState<Set<string>>(new Set());
  const [adding, setAdding] = useState(false);
  const memory = useRef<Memory>({ projectId: null, seen: new Set(), ready: false });
  const addingRef = useRef(false);

  const open = useCallback((rows: RequirementRow[]) => {
    setTicked(initiallyTicked(rows, presentApplications(projectStore.getState().tasks)));
    setShown(rows);
  }, []);

  // Only the task names matter: a schedule edit that keeps them changes nothing here.
  const [namesOf] = useState(() => taskListMemo(sameName, (list) => list.map((t) => t.name)));
  const names = useMemo(() => namesOf(tasks), [namesOf, tasks]);
  const projectId = project?.id ?? null;
  const projectType = project?.project_type ?? 'building';
  const publicWorks = !!project?.public_works;
  useEffect(() => {
    if (!projectId || loading || inspections.length === 0) return;
    const m = memory.current;
    if (m.projectId !== projectId) memory.current = { projectId, seen: new Set(), ready: false };
    const rows = judgeTaskRequirements(names, inspections, { projectType, publicWorks });
    // The same findings keep their list, so the page does not render again for them.
    setFound((shown) => (sameRequirements(shown, rows) ? shown : rows));
    const mem = memory.current;
    if (!mem.ready) {
      for (const row of rows) mem.seen.add(row.name);
      mem.ready = true;
      return;
    }
    const fresh = rows.filter((r) => !mem.seen.has(r.name));
    if (fresh.length === 0) return;
    for (const row of fresh) mem.seen.add(row.name);
    open(fresh);
  }, [projectId, projectType, publicWorks, loading, inspections, names, open]);

  const add = useCallback(async () => {
    const state = projectStore.getState();
    const current = state.project;
    if (!current || addingRef.current || !shown) return;
    const present = presentApplications(state.tasks);
    const rows = shown.filter((r) => ticked.has(r.name) && !present.has(r.name));
    if (rows.length === 0) return;
    addingRef.current = true;
    setAdding(true);
    try {
      // Read again first: after an earlier failure the store holds what the database holds.
      await state.reloadProjectData();
      const { sections, tasks: now, holidays } = projectStore.getState();
      const section = sections.find((s) => s.category_id === MISC_CATEGORY_ID && s.label === PERMIT_SECTION_LABEL);
      const inSection = section ? now.filter((t) => t.section_id === section.id).length : 0;
      const inputs = applicationTaskInputs(rows, current, now, inSection, workRulesOf(current, holidays));
      try {
        // The section and its tasks are one write and one undo step; the store reads them in.
        await projectStore.getState().recordWrite(() =>
          addTasksToSection(
            section ?? {
              project_id: current.id,
              category_id: MISC_CATEGORY_ID,
              label: PERMIT_SECTION_LABEL,
              sort_order: sections.length + 1,
              color_header: '#7C3AED',
              color_data: '#EDE9FE',
            },
            inputs,
          ),
        );
      } catch (error) {
        await projectStore.getState().reloadProjectData();
        throw error;
      }
      setShown(null);
      setTicked(new Set());
    } catch (error) {
      await notify('申請の追加に失敗しました: ' + errorMessage(error), { kind: 'error' });
    } finally {
      addingRef.current = false;
      setAdding(false);
    }
  }, [shown, ticked]);

  return {
    found,
    shown,
    ticked,
    adding,
    openAll: () => open(found),
    close: () => setShown(null),
    toggle: (name: string) =>
      setTicked((prev) => {
        const next = new Set(prev);
        if (next.has(name)) next.delete(name);
        else next.add(name);
        return next;
      }),
    add,
  };
}

type Finder = ReturnType<typeof usePermitFinder>;

const NO_NAMES: ReadonlySet<string> = new Set();

export function PermitFinderDialog({ finder }: { finder: Finder }) {
  const rows = finder.shown;
  // Only the shown rows look it up; the closed dialog renders with every page update.
  const present = rows === null ? NO_NAMES : presentApplications(projectStore.getState().tasks);
  return (
    <Modal open={rows !== null} onClose={finder.close} title="⚠ 申請・検査・届出の確認" size="md" busy={finder.adding}
      footer={
        <DialogFooter
          onCancel={finder.close}
          cancelLabel="確認した（追加しない）"
          onPrimary={() => void finder.add()}
          primaryLabel={`✓ 選択した ${finder.ticked.size} 件を工程に追加`}
          primaryTitle="チェックした申請・届出を「申請・届出」工種に追加します"
          busyLabel="追加中…"
          busy={finder.adding}
          primaryDisabled={finder.ticked.size === 0}
        />
      }
    >
      <p className="mb-3 text-sm text-slate-600 dark:text-slate-300">
        入れた作業から、要るかもしれない申請・検査・届出を見つけました。
        <b>チェックしたものはそのまま工程表に追加できます</b>
        （「申請・届出」工種にまとめ、提出時期を自動で配置します）。 本当に要るかどうかは、規模・高さ・足場などを置いておく期間といった条件で変わります。労基署・自治体などの窓口でお確かめください。
      </p>
      <div className="flex flex-col gap-2">
        {(rows ?? []).map((row) => {
          const already = present.has(row.name);
          const on = finder.ticked.has(row.name);
          return (
            <label
              key={row.name}
              data-permit-row={row.name}
              className={`flex gap-2 rounded-md border p-2 text-sm ${already ? 'opacity-50' : ''} ${
                on ? 'border-amber-400 bg-amber-50 dark:bg-amber-950' : 'border-slate-200 dark:border-slate-700'
              }`}
            >
              <input type="checkbox" checked={on} disabled={already} onChange={() => finder.toggle(row.name)} />
              <span className="flex-1">
                <span className={`mr-1 rounded px-1 text-xs ${row.required ? 'bg-red-100 text-red-700' : 'bg-slate-100 text-slate-600'}`}>
                  {row.required ? '必須' : '確認'}
                </span>
                <b>{row.name}</b>
                {already && <span className="ml-1 rounded bg-green-100 px-1 text-xs text-green-700">追加済み</span>}
                <span className="block text-slate-600 dark:text-slate-300">{row.reason}</span>
                <span className="block text-xs text-slate-500">
                  {row.authority ? `提出先: ${row.authority}　` : ''}
                  {timingLabel(row.timing)}
                  {row.leadDays > 0 ? ` ${row.leadDays} 日前まで` : ''}
                </span>
              </span>
            </label>
          );
        })}
      </div>
    </Modal>
  );
}
