// "/new": the five-step wizard that creates a project with a first schedule and opens it.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { listHolidays, listWorkCategories, workCategoryTree, type WorkCategoryNode } from '../data/masterData';
import { seedInspections } from '../data/seed';
import type { Holiday, UserTemplate, WorkCategory } from '../data/types';
import { listUserTemplates } from '../data/userTemplates';
import { disabledButtonLook } from '../frame/FormField';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { toIsoDate } from '../rules';
import { judgeWizardRequirements } from '../schedule/permitRules';
import { createWizardProject } from './wizardCreate';
import {
  LAST_STEP,
  WIZARD_STEPS,
  initialWizardForm,
  maxHeightOf,
  requirementCategoryIds,
  shownSelection,
  stepValid,
  treeFieldsOf,
  yearOf,
  type WizardForm,
} from './wizardForm';
import { BasicStep } from './WizardBasicStep';
import { BuildingsStep } from './WizardBuildingsStep';
import { CategoryStep } from './WizardCategoryStep';
import { HolidayStep } from './WizardHolidayStep';
import { SummaryStep } from './WizardSummaryStep';

type Trees = Partial<Record<'building' | 'civil', WorkCategoryNode[]>>;

const NO_CATEGORIES: WorkCategory[] = [];
const NO_TEMPLATES: UserTemplate[] = [];
const NO_HOLIDAYS: Holiday[] = [];

/** One field's tree for the chosen type, loaded again whenever the type changes; none while it loads or when it fails. */
function useCategoryTree(field: 'building' | 'civil', projectType: WizardForm['project_type']): WorkCategoryNode[] | undefined {
  const wanted = treeFieldsOf(projectType).includes(field);
  const tree = useAsyncLoad(wanted ? () => workCategoryTree(field) : null, [projectType]);
  return wanted && !tree.loading && tree.error === null ? tree.data : undefined;
}

export function NewProjectWizard() {
  const navigate = useNavigate();
  const [form, setForm] = useState<WizardForm>(() => initialWizardForm(toIsoDate(new Date())));
  const [step, setStep] = useState(0);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const categories = useAsyncLoad(listWorkCategories, []).data ?? NO_CATEGORIES;
  const userTemplates = useAsyncLoad(listUserTemplates, []).data ?? NO_TEMPLATES;
  const buildingTree = useCategoryTree('building', form.project_type);
  const civilTree = useCategoryTree('civil', form.project_type);
  const trees = useMemo<Trees>(() => ({ building: buildingTree, civil: civilTree }), [buildingTree, civilTree]);
  const startYear = yearOf(form.start_date);
  const holidayLoad = useAsyncLoad(startYear === null ? null : () => listHolidays(startYear, startYear + 1), [startYear]);
  // A year whose holidays fail to load keeps the ones shown before.
  const holidays = startYear === null ? NO_HOLIDAYS : (holidayLoad.data ?? NO_HOLIDAYS);

  const update = (patch: Partial<WizardForm>) => setForm((current) => ({ ...current, ...patch }));

  const shownTicks = useMemo(() => shownSelection(form, categories), [form, categories]);

  const requirements = useMemo(
    () =>
      step === LAST_STEP
        ? judgeWizardRequirements(
            {
              selectedCategoryIds: requirementCategoryIds(form, shownTicks),
              categories,
              projectType: form.project_type,
              publicWorks: form.public_works,
              maxHeightM: maxHeightOf(form.buildings),
              totalFloorAreaM2: form.floorAreaM2,
              renovation: form.renovation,
            },
            seedInspections,
          )
        : [],
    [step, form, categories, shownTicks],
  );

  const valid = stepValid(step, form, shownTicks.length);

  // A second press before the button shows as disabled must not create a second project.
  const pressed = useRef(false);
  const create = async () => {
    if (pressed.current) return;
    pressed.current = true;
    setCreating(true);
    setError(null);
    try {
      const id = await createWizardProject(form);
      navigate(`/project/${id}`, { replace: true });
    } catch (failure) {
      setError(errorMessage(failure));
      setCreating(false);
      pressed.current = false;
    }
  };

  return (
    <div className="mx-auto flex w-full max-w-[56rem] flex-col gap-4 p-4">
      <div>
        <h1 className="text-xl font-bold text-[var(--heading)]">新規プロジェクト作成</h1>
        <p className="mt-1 text-sm text-slate-600 dark:text-slate-300">工種と工期を入れると、標準の施工手順から作業が自動で入ります。</p>
      </div>
      <ol className="grid grid-cols-5 gap-1 text-center text-xs font-semibold" data-step-bar>
        {WIZARD_STEPS.map((label, index) => (
          <li
            key={label}
            aria-current={index === step ? 'step' : undefined}
            className={
              'rounded px-1 py-2 ' +
              (index === step
                ? 'bg-[var(--navy)] text-white'
                : index < step
                  ? 'bg-slate-300 text-slate-700 dark:bg-slate-600 dark:text-slate-100'
                  : 'bg-slate-100 text-slate-500 dark:bg-slate-800 dark:text-slate-400')
            }
          >
            {label}
          </li>
        ))}
      </ol>
      <section className="min-h-[400px] rounded-lg border border-slate-200 bg-white p-5 dark:border-slate-700 dark:bg-slate-900">
        {step === 0 ? <BasicStep form={form} update={update} /> : null}
        {step === 1 ? <BuildingsStep form={form} update={update} /> : null}
        {step === 2 ? <CategoryStep form={form} update={update} trees={trees} userTemplates={userTemplates} shownTicks={shownTicks.length} /> : null}
        {step === 3 ? <HolidayStep form={form} update={update} holidays={holidays} /> : null}
        {step === LAST_STEP ? <SummaryStep form={form} requirements={requirements} shownTicks={shownTicks.length} /> : null}
      </section>
      {error !== null ? (
        <div role="alert" className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-950 dark:text-red-300">
          {error}
        </div>
      ) : null}
      <div className="flex items-center gap-2">
        <button
          type="button"
          className="rounded px-4 py-2 text-sm text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800"
          onClick={() => navigate(-1)}
        >
          キャンセル
        </button>
        <div className="ml-auto flex gap-2">
          {step > 0 ? (
            <button
              type="button"
              disabled={creating}
              className={`rounded border border-slate-300 px-4 py-2 text-sm hover:bg-slate-50 dark:border-slate-600 dark:hover:bg-slate-800 ${disabledButtonLook}`}
              onClick={() => setStep((s) => Math.max(0, s - 1))}
            >
              ← 戻る
            </button>
          ) : null}
          {step < LAST_STEP ? (
            <button
              type="button"
              disabled={!valid}
              className={`rounded border border-transparent bg-[var(--navy)] px-5 py-2 text-sm font-semibold text-white ${disabledButtonLook}`}
              onClick={() => valid && setStep((s) => Math.min(LAST_STEP, s + 1))}
            >
              次へ →
            </button>
          ) : (
            <button
              type="button"
              disabled={creating || !valid}
              className={`rounded border border-transparent bg-[var(--gold)] px-5 py-2 text-sm font-semibold text-white ${disabledButtonLook}`}
              onClick={() => void create()}
            >
              {creating ? '作成中...' : 'プロジェクトを作成'}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
