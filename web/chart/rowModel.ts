// The chart's rows: sections and their task rows stacked from the top of the body, and the
// rectangles through which the pointer finds bars. Pure; the canvas and the left task list
// share these rows so that their lines match.

import type { CategoryMap, Section, Task } from '../data/types';
import { actualSpan } from '../rules';
import type { DayInput } from './chartDays';
import { chartLayout } from './chartLayout';
import { dateToX } from './dayAxis';
import { changedPositions } from '../schedule/taskListMemo';

export interface GanttSectionRow {
  kind: 'section';
  section: Section;
  categoryName: string;
}

export interface GanttTaskRow {
  kind: 'taskgroup';
  section: Section;
  /** The section's tasks of one name, by planned_start (undated first). */
  tasks: Task[];
  groupName: string;
  /** 0-based position among the section's task rows. */
  indexInSection: number;
}

export type GanttRow = GanttSectionRow | GanttTaskRow;

export type BarTarget = 'planned' | 'actual';

export interface HitRect {
  taskId: string;
  target: BarTarget;
  x1: number;
  x2: number;
  y: number;
  h: number;
}

/** Label of a section row: its own label, else the work category's name, else the id. */
export function sectionRowName(section: Section, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || '工種 #' + section.category_id;
}

function byPlannedStart(a: Task, b: Task): number {
  const x = a.planned_start ?? '';
  const y = b.planned_start ?? '';
  return x < y ? -1 : x > y ? 1 : 0;
}

function tasksBySection(tasks: readonly Task[]): Map<string, Task[]> {
  const bySection = new Map<string, Task[]>();
  for (const task of tasks) {
    const list = bySection.get(task.section_id);
    if (list) list.push(task);
    else bySection.set(task.section_id, [task]);
  }
  return bySection;
}

function bySortOrder(sections: readonly Section[]): Section[] {
  return [...sections].sort((a, b) => a.sort_order - b.sort_order);
}

/** A section's row and then one row per task name, the section's tasks (`own`) in list order. */
function sectionRows(section: Section, own: readonly Task[], categoryName: string): GanttRow[] {
  const rows: GanttRow[] = [{ kind: 'section', section, categoryName }];
  const groups = new Map<string, Task[]>();
  for (const task of [...own].sort((a, b) => a.sort_order - b.sort_order)) {
    const group = groups.get(task.name);
    if (group) group.push(task);
    else groups.set(task.name, [task]);
  }
  let indexInSection = 0;
  for (const [groupName, group] of groups) {
    rows.push({ kind: 'taskgroup', section, tasks: group.sort(byPlannedStart), groupName, indexInSection: indexInSection++ });
  }
  return rows;
}

export function buildChartRows(
  sections: readonly Section[],
  tasks: readonly Task[],
  categoryMap: CategoryMap,
): GanttRow[] {
  const bySection = tasksBySection(tasks);
  const rows: GanttRow[] = [];
  for (const section of bySortOrder(sections)) {
    rows.push(...sectionRows(section, bySection.get(section.id) ?? [], sectionRowName(section, categoryMap)));
  }
  return rows;
}

/** The rows of one section as last built, with the task list they were built from. */
interface SectionRows {
  section: Section;
  own: readonly Task[];
  categoryName: string;
  rows: GanttRow[];
}

interface LastRows {
  sections: readonly Section[];
  tasks: readonly Task[];
  categoryMap: CategoryMap;
  rows: GanttRow[];
  bySection: Map<string, SectionRows>;
}

// The last answer of chartRowsOf, replaced by the next; reused only for the same lists and map.
let lastRows: LastRows | null = null;

function sameList<T>(a: readonly T[], b: readonly T[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** `rows` of a section with each row that equals one of `before` (same section, place and tasks) replaced by that record. */
function keepUnchangedRows(before: readonly GanttRow[] | undefined, rows: GanttRow[]): GanttRow[] {
  if (!before) return rows;
  const byKey = new Map<string, GanttRow>();
  for (const row of before) byKey.set(row.kind === 'section' ? '' : 't:' + row.groupName, row);
  return rows.map((row) => {
    const old = byKey.get(row.kind === 'section' ? '' : 't:' + row.groupName);
    if (!old || old.kind !== row.kind || old.section !== row.section) return row;
    if (row.kind === 'section') return old.kind === 'section' && old.categoryName === row.categoryName ? old : row;
    return old.kind === 'taskgroup' && old.indexInSection === row.indexInSection && sameList(old.tasks, row.tasks) ? old : row;
  });
}

/**
 * Each section's tasks after an edit that changed records in place (the same ids in the same
 * order, none moved to another section): the lists of the untouched sections are the ones kept,
 * so they compare equal at once. Null for any other change.
 */
function regroupedInPlace(last: LastRows, tasks: readonly Task[]): Map<string, readonly Task[]> | null {
  const changed = changedPositions(last.tasks, tasks);
  if (!changed) return null;
  const fresh = new Map<string, Task>();
  const touched = new Set<string>();
  for (const i of changed) {
    if (tasks[i].section_id !== last.tasks[i].section_id) return null;
    fresh.set(tasks[i].id, tasks[i]);
    touched.add(tasks[i].section_id);
  }
  const grouped = new Map<string, readonly Task[]>();
  for (const [id, kept] of last.bySection) grouped.set(id, touched.has(id) ? kept.own.map((t) => fresh.get(t.id) ?? t) : kept.own);
  return grouped;
}

/**
 * `buildChartRows` remembering its last answer: the task list and the canvas show the same
 * data and so share one row list instead of building it twice. After an edit only the sections
 * whose tasks changed are grouped again, and every row that did not change keeps its record,
 * so memoised list rows stay put and the chart index is patched only where rows changed.
 */
export function chartRowsOf(sections: readonly Section[], tasks: readonly Task[], categoryMap: CategoryMap): GanttRow[] {
  const last = lastRows;
  if (last && last.sections === sections && last.tasks === tasks && last.categoryMap === categoryMap) return last.rows;
  const grouped = (last && last.sections === sections && last.categoryMap === categoryMap && regroupedInPlace(last, tasks)) || tasksBySection(tasks);
  const bySection = new Map<string, SectionRows>();
  const rows: GanttRow[] = [];
  let same = last !== null;
  for (const section of bySortOrder(sections)) {
    const own = grouped.get(section.id) ?? [];
    const categoryName = sectionRowName(section, categoryMap);
    const before = last?.bySection.get(section.id);
    const kept =
      before && before.section === section && before.categoryName === categoryName && sameList(before.own, own)
        ? before
        : { section, own, categoryName, rows: keepUnchangedRows(before?.rows, sectionRows(section, own, categoryName)) };
    bySection.set(section.id, kept);
    for (const row of kept.rows) {
      if (same && last!.rows[rows.length] !== row) same = false;
      rows.push(row);
    }
  }
  const result = same && rows.length === last!.rows.length ? last!.rows : rows;
  lastRows = { sections, tasks, categoryMap, rows: result, bySection };
  return result;
}

export function rowHeightOf(row: GanttRow): number {
  return row.kind === 'section' ? chartLayout.sectionHeaderHeight : chartLayout.rowHeight;
}

// Kept while the row list lives: a row list and the layout are never changed.
const topsOfRows = new WeakMap<readonly GanttRow[], readonly number[]>();

/**
 * The top of every row, in row order; the body starts below the header. Remembered per row
 * list, which the index, the hit rectangles and each paint of one edit all ask for.
 */
export function rowTops(rows: readonly GanttRow[]): readonly number[] {
  const kept = topsOfRows.get(rows);
  if (kept) return kept;
  const tops: number[] = [];
  let y = chartLayout.headerHeight;
  for (const row of rows) {
    tops.push(y);
    y += rowHeightOf(row);
  }
  topsOfRows.set(rows, tops);
  return tops;
}

/** Header height plus every row. */
export function rowsHeight(rows: readonly GanttRow[]): number {
  const tops = rowTops(rows);
  return tops.length === 0 ? chartLayout.headerHeight : tops[tops.length - 1] + rowHeightOf(rows[rows.length - 1]);
}

export interface RowAtY {
  row: GanttRow;
  index: number;
  top: number;
  height: number;
}

/** The row whose band holds y (top inclusive, bottom exclusive); null in the header or below. */
export function rowAtY(rows: readonly GanttRow[], y: number): RowAtY | null {
  let top = chartLayout.headerHeight;
  if (!(y >= top)) return null;
  for (let index = 0; index < rows.length; index++) {
    const height = rowHeightOf(rows[index]);
    if (y < top + height) return { row: rows[index], index, top, height };
    top += height;
  }
  return null;
}

/**
 * Planned and actual rectangles of every dated task that does not start before the chart,
 * top to bottom; a task with an actual bar splits its row at the gap between the bars.
 */
export function buildHitRects(rows: readonly GanttRow[], start: DayInput, dayWidth: number, today: Date): HitRect[] {
  const rects: HitRect[] = [];
  const tops = rowTops(rows);
  rows.forEach((row, index) => {
    if (row.kind === 'taskgroup') rects.push(...rowHitRects(row, tops[index], start, dayWidth, today));
  });
  return rects;
}

/** The rectangles of one task row whose band starts at `rowTop`; they stay inside the band. */
export function rowHitRects(row: GanttTaskRow, rowTop: number, start: DayInput, dayWidth: number, today: Date): HitRect[] {
  const rects: HitRect[] = [];
  const rowH = chartLayout.rowHeight;
  const divide = Math.round(rowTop + rowH / 2);
  for (const task of row.tasks) {
    if (!task.planned_start || !task.planned_end) continue;
    const x1 = dateToX(task.planned_start, start, dayWidth);
    if (!(x1 >= 0)) continue;
    const x2 = dateToX(task.planned_end, start, dayWidth) + dayWidth;
    const actual = actualSpan(task, today);
    if (!actual) {
      rects.push({ taskId: task.id, target: 'planned', x1, x2, y: rowTop + 2, h: rowH - 4 });
      continue;
    }
    rects.push({ taskId: task.id, target: 'planned', x1, x2, y: rowTop + 2, h: Math.max(divide - (rowTop + 2), 4) });
    rects.push({
      taskId: task.id,
      target: 'actual',
      x1: dateToX(actual.start, start, dayWidth),
      x2: dateToX(actual.end, start, dayWidth) + dayWidth,
      y: divide,
      h: Math.max(rowTop + rowH - 2 - divide, 4),
    });
  }
  return rects;
}

/**
 * The planned bar a link may end on, with 3 px of slack at both ends and a minimum width; a bar
 * that contains the point wins over the slack of its neighbour.
 */
export function linkTargetAt(rects: readonly HitRect[], x: number, y: number): HitRect | null {
  let slack: HitRect | null = null;
  for (const r of rects) {
    if (r.target !== 'planned') continue;
    if (y < r.y || y > r.y + r.h) continue;
    const right = Math.max(r.x2, r.x1 + 3);
    if (x >= r.x1 && x < right) return r;
    if (!slack && x >= r.x1 - 3 && x <= right + 3) slack = r;
  }
  return slack;
}
