// One-line entry above the chart and the task table: type a name, press Enter, and the task is
// placed after the last one of its section (or from a date, or as a name only). Each add is
// one undo step of the store's addTask.
import { memo, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { listAllProcedureTemplates, listInspections } from '../data/masterData';
import { listProductivityRates } from '../data/productivityRates';
import type { CategoryMap, Holiday, Inspection, ProcedureTemplate, ProductivityRate, Project, Section, TaskStepType } from '../data/types';
import { disabledButtonLook, inputClass } from '../frame/FormField';
import { isImeComposing } from '../frame/ime';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { errorMessage } from '../host/errorMessage';
import type { RateSearchHit } from '../schedule/analysisTypes';
import { workRulesOf } from '../schedule/basisReport';
import { todayIso } from '../schedule/isoDays';
import { projectStore, useProjectStore } from '../schedule/projectStore';
import { searchRates, suggestStepNames } from '../schedule/rateSearch';
import { masterCandidates, quickAddPlan, quickAddProblem, sectionLabel, targetSection, timingText } from './quickAdd';
import { STEP_TYPE_OPTIONS } from './taskEditorForm';

export interface QuickAddSeed {
  sectionId: string;
  dateISO: string;
}

export interface QuickAddBarProps {
  project: Project;
  sections: readonly Section[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  onOpenSettings: () => void;
  seed: QuickAddSeed | null;
  onSeedConsumed: () => void;
}

interface Masters {
  rates: ProductivityRate[];
  templates: ProcedureTemplate[];
  inspections: Inspection[];
}

const settled = <T,>(result: PromiseSettledResult<T[]>): T[] => (result.status === 'fulfilled' ? result.value : []);

const NO_MASTERS: Masters = { rates: [], templates: [], inspections: [] };

/** The master lists behind the suggestions; one that fails to load suggests nothing. */
async function loadMasters(): Promise<Masters> {
  const [rates, templates, inspections] = await Promise.allSettled([listProductivityRates(), listAllProcedureTemplates(), listInspections()]);
  return { rates: settled(rates), templates: settled(templates), inspections: settled(inspections) };
}

const PLACEHOLDERS = {
  application: 'クリックで申請・届出を選択、または名称を入力して Enter',
  inspection: 'クリックで検査を選択、または名称を入力して Enter',
  namesOnly: '名称のみ入力して Enter（例: 塔屋／屋根1／東面）',
  other: '作業名を入力して Enter で追加（例: 外壁シーリング打替）',
};

const small = 'rounded border border-amber-300 bg-white px-2 py-1 text-xs hover:bg-amber-100 dark:border-amber-700 dark:bg-slate-800 dark:hover:bg-slate-700';

/** Memoised, and reading the tasks only for its last line: a task edit elsewhere passes it by. */
export const QuickAddBar = memo(function QuickAddBar({
  project,
  sections,
  categoryMap,
  holidays,
  onOpenSettings,
  seed,
  onSeedConsumed,
}: QuickAddBarProps) {
  const addTask = useProjectStore((s) => s.addTask);
  const masters = useAsyncLoad(loadMasters, []).data ?? NO_MASTERS;
  const [name, setName] = useState('');
  const [duration, setDuration] = useState('1');
  const [chosenSection, setChosenSection] = useState<string | null>(null);
  const [startDate, setStartDate] = useState('');
  const [namesOnly, setNamesOnly] = useState(false);
  const [kind, setKind] = useState<TaskStepType>('work');
  const [master, setMaster] = useState<Inspection | null>(null);
  const [rate, setRate] = useState<RateSearchHit | null>(null);
  const [focused, setFocused] = useState(false);
  const [dismissed, setDismissed] = useState(false);
  const [pending, setPending] = useState(0);
  const [lastAdded, setLastAdded] = useState<{ taskId: string; text: string } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const queue = useRef<Promise<void>>(Promise.resolve());
  // The line goes with the task, so an undone add no longer reports itself.
  const addedId = lastAdded?.taskId ?? null;
  const addedStillThere = useProjectStore((s) => addedId !== null && s.tasks.some((t) => t.id === addedId));

  useEffect(() => {
    if (!seed) return;
    setChosenSection(seed.sectionId);
    setStartDate(seed.dateISO);
    setNamesOnly(false);
    input.current?.focus();
    onSeedConsumed();
  }, [seed, onSeedConsumed]);

  const target = targetSection(chosenSection, sections);
  const rules = useMemo(() => workRulesOf(project, holidays), [project, holidays]);
  const categories = useMemo(() => [...categoryMap.values()], [categoryMap]);
  const masterKind = kind === 'application' || kind === 'inspection';
  const trimmed = name.trim();
  const masterRows = useMemo(() => masterCandidates(masters.inspections, kind, name), [masters.inspections, kind, name]);
  const stepNames = useMemo(
    () => (masterKind || [...trimmed].length < 2 ? [] : suggestStepNames(name, masters.templates, 6)),
    [masterKind, trimmed, name, masters.templates],
  );
  const rateHits = useMemo(
    () => (masterKind || [...trimmed].length < 2 ? [] : searchRates(name, masters.rates, categories, 6)),
    [masterKind, trimmed, name, masters.rates, categories],
  );

  if (sections.length === 0) return null;

  // Each Enter takes what is typed at once and clears the field for the next name; the adds are
  // written one after another, each placed after the ones before it, so none is dropped.
  const add = () => {
    if (trimmed === '' || !target) return;
    const problem = quickAddProblem({ namesOnly, startDate });
    if (problem !== null) {
      setError(problem);
      return;
    }
    const request = { sectionId: target, name, kind, master, rate, namesOnly, startDate, duration, rules };
    setError(null);
    setName('');
    setRate(null);
    setMaster(null);
    setPending((n) => n + 1);
    input.current?.focus();
    queue.current = queue.current.then(async () => {
      try {
        const latest = projectStore.getState();
        const plan = quickAddPlan({
          ...request,
          project: latest.project ?? project,
          sectionTasks: latest.tasks.filter((t) => t.section_id === request.sectionId),
        });
        const added = await addTask(plan.input);
        setLastAdded({ taskId: added.id, text: plan.added });
      } catch (failure) {
        setError(errorMessage(failure));
        // A failed add gives its name back unless a new one is being typed.
        setName((current) => (current === '' ? request.name : current));
      } finally {
        setPending((n) => n - 1);
      }
    });
  };
  const busy = pending > 0;
  const shownAdded = addedStillThere ? lastAdded!.text : null;

  const showSuggestions = focused && !dismissed && (masterKind ? masterRows.length > 0 : [...trimmed].length >= 2 && (stepNames.length > 0 || rateHits.length > 0));
  const placeholder = kind === 'application' ? PLACEHOLDERS.application : kind === 'inspection' ? PLACEHOLDERS.inspection : namesOnly ? PLACEHOLDERS.namesOnly : PLACEHOLDERS.other;
  // Pressing a suggestion must not take the focus from the name input.
  const keepFocus = (event: MouseEvent) => event.preventDefault();

  return (
    <div className="no-print border-b border-amber-300 bg-amber-50 px-3 py-2 short:py-1 text-sm dark:border-amber-800 dark:bg-amber-950/40">
      <div className="flex flex-wrap items-center gap-2">
        <span title="クイック追加">⚡</span>
        <select
          aria-label="工程種別"
          title="足す工程の種類。検査・申請を選ぶと、検査・申請の一覧から候補を選べます（ガントでは▼の印／許可待ちの帯で見えます）"
          className={inputClass}
          value={kind}
          onChange={(event) => {
            setKind(event.target.value as TaskStepType);
            setMaster(null);
          }}
        >
          {STEP_TYPE_OPTIONS.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
        <div className="relative min-w-[14rem] flex-1">
          <input
            ref={input}
            type="text"
            aria-label="作業名"
            className={`${inputClass} w-full`}
            placeholder={placeholder}
            value={name}
            onChange={(event) => {
              setName(event.target.value);
              setDismissed(false);
            }}
            onFocus={() => setFocused(true)}
            onBlur={() => {
              setFocused(false);
              setDismissed(false);
            }}
            onKeyDown={(event) => {
              if (isImeComposing(event)) return;
              if (event.key === 'Escape') setDismissed(true);
              if (event.key !== 'Enter') return;
              event.preventDefault();
              add();
            }}
          />
          {showSuggestions ? (
            <div
              role="listbox"
              aria-label="候補"
              className="absolute top-full left-0 z-30 mt-1 max-h-80 w-full max-w-[640px] overflow-y-auto rounded border border-slate-300 bg-white text-sm shadow-lg dark:border-slate-600 dark:bg-slate-800"
            >
              {masterKind ? (
                <>
                  <p className="bg-slate-100 px-2 py-1 text-xs text-slate-600 dark:bg-slate-700 dark:text-slate-300">
                    {kind === 'application' ? '申請・届出' : '検査'}の候補（検査マスタより・クリックで選択）
                  </p>
                  {masterRows.map((row) => (
                    <button
                      key={row.id}
                      type="button"
                      role="option"
                      aria-selected={master?.id === row.id}
                      title={row.description ?? undefined}
                      onMouseDown={keepFocus}
                      onClick={() => {
                        setName(row.name);
                        setMaster(row);
                      }}
                      className={`block w-full px-2 py-1 text-left hover:bg-amber-50 dark:hover:bg-slate-700 ${master?.id === row.id ? 'bg-amber-100 dark:bg-amber-900' : ''}`}
                    >
                      <span className="flex justify-between gap-2">
                        <span>
                          {row.name}
                          {row.type === 'mandatory' ? <span className="ml-1 text-xs text-red-600">必須</span> : null}
                        </span>
                        <span className="text-xs text-slate-500">
                          {timingText(row.timing)}
                          {row.lead_days > 0 ? `・${row.lead_days}日前` : ''}
                        </span>
                      </span>
                      {row.authority ? <span className="block text-xs text-slate-500">{row.authority}</span> : null}
                    </button>
                  ))}
                </>
              ) : (
                <>
                  {stepNames.length > 0 ? (
                    <>
                      <p className="bg-slate-100 px-2 py-1 text-xs text-slate-600 dark:bg-slate-700 dark:text-slate-300">作業候補（標準施工手順テンプレより・クリックで入力）</p>
                      {stepNames.map((step) => (
                        <button
                          key={step}
                          type="button"
                          role="option"
                          aria-selected={false}
                          onMouseDown={keepFocus}
                          onClick={() => setName(step)}
                          className="block w-full px-2 py-1 text-left hover:bg-amber-50 dark:hover:bg-slate-700"
                        >
                          {step}
                        </button>
                      ))}
                    </>
                  ) : null}
                  {rateHits.length > 0 ? (
                    <>
                      <p className="bg-slate-100 px-2 py-1 text-xs text-slate-600 dark:bg-slate-700 dark:text-slate-300">参考歩掛（近似一致・クリックで次のタスクに添付）</p>
                      {rateHits.map((hit) => (
                        <button
                          key={hit.rate.id}
                          type="button"
                          role="option"
                          aria-selected={rate?.rate.id === hit.rate.id}
                          onMouseDown={keepFocus}
                          onClick={() => setRate(hit)}
                          className={`flex w-full justify-between gap-2 px-2 py-1 text-left hover:bg-amber-50 dark:hover:bg-slate-700 ${rate?.rate.id === hit.rate.id ? 'bg-amber-100 dark:bg-amber-900' : ''}`}
                        >
                          <span>
                            [{hit.categoryName}]{hit.rate.condition || '標準'}
                          </span>
                          <span className="text-xs">
                            <b className="text-amber-700 dark:text-amber-300">
                              {hit.rate.rate} {hit.rate.unit}
                            </b>
                            {hit.rate.crew_size ? ` ${hit.rate.crew_size}人` : ''}
                          </span>
                        </button>
                      ))}
                    </>
                  ) : null}
                </>
              )}
            </div>
          ) : null}
        </div>
        <span className={`flex items-center gap-1 ${namesOnly ? 'pointer-events-none opacity-40' : ''}`} aria-disabled={namesOnly || undefined}>
          <span title="空欄なら、足す先の工種でいちばん後ろの作業の次の稼働日に足します。日付を入れるとその日から足します（ガントの空きマスをクリックしても入ります）">開始</span>
          <input
            type="date"
            aria-label="開始日"
            disabled={namesOnly}
            className={inputClass}
            value={startDate}
            onChange={(event) => setStartDate(event.target.value)}
          />
          <button type="button" className={small} title="今日に設定" disabled={namesOnly} onClick={() => setStartDate(todayIso())}>
            今日
          </button>
          {startDate ? (
            <button type="button" className={small} title="末尾自動に戻す" disabled={namesOnly} onClick={() => setStartDate('')}>
              ✕
            </button>
          ) : (
            <span className="text-xs text-slate-500">末尾</span>
          )}
        </span>
        <label className={`flex items-center gap-1 ${namesOnly ? 'opacity-40' : ''}`}>
          日数
          <input
            type="number"
            min={1}
            disabled={namesOnly}
            className={`${inputClass} w-16`}
            value={duration}
            onChange={(event) => setDuration(event.target.value)}
          />
        </label>
        <label
          className="flex items-center gap-1"
          title="日付・日数を入れずに作業名だけを足します。見積の拾い出し（防水工事＝塔屋／屋根1／屋根2 など）に便利です。あとで作業をクリックして日付を入れるとガントに並びます。"
        >
          <input type="checkbox" checked={namesOnly} onChange={(event) => setNamesOnly(event.target.checked)} />
          📝 名称のみ
        </label>
        {sections.length > 1 ? (
          <select
            aria-label="追加先の工種セクション"
            title="追加先の工種セクション"
            className={`${inputClass} max-w-[16rem]`}
            value={target ?? ''}
            onChange={(event) => setChosenSection(event.target.value)}
          >
            {sections.map((s) => (
              <option key={s.id} value={s.id}>
                {sectionLabel(s, categoryMap)}
              </option>
            ))}
          </select>
        ) : null}
        <button
          type="button"
          disabled={trimmed === ''}
          onClick={add}
          className={`rounded border border-transparent bg-[var(--navy)] px-3 py-1.5 text-sm font-bold text-white enabled:hover:opacity-90 ${disabledButtonLook}`}
        >
          {busy ? '追加中…' : '＋ 追加'}
        </button>
        <button
          type="button"
          className="ml-auto hidden border-b border-dotted border-slate-500 text-xs text-slate-600 lg:inline dark:text-slate-300"
          title="工事名・工期・稼働曜日をいつでも変えられます（工事名の横の「⚙ 設定」と同じ）"
          onClick={onOpenSettings}
        >
          ⚙ 工事名・工期を設定
        </button>
      </div>
      {master || rate || shownAdded || error ? (
        <div className="mt-1 flex flex-wrap items-center gap-3 text-xs">
          {master ? (
            <span className="rounded-full bg-white px-2 py-0.5 dark:bg-slate-800">
              {kind === 'application' ? '📄' : '🔍'} {master.name}
              {master.authority ? `（${master.authority}）` : ''}
              {kind === 'application' && master.lead_days > 0 ? `・審査${master.lead_days}日` : ''}
              <button type="button" className="ml-1 text-slate-500" title="検査マスタの選択を解除" onClick={() => setMaster(null)}>
                ✕
              </button>
            </span>
          ) : null}
          {rate ? (
            <span className="rounded-full bg-white px-2 py-0.5 dark:bg-slate-800">
              📏 {rate.categoryName}: {rate.rate.rate} {rate.rate.unit}
              <button type="button" className="ml-1 text-slate-500" title="歩掛の添付を解除" onClick={() => setRate(null)}>
                ✕
              </button>
            </span>
          ) : null}
          {shownAdded ? (
            <span className="min-w-0 max-w-full truncate text-green-700 dark:text-green-300" title={shownAdded}>
              ✓ 追加: {shownAdded}
            </span>
          ) : null}
          {error ? (
            <span role="alert" className="text-red-600">
              {error}
            </span>
          ) : null}
        </div>
      ) : null}
    </div>
  );
});
