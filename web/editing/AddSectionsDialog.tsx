// Adds work sections to the open project: the standard steps of ticked work categories (a
// reload that empties undo, as the generator writes outside the store), or a user template
// (one undo step). User templates can be renamed and deleted here too.
import { useEffect, useMemo, useState } from 'react';
import { workCategoryTree, type WorkCategoryNode } from '../data/masterData';
import { DataSourceNotices } from '../data/seed/notices';
import { normalizeTemplateName, parseTemplateSnapshot, TEMPLATE_NAME_MAX } from '../data/templateSnapshot';
import { applyUserTemplate } from '../data/templateApply';
import type { UserTemplate } from '../data/types';
import { deleteUserTemplate, listUserTemplates, updateUserTemplate } from '../data/userTemplates';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';
import { confirmDialog } from '../frame/messageBoxes';
import { Modal } from '../frame/Modal';
import { useResetOnKey } from '../frame/useResetOnKey';
import { errorMessage } from '../host/errorMessage';
import { workRulesOf } from '../schedule/basisReport';
import { useProjectStore } from '../schedule/projectStore';
import { addStandardSections, applicationNames, defaultSectionStart, laterPlannedEnd, RENOVATION_MARKER, templateStartProblem } from './addSections';
import { CategoryTree } from './CategoryTree';
import { withoutCategories } from './categorySelection';
import { MyTemplateList, type TemplateRename } from './MyTemplateList';

export interface AddSectionsDialogProps {
  open: boolean;
  onClose: () => void;
}

type Tab = 'standard' | 'mine';

const UNREADABLE_TEMPLATE = 'このテンプレートの中身を読めませんでした（壊れているか、新しい版で作られたものです）。';

/** The tab shown last, kept for the next opening even when the dialog was unmounted meanwhile. */
let lastTab: Tab = 'standard';

function TreeBox({ title, nodes, selected, onChange }: {
  title: string;
  nodes: WorkCategoryNode[];
  selected: ReadonlySet<number>;
  onChange: (selected: Set<number>) => void;
}) {
  return (
    <section className="min-w-0 flex-1 rounded border border-slate-200 dark:border-slate-700">
      <h3 className="border-b border-slate-200 px-3 py-1.5 text-sm font-bold text-[var(--heading)] dark:border-slate-700">{title}</h3>
      <div className="max-h-[360px] overflow-y-auto p-1">
        <CategoryTree nodes={nodes} selected={selected} onChange={onChange} defaultExpanded={false} />
      </div>
    </section>
  );
}

export function AddSectionsDialog({ open, onClose }: AddSectionsDialogProps) {
  const project = useProjectStore((s) => s.project);
  const sections = useProjectStore((s) => s.sections);
  const tasks = useProjectStore((s) => s.tasks);
  const holidays = useProjectStore((s) => s.holidays);
  const refreshTasks = useProjectStore((s) => s.refreshTasks);
  const loadProject = useProjectStore((s) => s.loadProject);
  const recordWrite = useProjectStore((s) => s.recordWrite);
  const updateProjectMeta = useProjectStore((s) => s.updateProjectMeta);

  const [tab, setTabState] = useState<Tab>(lastTab);
  const setTab = (value: Tab) => {
    lastTab = value;
    setTabState(value);
  };
  const [buildingTree, setBuildingTree] = useState<WorkCategoryNode[] | null>(null);
  const [civilTree, setCivilTree] = useState<WorkCategoryNode[] | null>(null);
  const [ticked, setTicked] = useState<ReadonlySet<number>>(new Set());
  const [renovation, setRenovation] = useState(false);
  const [templates, setTemplates] = useState<UserTemplate[]>([]);
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [label, setLabel] = useState('');
  const [start, setStart] = useState('');
  const [renaming, setRenaming] = useState<TemplateRename | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  // Opening, or another project while open, starts afresh.
  const resetKey = open && project ? project.id : null;
  useResetOnKey(resetKey, () => {
    if (resetKey !== null && project) {
      setTicked(new Set());
      setError(null);
      setBusy(false);
      setRenaming(null);
      setRenovation(applicationNames(tasks).includes(RENOVATION_MARKER));
      setStart(defaultSectionStart(tasks, project));
    }
  });

  const projectType = project?.project_type ?? null;
  useEffect(() => {
    if (!open || !projectType) return;
    let live = true;
    void listUserTemplates()
      .then((list) => {
        if (!live) return;
        setTemplates(list);
        setChosenId(list[0]?.id ?? null);
        setLabel(list[0]?.name ?? '');
      })
      .catch((failure: unknown) => live && setError(errorMessage(failure)));
    const load = (field: 'building' | 'civil', wanted: boolean, set: (tree: WorkCategoryNode[] | null) => void) => {
      set(null);
      if (!wanted) return;
      void workCategoryTree(field)
        .then((tree) => live && set(tree))
        .catch((failure: unknown) => live && setError(errorMessage(failure)));
    };
    load('building', projectType === 'building' || projectType === 'both', setBuildingTree);
    load('civil', projectType === 'civil' || projectType === 'both', setCivilTree);
    return () => {
      live = false;
    };
  }, [open, projectType, resetKey]);

  // Categories the project already has are not offered at all.
  const present = useMemo(() => new Set(sections.map((s) => s.category_id)), [sections]);
  const offeredBuilding = useMemo(() => buildingTree && withoutCategories(buildingTree, present), [buildingTree, present]);
  const offeredCivil = useMemo(() => civilTree && withoutCategories(civilTree, present), [civilTree, present]);
  const trees = useMemo(() => [...(offeredBuilding ?? []), ...(offeredCivil ?? [])], [offeredBuilding, offeredCivil]);

  if (!open || !project) return null;

  const chosen = templates.find((t) => t.id === chosenId) ?? null;

  const reloadTemplates = async (keepChosen: string | null) => {
    const list = await listUserTemplates();
    setTemplates(list);
    if (!list.some((t) => t.id === keepChosen)) {
      setChosenId(list[0]?.id ?? null);
      setLabel(list[0]?.name ?? '');
    }
  };

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const addStandard = () =>
    run(async () => {
      await addStandardSections({ project, sections, tasks, holidays, trees, ticked, renovation });
      await loadProject(project.id);
      await refreshTasks();
      onClose();
    });

  const addTemplate = async () => {
    if (!chosen) return;
    const snapshot = parseTemplateSnapshot(chosen.snapshot);
    if (!snapshot) {
      setError(UNREADABLE_TEMPLATE);
      return;
    }
    const startProblem = templateStartProblem(start);
    if (startProblem !== null) {
      setError(startProblem);
      return;
    }
    await run(async () => {
      const result = await recordWrite(() =>
        applyUserTemplate({
          projectId: project.id,
          snapshot,
          startDate: start,
          rules: workRulesOf(project, holidays),
          label: label.trim() || chosen.name,
        }),
      );
      const plannedEnd = laterPlannedEnd(project, result.endDate);
      if (plannedEnd) await updateProjectMeta({ planned_end: plannedEnd });
      onClose();
    });
  };

  const rename = async () => {
    if (!renaming) return;
    const name = normalizeTemplateName(renaming.name);
    if (name === null) {
      setError(`名前は 1〜${TEMPLATE_NAME_MAX} 文字で入れてください。`);
      return;
    }
    await run(async () => {
      await updateUserTemplate(renaming.id, name, renaming.note.trim() || null);
      if (renaming.id === chosenId) setLabel(name);
      setRenaming(null);
      await reloadTemplates(chosenId);
    });
  };

  const remove = async (template: UserTemplate) => {
    const yes = await confirmDialog(`マイテンプレート「${template.name}」を消します。使った工事の工程はそのまま残ります。`, {
      title: 'マイテンプレートを消す',
      kind: 'warning',
    });
    if (!yes) return;
    await run(async () => {
      await deleteUserTemplate(template.id);
      await reloadTemplates(template.id === chosenId ? null : chosenId);
    });
  };

  const primaryDisabled = tab === 'standard' ? ticked.size === 0 : !chosen || renaming !== null;
  const tabButton = (value: Tab, text: string) => (
    <button
      type="button"
      aria-pressed={tab === value}
      onClick={() => setTab(value)}
      className={`flex-1 px-3 py-1.5 text-sm ${tab === value ? 'bg-[var(--navy)] font-bold text-white' : 'bg-white text-slate-600 hover:bg-slate-100 dark:bg-slate-800 dark:text-slate-300'}`}
    >
      {text}
    </button>
  );

  return (
    <Modal
      open={open}
      onClose={onClose}
      title="工種セクションを追加"
      size="lg"
      busy={busy}
      error={error}
      footer={
        <DialogFooter
          onCancel={onClose}
          onPrimary={() => void (tab === 'standard' ? addStandard() : addTemplate())}
          primaryLabel="追加する"
          busyLabel="追加中..."
          busy={busy}
          primaryDisabled={primaryDisabled}
        />
      }
    >
      <div className="mb-4 flex overflow-hidden rounded border border-slate-300 dark:border-slate-600">
        {tabButton('standard', '標準の工種')}
        {tabButton('mine', `マイテンプレート（${templates.length}）`)}
      </div>
      {tab === 'standard' ? (
        <div className="space-y-3 text-sm">
          <p>
            足したい工種にチェックを入れてください。工事にもうある工種は出ていません。選んだ数 {ticked.size}
          </p>
          <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.templateRate}</p>
          <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.templateLaw}</p>
          <label className="flex items-center gap-2" title="既存の撤去・石綿の事前調査結果報告など、改修工事だけの手順も入れます">
            <input type="checkbox" checked={renovation} onChange={(event) => setRenovation(event.target.checked)} />
            改修工事として足す（既存の撤去・石綿の事前調査結果報告などの手順も入れる）
          </label>
          <div className="flex flex-col gap-3 md:flex-row">
            {offeredBuilding ? <TreeBox title="建築工事" nodes={offeredBuilding} selected={ticked} onChange={setTicked} /> : null}
            {offeredCivil ? <TreeBox title="土木工事" nodes={offeredCivil} selected={ticked} onChange={setTicked} /> : null}
          </div>
        </div>
      ) : (
        <div className="space-y-3 text-sm">
          <MyTemplateList
            templates={templates}
            chosenId={chosenId}
            onChoose={(template) => {
              setChosenId(template.id);
              setLabel(template.name);
            }}
            renaming={renaming}
            onRenaming={setRenaming}
            onRename={() => void rename()}
            onDelete={(template) => void remove(template)}
            busy={busy}
          />
          {templates.length > 0 ? (
            <>
              <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
                <FormField label="工種の見出し">
                  <input
                    type="text"
                    className={`${inputClass} w-full`}
                    placeholder="空欄ならテンプレートの名前"
                    value={label}
                    onChange={(event) => setLabel(event.target.value)}
                  />
                </FormField>
                <FormField label="始める日（休みの日なら次の稼働日から）">
                  <input type="date" className={`${inputClass} w-full`} value={start} onChange={(event) => setStart(event.target.value)} />
                </FormField>
              </div>
              <p className="text-xs text-slate-500 dark:text-slate-400">
                この工事の稼働曜日と祝日に合わせて日付を置き直します。数量・金額・担当などは入りません。追加は ↶戻る（Ctrl+Z）で取り消せます。
              </p>
            </>
          ) : null}
        </div>
      )}
    </Modal>
  );
}
