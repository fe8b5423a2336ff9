// The emphasis popover: add a period, a section, a task row, all note rows or the selected
// rows as translucent bands, and edit or remove each band. Every edit hands the whole list up
// at once; the chart screen redraws and stores it after a pause.

import { useState } from 'react';
import type { CategoryMap, Section, Task } from '../data/types';
import { shiftIso, toIsoDate } from '../rules';
import type { Emphasis, EmphasisKind } from './decorations';
import { emphasisFill, emphasisLabel, emphasisStroke, newEmphasis } from './decorations';
import { isImeComposing } from '../frame/ime';

export interface EmphasisEditorProps {
  emphasis: readonly Emphasis[];
  onChange: (list: Emphasis[]) => void;
  sections: readonly Section[];
  tasks: readonly Task[];
  categoryMap: CategoryMap;
  selectedIds: ReadonlySet<string>;
}

type Form = 'range' | 'section' | 'row' | null;

function sectionNameOf(section: Section, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || '工種';
}

interface RowOption {
  value: string;
  sectionId: string;
  rowName: string;
  text: string;
}

/** One option per task row: sections in order, names in the order of their tasks. */
export function rowOptions(sections: readonly Section[], tasks: readonly Task[], categoryMap: CategoryMap): RowOption[] {
  const out: RowOption[] = [];
  for (const section of [...sections].sort((a, b) => a.sort_order - b.sort_order)) {
    const counts = new Map<string, number>();
    for (const t of [...tasks].filter((t) => t.section_id === section.id).sort((a, b) => a.sort_order - b.sort_order)) {
      counts.set(t.name, (counts.get(t.name) ?? 0) + 1);
    }
    const name = sectionNameOf(section, categoryMap);
    for (const [rowName, n] of counts) {
      out.push({
        value: out.length + '',
        sectionId: section.id,
        rowName,
        text: name + ' › ' + rowName + (n > 1 ? '（×' + n + '）' : ''),
      });
    }
  }
  return out;
}

/** Row emphases for the selected tasks, in task order, skipping pairs already in the list. */
export function selectionRowEmphases(list: readonly Emphasis[], tasks: readonly Task[], selected: ReadonlySet<string>): Emphasis[] {
  const have = new Set(list.filter((e) => e.kind === 'row').map((e) => (e.kind === 'row' ? e.sectionId + '\u0000' + e.rowName : '')));
  const added: Emphasis[] = [];
  for (const t of tasks) {
    if (!selected.has(t.id)) continue;
    const key = t.section_id + '\u0000' + t.name;
    if (have.has(key)) continue;
    have.add(key);
    const e = newEmphasis('row', { sectionId: t.section_id, rowName: t.name });
    if (e) added.push(e);
  }
  return added;
}

/** Enter must not submit a half-composed caption. */
const guardIme = (e: React.KeyboardEvent) => {
  if ((e.key === 'Enter' || e.key === 'Escape') && isImeComposing(e.nativeEvent)) e.stopPropagation();
};

const smallButton = 'rounded border border-slate-300 bg-white px-2 py-0.5 text-xs hover:bg-slate-50 disabled:opacity-40';
const noteOnButton = 'rounded border border-sky-400 bg-sky-100 px-2 py-0.5 text-xs text-sky-800';

export function EmphasisEditor(props: EmphasisEditorProps) {
  const { emphasis, onChange, sections, tasks, categoryMap, selectedIds } = props;
  const [form, setForm] = useState<Form>(null);
  const today = toIsoDate(new Date());
  const [rangeStart, setRangeStart] = useState(today);
  const [rangeEnd, setRangeEnd] = useState(() => shiftIso(today, 6));
  const [caption, setCaption] = useState('');
  const [sectionChoice, setSectionChoice] = useState('');
  const [rowChoice, setRowChoice] = useState('');

  const ordered = [...sections].sort((a, b) => a.sort_order - b.sort_order);
  const rows = rowOptions(sections, tasks, categoryMap);
  const hasNote = emphasis.some((e) => e.kind === 'note');
  const anyNoteTask = tasks.some((t) => t.step_type === 'note');
  const names = {
    sectionName: (id: string) => {
      const s = sections.find((x) => x.id === id);
      return s ? sectionNameOf(s, categoryMap) : null;
    },
  };

  const add = (kind: EmphasisKind, extra: Record<string, unknown> = {}) => {
    const e = newEmphasis(kind, extra);
    if (e) onChange([...emphasis, e]);
    setForm(null);
  };
  const replace = (id: string, patch: Partial<Emphasis>) =>
    onChange(emphasis.map((e) => (e.id === id ? ({ ...e, ...patch } as Emphasis) : e)));
  const toggleForm = (f: Form) => setForm(form === f ? null : f);

  return (
    <div className="space-y-2 text-xs">
      <div>
        <b className="text-sm">強調表示</b> <span className="text-slate-400">印刷・A3・Excel にも反映</span>
      </div>
      <div className="flex flex-wrap gap-1">
        <button type="button" className={smallButton} onClick={() => toggleForm('range')}>
          ＋ 期間
        </button>
        <button type="button" className={smallButton} onClick={() => toggleForm('section')}>
          ＋ 工種
        </button>
        <button type="button" className={smallButton} onClick={() => toggleForm('row')}>
          ＋ 作業行
        </button>
        <button
          type="button"
          className={hasNote ? noteOnButton : smallButton}
          title={anyNoteTask ? '工事外の調整（🔕）の行をまとめて強調します' : '工事外の調整（🔕）の作業がまだありません'}
          onClick={() => (hasNote ? onChange(emphasis.filter((e) => e.kind !== 'note')) : add('note'))}
        >
          🔕 工事外の調整{hasNote ? '（ON）' : ''}
        </button>
        {selectedIds.size > 0 && (
          <button
            type="button"
            className={smallButton}
            title="ドラッグで囲んで選んだバーの作業行を強調します"
            onClick={() => {
              onChange([...emphasis, ...selectionRowEmphases(emphasis, tasks, selectedIds)]);
              setForm(null);
            }}
          >
            ＋ 選択中の作業行（{selectedIds.size}）
          </button>
        )}
      </div>

      {form === 'range' && (
        <div className="space-y-1 rounded bg-slate-50 p-2">
          <div className="flex items-center gap-1">
            <input type="date" aria-label="強調の開始日" value={rangeStart} onChange={(e) => setRangeStart(e.target.value)} />
            〜
            <input type="date" aria-label="強調の終了日" value={rangeEnd} onChange={(e) => setRangeEnd(e.target.value)} />
          </div>
          <input
            className="w-full rounded border border-slate-300 px-1"
            placeholder="見出し（任意）例: 足場期間／騒音配慮"
            value={caption}
            onChange={(e) => setCaption(e.target.value)}
            onKeyDown={guardIme}
          />
          <button
            type="button"
            className={smallButton}
            disabled={!rangeStart || !rangeEnd}
            onClick={() => {
              add('range', { start: rangeStart, end: rangeEnd, label: caption });
              setCaption('');
            }}
          >
            この期間を強調
          </button>
        </div>
      )}
      {form === 'section' && (
        <div className="flex gap-1 rounded bg-slate-50 p-2">
          <select className="flex-1" aria-label="強調する工種" value={sectionChoice} onChange={(e) => setSectionChoice(e.target.value)}>
            <option value="">工種を選ぶ</option>
            {ordered.map((s) => (
              <option key={s.id} value={s.id}>
                {sectionNameOf(s, categoryMap)}
              </option>
            ))}
          </select>
          <button
            type="button"
            className={smallButton}
            disabled={!sectionChoice}
            onClick={() => {
              add('section', { sectionId: sectionChoice });
              setSectionChoice('');
            }}
          >
            追加
          </button>
        </div>
      )}
      {form === 'row' && (
        <div className="flex gap-1 rounded bg-slate-50 p-2">
          <select className="min-w-0 flex-1" aria-label="強調する作業行" value={rowChoice} onChange={(e) => setRowChoice(e.target.value)}>
            <option value="">作業行を選ぶ</option>
            {rows.map((r) => (
              <option key={r.value} value={r.value}>
                {r.text}
              </option>
            ))}
          </select>
          <button
            type="button"
            className={smallButton}
            disabled={!rowChoice}
            onClick={() => {
              const r = rows.find((x) => x.value === rowChoice);
              if (r) add('row', { sectionId: r.sectionId, rowName: r.rowName });
              setRowChoice('');
            }}
          >
            追加
          </button>
        </div>
      )}

      {emphasis.length === 0 ? (
        <p className="text-slate-500">まだ強調はありません。期間・工種・作業行を選ぶと、ガントに半透明の帯を敷いて目立たせます。</p>
      ) : (
        <ul className="max-h-72 space-y-2 overflow-y-auto" data-emphasis-list>
          {emphasis.map((e) => (
            <li key={e.id} className="space-y-1 rounded border border-slate-200 p-1.5">
              <div className="flex items-center gap-1.5">
                <input type="checkbox" title="表示／非表示（設定は残ります）" checked={e.enabled} onChange={(ev) => replace(e.id, { enabled: ev.target.checked })} />
                <span
                  className="inline-block shrink-0"
                  style={{ width: 16, height: 12, background: emphasisFill(e), border: '1px solid ' + emphasisStroke(e) }}
                />
                <span className={'min-w-0 flex-1 truncate' + (e.enabled ? '' : ' text-slate-400 line-through')}>{emphasisLabel(e, names)}</span>
                <input type="color" title="色" value={e.color.toLowerCase()} onChange={(ev) => replace(e.id, { color: ev.target.value.toUpperCase() })} />
                <button type="button" title="削除" className="px-1 text-slate-500 hover:text-red-600" onClick={() => onChange(emphasis.filter((x) => x.id !== e.id))}>
                  ✕
                </button>
              </div>
              <label className="flex items-center gap-1.5">
                <span>透過</span>
                <input
                  type="range"
                  min={5}
                  max={80}
                  step={1}
                  aria-label="強調の濃さ"
                  value={Math.round(e.opacity * 100)}
                  onChange={(ev) => replace(e.id, { opacity: Number(ev.target.value) / 100 })}
                />
                <span>{Math.round(e.opacity * 100)}%</span>
              </label>
              {e.kind === 'range' && (
                <div className="flex flex-wrap items-center gap-1">
                  <input type="date" aria-label="開始日" value={e.start} onChange={(ev) => replace(e.id, { start: ev.target.value })} />
                  〜
                  <input type="date" aria-label="終了日" value={e.end} onChange={(ev) => replace(e.id, { end: ev.target.value })} />
                  <input
                    className="min-w-0 flex-1 rounded border border-slate-300 px-1"
                    placeholder="見出し"
                    value={e.label ?? ''}
                    onChange={(ev) => replace(e.id, { label: ev.target.value })}
                    onKeyDown={guardIme}
                  />
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
