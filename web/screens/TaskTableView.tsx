// The project page's task table: a card per section with its tasks. It holds no state and
// writes nothing; every button and editable cell calls back to the project page.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { CategoryMap, Section, Task } from '../data/types';
import { usePrinting } from '../frame/usePrinting';
import { type Band, SCROLL_FRAME, useVisibleBand } from '../frame/useVisibleBand';
import { HeightBook, type Span, spanOf, wholeSpan } from '../frame/windowing';
import { isNoteTask } from '../rules';
import {
  type Badge,
  type BadgeTone,
  DASH,
  EMPTY_SECTION_TEXT,
  KIND_BADGE_TITLE,
  TASK_TABLE_COLUMNS,
  type SectionGroup,
  groupTasksBySection,
  kindBadge,
  orDash,
  planDifference,
  progressCell,
  sectionTitle,
  statusBadge,
} from './taskTable';

export interface TaskTableViewProps {
  sections: readonly Section[];
  tasks: readonly Task[];
  categoryMap: CategoryMap;
  onAddTask: (sectionId: string) => void;
  onEditTask: (task: Task) => void;
  onActualInput: (task: Task) => void;
  onDeleteSection: (section: Section) => void;
  onDuplicateSection: (section: Section) => void;
  onSaveTemplate: (section: Section) => void;
  onDuplicateTask: (task: Task) => void;
}

const BADGE_CLASS: Record<BadgeTone, string> = {
  amber: 'bg-amber-100 text-amber-800',
  violet: 'bg-violet-100 text-violet-800',
  pink: 'bg-pink-100 text-pink-800',
  slate: 'bg-slate-200 text-slate-700',
  sky: 'bg-sky-100 text-sky-800',
  grey: 'bg-gray-100 text-gray-700',
  blue: 'bg-blue-100 text-blue-800',
  green: 'bg-green-100 text-green-800',
  red: 'bg-red-100 text-red-800',
};

const PROGRESS_CLASS = { green: 'text-green-700', blue: 'text-blue-700', grey: 'text-gray-400' } as const;

function BadgeChip({ badge, title }: { badge: Badge; title?: string }) {
  return (
    <span title={title} className={'inline-block whitespace-nowrap rounded px-1.5 py-0.5 text-xs ' + BADGE_CLASS[badge.tone]}>
      {badge.label}
    </span>
  );
}

/** Gap between cards (`gap-4`) and the column's padding (`p-4`), in pixels. */
const CARD_GAP = 16;
const LIST_PADDING = 16;

interface CardWindow {
  group: SectionGroup;
  /** Rows of the section rendered, and the heights that stand in for those left out. */
  rows: Span;
}

/** The cards and rows that meet the band, with the heights that stand in for the rest. */
function windowCards(groups: readonly SectionGroup[], heads: HeightBook, rows: HeightBook, band: Band | null) {
  const cardHeights: number[] = [];
  const rowHeights: number[][] = [];
  for (const { section, tasks } of groups) {
    const heights = tasks.length === 0 ? [rows.height('empty:' + section.id)] : tasks.map((t) => rows.height(t.id));
    rowHeights.push(heights);
    cardHeights.push(heads.height(section.id) + heights.reduce((a, b) => a + b, 0) + CARD_GAP);
  }
  const cards = band ? spanOf(cardHeights, band.top - LIST_PADDING, band.bottom - LIST_PADDING) : wholeSpan(groups.length);
  const shown: CardWindow[] = [];
  let y = LIST_PADDING + cards.before;
  for (let i = cards.start; i < cards.end; i++) {
    const head = heads.height(groups[i].section.id);
    const span = band ? spanOf(rowHeights[i], band.top - y - head, band.bottom - y - head) : wholeSpan(rowHeights[i].length);
    shown.push({ group: groups[i], rows: span });
    y += cardHeights[i];
  }
  // Each card's height above counts its gap; the flex column adds one after a stand-in anyway.
  const before = Math.max(0, cards.before - CARD_GAP);
  const after = Math.max(0, cards.after - CARD_GAP);
  return { shown, before: cards.start > 0 ? before : 0, after: cards.end < groups.length ? after : 0 };
}

/** Reads the heights of what was rendered into the books; true when any changed. */
function measureCards(list: HTMLElement, shown: readonly CardWindow[], heads: HeightBook, rows: HeightBook): boolean {
  let changed = false;
  const cards = list.querySelectorAll<HTMLElement>(':scope > section');
  shown.forEach(({ group, rows: span }, i) => {
    const card = cards[i];
    const body = card?.querySelector('tbody');
    if (!card || !body) return;
    const bodyHeight = body.getBoundingClientRect().height;
    changed = heads.record(group.section.id, card.getBoundingClientRect().height - bodyHeight) || changed;
    const rendered = [...body.rows].filter((r) => !r.hasAttribute('data-stand-in'));
    if (group.tasks.length === 0) {
      changed = rows.record('empty:' + group.section.id, bodyHeight) || changed;
      return;
    }
    rendered.forEach((row, k) => {
      const task = group.tasks[span.start + k];
      if (task) changed = rows.record(task.id, row.getBoundingClientRect().height) || changed;
    });
  });
  return changed;
}

/**
 * The task table: one card per section, reading only; every action goes back to the project page.
 * Only the cards and rows near the visible part are rendered, stand-ins of their measured (or
 * estimated) height keep the scroll size; printing renders every row.
 */
export function TaskTableView(props: TaskTableViewProps) {
  const groups = useMemo(() => groupTasksBySection(props.sections, props.tasks), [props.sections, props.tasks]);
  const { band, listRef, list } = useVisibleBand<HTMLDivElement>();
  const printing = usePrinting({ pageOnly: true });
  const books = useRef({ heads: new HeightBook(70), rows: new HeightBook(45) }).current;
  const [, setMeasured] = useState(0);
  const { shown, before, after } = windowCards(groups, books.heads, books.rows, printing ? null : band);
  useLayoutEffect(() => {
    if (list && measureCards(list, shown, books.heads, books.rows)) setMeasured((n) => n + 1);
  });
  return (
    <div className="h-full overflow-auto" {...SCROLL_FRAME}>
      <div ref={listRef} className="mx-auto flex max-w-[72rem] flex-col gap-4 p-4">
        {before > 0 && <div aria-hidden style={{ height: before }} />}
        {shown.map(({ group, rows }) => (
          <SectionCard key={group.section.id} {...props} section={group.section} sectionTasks={group.tasks} window={rows} />
        ))}
        {after > 0 && <div aria-hidden style={{ height: after }} />}
      </div>
    </div>
  );
}

const headerButton = 'rounded bg-white/20 px-2 py-0.5 text-xs hover:bg-white/30';

function StandIn({ height }: { height: number }) {
  return height > 0 ? (
    <tr aria-hidden data-stand-in="" style={{ height }}>
      <td colSpan={TASK_TABLE_COLUMNS.length} className="p-0" />
    </tr>
  ) : null;
}

function SectionCard({
  section,
  sectionTasks: tasks,
  window,
  sections: _sections,
  tasks: _allTasks,
  categoryMap,
  onAddTask,
  onDeleteSection,
  onDuplicateSection,
  onSaveTemplate,
  ...rowActions
}: TaskTableViewProps & { section: Section; sectionTasks: Task[]; window: Span }) {
  const title = sectionTitle(section, categoryMap);
  return (
    <section className="overflow-hidden rounded-lg border border-gray-200 bg-white shadow-sm dark:border-slate-700 dark:bg-slate-800" aria-label={title}>
      <header
        className="flex items-center gap-2 px-3 py-2 font-bold text-white"
        style={{ backgroundColor: section.color_header }}
      >
        <h3 className="min-w-0 flex-1 truncate" title={title}>
          {title}
        </h3>
        <span className="shrink-0 text-sm">{tasks.length + ' タスク'}</span>
        <button type="button" className={headerButton} onClick={() => onAddTask(section.id)}>
          ＋ タスク
        </button>
        <button
          type="button"
          className={headerButton}
          title="この工種を複製（階別・反復向け）"
          onClick={() => onDuplicateSection(section)}
        >
          ⎘ 複製
        </button>
        <button
          type="button"
          className={headerButton}
          title="この工種の作業の並び・日数・矢印をマイテンプレートに保存（ほかの工事で使う）"
          onClick={() => onSaveTemplate(section)}
        >
          ☆ テンプレに保存
        </button>
        <button
          type="button"
          className={headerButton + ' hover:bg-red-600'}
          title="この工種セクションを削除"
          onClick={() => onDeleteSection(section)}
        >
          ✕
        </button>
      </header>
      <div className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead className="bg-gray-50 text-left text-xs text-gray-500 dark:bg-slate-900 dark:text-slate-400">
            <tr>
              {TASK_TABLE_COLUMNS.map((column) => (
                <th key={column} className="whitespace-nowrap px-2 py-1 font-medium">
                  {column}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {tasks.length === 0 ? (
              <tr>
                <td colSpan={TASK_TABLE_COLUMNS.length} className="px-2 py-4 text-center text-gray-400">
                  {EMPTY_SECTION_TEXT}
                </td>
              </tr>
            ) : (
              <>
                <StandIn height={window.before} />
                {tasks.slice(window.start, window.end).map((task, i) => (
                  <TaskRow key={task.id} task={task} position={window.start + i + 1} {...rowActions} />
                ))}
                <StandIn height={window.after} />
              </>
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}

function TaskRow({
  task,
  position,
  onEditTask,
  onActualInput,
  onDuplicateTask,
}: Pick<TaskTableViewProps, 'onEditTask' | 'onActualInput' | 'onDuplicateTask'> & { task: Task; position: number }) {
  const edit = () => onEditTask(task);
  const editable = 'cursor-pointer px-2 py-1';
  const progress = progressCell(task);
  const difference = planDifference(task);
  return (
    <tr className="group border-t border-gray-100 hover:bg-gray-50 dark:border-slate-700 dark:hover:bg-slate-700">
      <td className={editable + ' text-gray-400'} onClick={edit}>
        {position}
      </td>
      <td className={editable} onClick={edit}>
        {isNoteTask(task) && (
          <span title="調整・注記（工事外）" className="mr-1">
            🔕
          </span>
        )}
        <span className="inline-block max-w-[28rem] truncate align-bottom" title={task.name}>
          {task.name}
        </span>
        <button
          type="button"
          title="このタスクを複製"
          className="ml-1 invisible rounded px-1 text-xs text-gray-500 hover:bg-gray-200 group-hover:visible"
          onClick={(e) => {
            e.stopPropagation();
            onDuplicateTask(task);
          }}
        >
          ⎘
        </button>
      </td>
      <td className={editable} onClick={edit}>
        <BadgeChip badge={kindBadge(task)} title={KIND_BADGE_TITLE} />
      </td>
      <td className={editable + ' whitespace-nowrap'} onClick={edit}>
        <div>{orDash(task.planned_start)}</div>
        <div className="text-xs text-gray-500">{'〜 ' + orDash(task.planned_end)}</div>
      </td>
      <td className="whitespace-nowrap px-2 py-1">
        <div>{task.actual_start ? task.actual_start : <span className="text-gray-400">{DASH}</span>}</div>
        <div className="text-xs text-gray-500">{'〜 ' + orDash(task.actual_end)}</div>
        {difference && <BadgeChip badge={difference} />}
      </td>
      <td className={'px-2 py-1 ' + PROGRESS_CLASS[progress.tone]}>{progress.text}</td>
      <td className="px-2 py-1">
        <BadgeChip badge={statusBadge(task.status)} />
      </td>
      <td className="px-2 py-1">{orDash(task.assignee)}</td>
      <td className="px-2 py-1">
        <button type="button" title="実績入力" onClick={() => onActualInput(task)}>
          📝
        </button>
      </td>
    </tr>
  );
}
