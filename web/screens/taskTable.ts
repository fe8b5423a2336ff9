// Rows and texts of the task table view: pure functions, kept apart from the component.
import type { CategoryMap, Section, Task } from '../data/types';
import { diffDays, isNoteTask, parseIsoDate, progressFraction, taskKind, type TaskKind } from '../rules';

export type BadgeTone = 'amber' | 'violet' | 'pink' | 'slate' | 'sky' | 'grey' | 'blue' | 'green' | 'red';

export interface Badge {
  label: string;
  tone: BadgeTone;
}

export interface SectionGroup {
  section: Section;
  tasks: Task[];
}

export const TASK_TABLE_COLUMNS = ['#', '作業名', '種別', '計画期間', '実績期間', '進捗', '状態', '担当', '実績'] as const;
export const KIND_BADGE_TITLE = '工程種別（編集ダイアログで変更）';
export const EMPTY_SECTION_TEXT = 'タスクがありません。「＋ タスク」から追加してください。';
export const DASH = '—';

const KIND_BADGES: Record<TaskKind, Badge> = {
  work: { label: '作業', tone: 'amber' },
  inspection: { label: '検査', tone: 'violet' },
  application: { label: '申請', tone: 'pink' },
  curing: { label: '養生', tone: 'slate' },
  note: { label: '注記', tone: 'sky' },
};

const STATUS_BADGES: Record<string, Badge> = {
  pending: { label: '未着手', tone: 'grey' },
  active: { label: '進行中', tone: 'blue' },
  completed: { label: '完了', tone: 'green' },
  delayed: { label: '遅延', tone: 'red' },
};

/** Sections in the given order, each with its tasks by sort_order. */
export function groupTasksBySection(sections: readonly Section[], tasks: readonly Task[]): SectionGroup[] {
  const bySection = new Map<string, Task[]>();
  for (const task of tasks) {
    const list = bySection.get(task.section_id);
    if (list) list.push(task);
    else bySection.set(task.section_id, [task]);
  }
  return sections.map((section) => ({
    section,
    tasks: [...(bySection.get(section.id) ?? [])].sort((a, b) => a.sort_order - b.sort_order),
  }));
}

/** The section's label, else its category's name, else "工種 #" and the category id. */
export function sectionTitle(section: Pick<Section, 'label' | 'category_id'>, categories: CategoryMap): string {
  if (section.label) return section.label;
  const category = categories.get(section.category_id);
  if (category?.name) return category.name;
  return '工種 #' + section.category_id;
}

/** Kind badge; a kind outside the table shows as work. */
export function kindBadge(task: Pick<Task, 'step_type' | 'name'>): Badge {
  return KIND_BADGES[taskKind(task)] ?? KIND_BADGES.work;
}

/** Status badge; an unknown status shows its own text in grey. */
export function statusBadge(status: string): Badge {
  return Object.hasOwn(STATUS_BADGES, status) ? STATUS_BADGES[status] : { label: status, tone: 'grey' };
}

export interface ProgressCell {
  text: string;
  tone: 'green' | 'blue' | 'grey';
}

export function progressCell(task: Pick<Task, 'step_type' | 'status' | 'progress'>): ProgressCell {
  if (isNoteTask(task)) return { text: DASH, tone: 'grey' };
  const pct = Math.round(progressFraction(task) * 100);
  return { text: pct + '%', tone: pct >= 100 ? 'green' : pct > 0 ? 'blue' : 'grey' };
}

/** Inclusive calendar-day length of a span, or null when a date is missing, unreadable or the span runs backwards. */
function spanDays(start: string | null, end: string | null): number | null {
  if (!start || !end) return null;
  const days = diffDays(parseIsoDate(start), parseIsoDate(end), true);
  return Number.isFinite(days) && days >= 1 ? days : null;
}

/** Actual against planned length; null unless both spans are complete and run forwards. */
export function planDifference(
  task: Pick<Task, 'planned_start' | 'planned_end' | 'actual_start' | 'actual_end'>,
): Badge | null {
  const planned = spanDays(task.planned_start, task.planned_end);
  const actual = spanDays(task.actual_start, task.actual_end);
  if (planned === null || actual === null) return null;
  const d = actual - planned;
  if (d < 0) return { label: '▲ ' + -d + '日 短縮', tone: 'green' };
  if (d > 0) return { label: '▼ ' + d + '日 延長', tone: 'red' };
  return { label: '計画どおり', tone: 'grey' };
}

export function orDash(text: string | null | undefined): string {
  return text ? text : DASH;
}
