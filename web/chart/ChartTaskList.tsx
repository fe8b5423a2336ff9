// The task list left of the chart: one line per chart row at the same top as its canvas row.
// Only the rows of the band the chart's body holds painted are mounted, all of them when
// printing; each row is memoised on the identity of its row record, so an edit re-renders only
// the rows it touched.

import { memo, useState, type CSSProperties, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import type { Emphasis } from './decorations';
import { emphasisFill, emphasisStroke, rowEmphases } from './decorations';
import type { GanttRow, GanttSectionRow, GanttTaskRow } from './rowModel';
import { rowHeightOf, rowTops } from './rowModel';
import { chartLayout } from './chartLayout';
import { hexAlpha } from './colorMath';
import type { Task } from '../data/types';
import { isImeComposing } from '../frame/ime';

export interface TaskListActions {
  onTaskClick?: (task: Task) => void;
  onAddTask?: (sectionId: string) => void;
  onCommentEdit?: (task: Task) => void;
  onSectionMove?: (sectionId: string, direction: 'up' | 'down') => void;
  onSectionPinToggle?: (sectionId: string, pinned: boolean) => void;
  onSectionNoteToggle?: (sectionId: string, allNotes: boolean) => void;
  onTaskGroupMove?: (sectionId: string, rowName: string, direction: 'up' | 'down') => void;
  onTaskGroupRename?: (sectionId: string, oldName: string, newName: string) => void;
}

export interface ChartTaskListProps {
  rows: readonly GanttRow[];
  bodyHeight: number;
  /** The band of the chart (its coordinates, header included) whose rows are mounted. */
  band: { top: number; height: number };
  printing: boolean;
  emphasis: readonly Emphasis[];
  noteSections: ReadonlySet<string>;
  actions: TaskListActions;
}

/** Index of the first row whose bottom lies below y (binary search over the tops). */
function firstRowBelow(tops: readonly number[], rows: readonly GanttRow[], y: number): number {
  let lo = 0;
  let hi = rows.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (tops[mid] + rowHeightOf(rows[mid]) <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The rows to mount: those meeting the band from `top` down `height` pixels, or all of them. */
export function visibleRowRange(rows: readonly GanttRow[], tops: readonly number[], top: number, height: number, all: boolean): [number, number] {
  if (all) return [0, rows.length];
  const first = firstRowBelow(tops, rows, top);
  let end = first;
  const bottom = top + height;
  while (end < rows.length && tops[end] < bottom) end++;
  return [first, end];
}

export function ChartTaskList(props: ChartTaskListProps) {
  const { rows, emphasis, noteSections, actions } = props;
  const [editing, setEditing] = useState<{ sectionId: string; rowName: string } | null>(null);
  if (rows.length === 0) return <div className="p-3 text-sm text-slate-500">タスクがありません。</div>;
  // The chart's row tops, shared with the canvas; the list's body starts below the chart's header.
  const tops = rowTops(rows);
  const head = chartLayout.headerHeight;
  const { band } = props;
  const [first, end] = visibleRowRange(rows, tops, band.top, band.height, props.printing);
  // On screen a row's key is its slot: a scroll hands the slots of the rows it leaves behind to
  // the rows it brings in, whose lines are then updated in place instead of built anew.
  const slots = Math.ceil(band.height / chartLayout.sectionHeaderHeight) + 2;
  const keyOf = (i: number, own: string) => (props.printing ? own : 'slot' + (i % slots));
  const lines = [];
  for (let i = first; i < end; i++) {
    const row = rows[i];
    if (row.kind === 'section') {
      lines.push(
        <SectionLine
          key={keyOf(i, 's:' + row.section.id)}
          row={row}
          top={tops[i] - head}
          allNotes={noteSections.has(row.section.id)}
          actions={actions}
        />,
      );
    } else if (row.tasks.length > 0) {
      const isEditing = editing?.sectionId === row.section.id && editing.rowName === row.groupName;
      lines.push(
        <TaskLine
          key={keyOf(i, 't:' + row.section.id + ':' + row.groupName)}
          row={row}
          top={tops[i] - head}
          emphasis={emphasis}
          actions={actions}
          editing={isEditing}
          setEditing={setEditing}
        />,
      );
    }
  }
  return <div style={{ position: 'relative', height: props.bodyHeight }}>{lines}</div>;
}

const iconButton = 'px-1 text-xs leading-none opacity-90 hover:opacity-100';

const SectionLine = memo(function SectionLine(props: {
  row: GanttSectionRow;
  top: number;
  allNotes: boolean;
  actions: TaskListActions;
}) {
  const { row, top, allNotes, actions } = props;
  const id = row.section.id;
  const pinned = !!row.section.pin_print;
  const style: CSSProperties = {
    position: 'absolute',
    top,
    left: 0,
    right: 0,
    height: rowHeightOf(row),
    background: row.section.color_header,
    contain: 'strict',
  };
  return (
    <div data-list-section={id} className="flex items-center gap-1 px-2 text-sm font-bold text-white" style={style}>
      <span className="min-w-0 flex-1 truncate" title={row.categoryName}>{row.categoryName}</span>
      {actions.onSectionPinToggle && (
        <button
          type="button"
          className={iconButton}
          style={pinned ? { color: '#F59E0B' } : { opacity: 0.55 }}
          title={pinned ? '印刷（期間抜粋）で常に表示中 — クリックで解除' : '印刷（期間抜粋）で常に表示する（期間外でも出す）'}
          onClick={() => actions.onSectionPinToggle?.(id, !pinned)}
        >
          📌
        </button>
      )}
      {actions.onSectionNoteToggle && (
        <button
          type="button"
          className={iconButton}
          style={allNotes ? { color: '#38BDF8', background: 'rgba(56,189,248,0.25)', borderRadius: 3 } : { opacity: 0.55 }}
          title={
            allNotes
              ? '調整・注記（工事外）扱い中：クリティカル・出来高・工期判定に含めません — クリックで工事に戻す'
              : 'この工種の作業をすべて「調整・注記（工事外）」にする（お客様調整・音出しNG・配慮日など）'
          }
          onClick={() => actions.onSectionNoteToggle?.(id, !allNotes)}
        >
          🔕
        </button>
      )}
      {actions.onSectionMove && (
        <>
          <button type="button" className={iconButton} title="工種を上へ" onClick={() => actions.onSectionMove?.(id, 'up')}>
            ▲
          </button>
          <button type="button" className={iconButton} title="工種を下へ" onClick={() => actions.onSectionMove?.(id, 'down')}>
            ▼
          </button>
        </>
      )}
      {actions.onAddTask && (
        <button type="button" className={iconButton + ' text-base'} title="このセクションにタスクを追加" onClick={() => actions.onAddTask?.(id)}>
          ＋
        </button>
      )}
    </div>
  );
});

function isUndated(row: GanttTaskRow): boolean {
  return !row.tasks.some((t) => t.planned_start && t.planned_end);
}

function daysText(row: GanttTaskRow, undated: boolean): string {
  if (undated) return '未定';
  if (row.tasks.length > 1) return '計' + row.tasks.reduce((sum, t) => sum + (t.duration_days ?? 0), 0) + '日';
  const d = row.tasks[0].duration_days;
  return (d ?? '—') + '日';
}

const TaskLine = memo(function TaskLine(props: {
  row: GanttTaskRow;
  top: number;
  emphasis: readonly Emphasis[];
  actions: TaskListActions;
  editing: boolean;
  setEditing: (value: { sectionId: string; rowName: string } | null) => void;
}) {
  const { row, top, actions, editing, setEditing } = props;
  const first = row.tasks[0];
  const count = row.tasks.length;
  const undated = isUndated(row);
  const allNotes = row.tasks.every((t) => t.step_type === 'note');
  const emphases = undated ? [] : rowEmphases(props.emphasis, row.section.id, row.groupName, row.tasks);
  const sectionId = row.section.id;

  const style: CSSProperties = {
    position: 'absolute',
    top,
    left: 0,
    right: 0,
    height: rowHeightOf(row),
    borderBottom: '1px solid rgba(148, 163, 184, 0.15)',
    contain: 'strict',
  };
  if (undated) {
    style.background = 'rgba(239, 159, 39, 0.10)';
    style.borderLeft = '3px solid #EF9F27';
  } else {
    if (row.indexInSection % 2 === 1) style.backgroundColor = hexAlpha(row.section.color_data, 0.35);
    if (emphases.length > 0) {
      style.backgroundImage = emphases.map((e) => `linear-gradient(${emphasisFill(e)}, ${emphasisFill(e)})`).join(', ');
      style.borderLeft = '3px solid ' + emphasisStroke(emphases[emphases.length - 1]);
    }
  }
  const tip = [count > 1 ? `${row.groupName}（${count}件）` : row.groupName];
  if (undated) tip.push('名称のみ・日程未設定 — クリックで日付を入れると工程になります');
  if (first.description) tip.push('工事内容メモ: ' + first.description);

  const stop = (e: { stopPropagation(): void }) => e.stopPropagation();
  return (
    <div
      data-list-row={row.groupName}
      className="group flex cursor-pointer items-center gap-1 px-2 text-sm"
      style={style}
      title={tip.join('\n')}
      onClick={() => actions.onTaskClick?.(first)}
    >
      <span className="w-5 shrink-0 text-right text-xs text-slate-400">{row.indexInSection + 1}</span>
      {allNotes && <span title="調整・注記（工事外）">🔕</span>}
      {undated && <span title="名称のみ（日程未設定）">📝</span>}
      {editing ? (
        <RenameInput
          initial={row.groupName}
          onDone={(text) => {
            setEditing(null);
            const name = text?.trim();
            if (name && name !== row.groupName) actions.onTaskGroupRename?.(sectionId, row.groupName, name);
          }}
        />
      ) : (
        <span className={'min-w-0 flex-1 truncate' + (undated ? ' italic text-amber-600' : '')}>
          {row.groupName}
          {count > 1 && <b className="ml-1 text-amber-600">×{count}</b>}
        </span>
      )}
      {!editing && actions.onTaskGroupRename && (
        <button
          type="button"
          className="hidden px-0.5 text-xs group-hover:inline"
          title={count > 1 ? `作業名を変更（同名${count}件をまとめて）／個別に変えたいバーはガント上のバーをクリック` : '作業名を変更'}
          onClick={(e) => {
            stop(e);
            setEditing({ sectionId, rowName: row.groupName });
          }}
        >
          ✏️
        </button>
      )}
      {actions.onTaskGroupMove &&
        (['up', 'down'] as const).map((direction) => (
          <button
            key={direction}
            type="button"
            className="px-0.5 text-xs opacity-30 group-hover:opacity-100"
            title={direction === 'up' ? '作業を上へ' : '作業を下へ'}
            onClick={(e) => {
              stop(e);
              actions.onTaskGroupMove?.(sectionId, row.groupName, direction);
            }}
          >
            {direction === 'up' ? '▲' : '▼'}
          </button>
        ))}
      {actions.onCommentEdit && (
        <button
          type="button"
          className={'px-0.5 text-xs ' + (first.description ? 'text-amber-500' : 'hidden group-hover:inline')}
          title={first.description ? '工事内容メモ: ' + first.description : '工事内容メモを追加'}
          onClick={(e) => {
            stop(e);
            actions.onCommentEdit?.(first);
          }}
        >
          💬
        </button>
      )}
      <span className="w-14 shrink-0 text-right text-xs text-slate-600 dark:text-slate-400">{daysText(row, undated)}</span>
    </div>
  );
});

/** The row-name editor: Enter or leaving commits, Escape cancels; neither acts while composing. */
function RenameInput({ initial, onDone }: { initial: string; onDone: (text: string | null) => void }) {
  const [text, setText] = useState(initial);
  const [done, setDone] = useState(false);
  const finish = (value: string | null) => {
    if (done) return;
    setDone(true);
    onDone(value);
  };
  const onKeyDown = (e: ReactKeyboardEvent<HTMLInputElement>) => {
    e.stopPropagation();
    if (isImeComposing(e.nativeEvent)) return;
    if (e.key === 'Enter') finish(text);
    else if (e.key === 'Escape') finish(null);
  };
  return (
    <input
      autoFocus
      aria-label="作業名"
      className="min-w-0 rounded border border-slate-300 px-1 text-sm"
      style={{ width: '70%' }}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onKeyDown={onKeyDown}
      onBlur={() => finish(text)}
      onClick={(e) => e.stopPropagation()}
      onPointerDown={(e) => e.stopPropagation()}
    />
  );
}
