// The task editor's predecessors: chips of the chosen ones, a grouped select of the tasks that
// may precede (nothing that would close a loop), and a check of the start against them.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { Section, Task } from '../data/types';
import { inputClass } from '../frame/FormField';
import type { CalendarRules } from '../rules';
import { candidateGroups, chosenEarliestStart, type CandidateGroup, type PickerGraph } from './predecessorChoices';
import { shortDateLabel } from './taskEditorForm';

export interface PredecessorPickerProps {
  graph: PickerGraph;
  selected: readonly string[];
  onChange: (ids: string[]) => void;
  sections: readonly Section[];
  sectionName: (section: Section) => string;
  start: string;
  rules: CalendarRules;
  onAlignStart: (start: string) => void;
}

export function PredecessorPicker({ graph, selected, onChange, sections, sectionName, start, rules, onAlignStart }: PredecessorPickerProps) {
  const [filter, setFilter] = useState('');
  const groups = useMemo(
    () => candidateGroups(graph, selected, sections, sectionName, filter),
    [graph, selected, sections, sectionName, filter],
  );
  const earliest = useMemo(() => chosenEarliestStart(graph, selected, rules), [graph, selected, rules]);
  const sectionById = useMemo(() => new Map(sections.map((s) => [s.id, s])), [sections]);
  const chosen = selected.map((id) => graph.tasks.get(id)).filter((t): t is Task => t !== undefined);

  return (
    <fieldset className="rounded border border-slate-200 p-3 dark:border-slate-700">
      <legend className="px-1 text-xs font-medium text-slate-600 dark:text-slate-300">
        先行作業（この作業の前に終わっている必要がある作業）{chosen.length > 0 ? ` — ${chosen.length} 件` : ''}
      </legend>
      {chosen.length === 0 ? (
        <p className="text-xs text-slate-500 dark:text-slate-400">
          まだありません。先行を付けると、先行の日程が動いたときにこの作業も連動し、クリティカルパスの計算に入ります。
        </p>
      ) : (
        <ul className="flex flex-wrap gap-1">
          {chosen.map((t) => {
            const section = sectionById.get(t.section_id);
            return (
              <li
                key={t.id}
                title={`${section ? sectionName(section) : ''} ／ ${t.name}`}
                className="inline-flex items-center gap-1 rounded-full border border-slate-300 bg-slate-50 px-2 py-0.5 text-xs dark:border-slate-600 dark:bg-slate-700"
              >
                {t.name}〜{shortDateLabel(t.planned_end)}
                <button
                  type="button"
                  title="この先行を外す"
                  aria-label={`先行「${t.name}」を外す`}
                  className="text-slate-500 hover:text-red-600"
                  onClick={() => onChange(selected.filter((id) => id !== t.id))}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div className="mt-2 flex gap-2">
        <CandidateSelect groups={groups} onChoose={(id) => onChange([...selected, id])} />
        <input
          type="text"
          className={`${inputClass} w-32`}
          placeholder="絞り込み"
          aria-label="先行作業の候補を絞り込む"
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
        />
      </div>
      <p className="mt-1 text-xs text-slate-500 dark:text-slate-400">
        後の作業から前の作業へ戻る組（矢印が輪になる組）と、調整・注記（工事外）の行は候補に出しません。ガントの「➝ 矢印を引く」でも繋げます。
      </p>
      {earliest !== null && start && start < earliest ? (
        <div role="status" className="mt-2 rounded border border-amber-300 bg-amber-50 p-2 text-xs text-amber-800 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-200">
          開始日（{shortDateLabel(start)}）が先行の終わりより前です。先行の都合では {shortDateLabel(earliest)} 以降になります。
          <button
            type="button"
            className="ml-2 rounded border border-amber-400 bg-white px-2 py-0.5 text-amber-800 hover:bg-amber-100 dark:bg-amber-900 dark:text-amber-100"
            onClick={() => onAlignStart(earliest)}
          >
            開始日を {shortDateLabel(earliest)} に合わせる
          </button>
        </div>
      ) : null}
    </fieldset>
  );
}

/**
 * The select of the candidates. A big project offers thousands of them, and a select lays out
 * every option it holds: the options are put in when the select is first reached (focus,
 * press or key), not while the editor opens. They are plain elements with text only.
 */
function CandidateSelect({ groups, onChoose }: { groups: readonly CandidateGroup[]; onChoose: (id: string) => void }) {
  const select = useRef<HTMLSelectElement>(null);
  const filled = useRef(false);

  const fill = () => {
    const element = select.current;
    if (!element || filled.current) return;
    filled.current = true;
    const list = document.createDocumentFragment();
    for (const group of groups) {
      const optgroup = document.createElement('optgroup');
      optgroup.label = group.sectionName;
      for (const t of group.tasks) {
        const option = document.createElement('option');
        option.value = t.id;
        option.textContent = `${t.name}（${shortDateLabel(t.planned_start)}〜${shortDateLabel(t.planned_end)}）`;
        optgroup.append(option);
      }
      list.append(optgroup);
    }
    element.append(list);
    element.value = '';
  };

  useLayoutEffect(() => {
    const element = select.current;
    if (!element) return;
    const wasFilled = filled.current;
    filled.current = false;
    element.replaceChildren(new Option('＋ 先行作業を追加…', ''));
    if (wasFilled) fill();
    // `fill` reads the groups of this render.
  }, [groups]);

  return (
    <select
      ref={select}
      aria-label="先行作業を追加"
      className={`${inputClass} min-w-0 flex-1`}
      onFocus={fill}
      onMouseDown={fill}
      onKeyDown={fill}
      onChange={(event) => {
        const id = event.target.value;
        event.target.value = '';
        if (id) onChoose(id);
      }}
    />
  );
}
