// The rules of the project page's commands as pure functions of the store's rows: which rows a
// move, toggle or bulk move writes, the dates of a duplicate and of new applications, and the
// texts the commands show. The page runs the writes (`useProjectCommands.ts`).
import type { BudgetImportResult } from '../editing/budgetImport';
import type { CategoryMap, Project, Section, Task } from '../data/types';
import {
  dayNumberIso,
  hasPlannedDates,
  isoDayNumber,
  movedWorkingSpan,
  progressFraction,
  shiftIso,
  taskWeights,
  weightMode,
  type CalendarRules,
} from '../rules';
import { addWorkingIso, countWorkingIso, nextWorkingIso } from '../schedule/isoDays';
import type { FsViolation, RequirementRow } from '../schedule/analysisTypes';
import { fsViolationKey } from '../schedule/dependencyRules';
import type { TaskPatch } from '../schedule/projectStore';

export type Direction = 'up' | 'down';

export const PERMIT_SECTION_LABEL = '申請・届出';

/** The section's name in messages: its work category, or "この工種" when the map lacks it. */
export function sectionDisplayName(section: Pick<Section, 'category_id'>, categoryMap: CategoryMap): string {
  return categoryMap.get(section.category_id)?.name ?? 'この工種';
}

export function sectionDeleteQuestion(name: string, taskCount: number): string {
  return taskCount > 0
    ? `${name} を削除します。関連する ${taskCount} 件のタスクも削除されます。続行しますか？`
    : `${name} を削除します。よろしいですか？`;
}

/** Section ids in their new order after swapping one with its neighbour; null when none is there. */
export function movedSectionOrder(sections: readonly Section[], id: string, direction: Direction): string[] | null {
  const sorted = [...sections].sort((a, b) => a.sort_order - b.sort_order);
  const i = sorted.findIndex((s) => s.id === id);
  const j = direction === 'up' ? i - 1 : i + 1;
  if (i < 0 || j < 0 || j >= sorted.length) return null;
  [sorted[i], sorted[j]] = [sorted[j], sorted[i]];
  return sorted.map((s) => s.id);
}

/**
 * Task ids of the section in their new order after swapping the group of same-named tasks
 * with its neighbouring group (groups in the order of each name's first task); null when
 * either group is missing.
 */
export function movedGroupOrder(tasks: readonly Task[], sectionId: string, name: string, direction: Direction): string[] | null {
  const own = tasks.filter((t) => t.section_id === sectionId).sort((a, b) => a.sort_order - b.sort_order);
  const groups = new Map<string, Task[]>();
  for (const task of own) {
    const group = groups.get(task.name);
    if (group) group.push(task);
    else groups.set(task.name, [task]);
  }
  const list = [...groups.values()];
  const i = list.findIndex((g) => g[0].name === name);
  const j = direction === 'up' ? i - 1 : i + 1;
  if (i < 0 || j < 0 || j >= list.length) return null;
  [list[i], list[j]] = [list[j], list[i]];
  return list.flat().map((t) => t.id);
}

/** The patches that turn every task of a section into a note row, or back. */
export function noteTogglePatches(sectionTasks: readonly Task[], on: boolean): TaskPatch[] {
  return sectionTasks.map((task) => {
    const isNote = task.step_type === 'note';
    if (on) {
      return { id: task.id, patch: { step_type: 'note', step_type_prev: isNote ? (task.step_type_prev ?? null) : task.step_type } };
    }
    return { id: task.id, patch: { step_type: isNote ? (task.step_type_prev ?? null) : task.step_type, step_type_prev: null } };
  });
}

/**
 * A bulk move of the selected dated tasks by `delta` calendar days: each start moves to the
 * next working day and each task keeps its working-day length (stored as duration_days, at
 * least 1). Links are not followed. Empty when nothing moves.
 */
export function bulkMovePatches(tasks: readonly Task[], ids: readonly string[], delta: number, rules: CalendarRules): TaskPatch[] {
  if (delta === 0 || ids.length === 0) return [];
  const selected = new Set(ids);
  const patches: TaskPatch[] = [];
  for (const task of tasks) {
    if (!selected.has(task.id) || !task.planned_start || !task.planned_end) continue;
    const start = isoDayNumber(task.planned_start);
    const moved = movedWorkingSpan(start, isoDayNumber(task.planned_end), start + Math.trunc(delta), rules);
    const patch = { planned_start: dayNumberIso(moved.start), planned_end: dayNumberIso(moved.end), duration_days: moved.workingDays };
    patches.push({ id: task.id, patch });
  }
  return patches;
}

/** The tasks with the patches applied (new records for the patched ones). */
export function withPatches(tasks: readonly Task[], patches: readonly TaskPatch[]): Task[] {
  const byId = new Map(patches.map((p) => [p.id, p.patch]));
  return tasks.map((task) => {
    const patch = byId.get(task.id);
    return patch ? { ...task, ...patch } : task;
  });
}

const SHOWN_VIOLATIONS = 8;

/** The warning after a bulk move that made successors start before their predecessors allow; null when none is new. */
export function bulkMoveWarning(before: readonly FsViolation[], after: readonly FsViolation[]): string | null {
  const known = new Set(before.map(fsViolationKey));
  const fresh = after.filter((v) => !known.has(fsViolationKey(v)));
  if (fresh.length === 0) return null;
  const lines = [
    'まとめて移動した結果、先行作業より前に始まる工程ができました。',
    '（まとめて移動では、選んだ作業どうしの間隔をそのまま保つため、矢印のつながりで日付を計算し直すことはしません）',
    '',
    ...fresh
      .slice(0, SHOWN_VIOLATIONS)
      .map(
        (v) =>
          `・${v.successorName}：${v.actualStartISO} 開始 ／ 先行「${v.predecessorName}」の都合では ${v.earliestStartISO} 以降（${v.overlapDays}日 食い込み）`,
      ),
  ];
  if (fresh.length > SHOWN_VIOLATIONS) lines.push(`…ほか ${fresh.length - SHOWN_VIOLATIONS} 件`);
  lines.push('', '対処: 先行作業も一緒に動かす／後続を戻す／↶戻る（Ctrl+Z）で取り消す。');
  return lines.join('\n');
}

/**
 * Planned dates of a task's duplicate: it starts on the first working day after the original
 * ends and keeps its working-day length. Undated tasks stay undated.
 */
export function duplicateDates(
  task: Pick<Task, 'planned_start' | 'planned_end' | 'duration_days'>,
  rules: CalendarRules,
): { planned_start: string | null; planned_end: string | null; duration_days: number | null } {
  const last = task.planned_end ?? task.planned_start;
  if (!last) return { planned_start: null, planned_end: null, duration_days: task.duration_days };
  const days = task.planned_start && task.planned_end ? Math.max(1, countWorkingIso(task.planned_start, task.planned_end, rules)) : 1;
  const start = nextWorkingIso(shiftIso(last, 1), rules);
  return {
    planned_start: start,
    planned_end: addWorkingIso(start, days, rules),
    duration_days: task.planned_start && task.planned_end ? days : task.duration_days,
  };
}

/** What already counts as present: each task's application name (or its name), trimmed. */
export function presentApplications(tasks: readonly Pick<Task, 'required_application' | 'name'>[]): Set<string> {
  return new Set(tasks.map((t) => (t.required_application ?? t.name).trim()));
}

/** The rows ticked when the finder dialog opens: required and not yet present. */
export function initiallyTicked(rows: readonly RequirementRow[], present: ReadonlySet<string>): Set<string> {
  return new Set(rows.filter((r) => r.required && !present.has(r.name)).map((r) => r.name));
}

/** The application tasks for the ticked rows, placed by their timing around the project's dates. */
export function applicationTaskInputs(
  rows: readonly RequirementRow[],
  project: Pick<Project, 'id' | 'start_date' | 'planned_end'>,
  tasks: readonly Pick<Task, 'planned_end'>[],
  tasksInSection: number,
  rules: CalendarRules,
) {
  const start = project.start_date;
  let end = project.planned_end;
  if (!end) for (const t of tasks) if (t.planned_end && (!end || t.planned_end > end)) end = t.planned_end;
  end ??= start;
  return rows.map((row, k) => {
    const lead = Math.max(row.leadDays, 0);
    const base = row.timing === 'after_completion' ? end : row.timing === 'during' ? start : shiftIso(start, -lead);
    const date = nextWorkingIso(base, rules);
    return {
      project_id: project.id,
      name: row.name,
      description: row.reason,
      step_type: 'application' as const,
      required_application: row.name,
      lead_days: lead,
      planned_start: date,
      planned_end: date,
      duration_days: 1,
      sort_order: tasksInSection + k + 1,
    };
  });
}

/** The line an export's saved message adds for photos left out because their files are gone. */
function missingPhotosNotice(count: number): string[] {
  return count > 0 ? [`写真 ${count} 枚はファイルが見つからないため含めていません。`] : [];
}

/** What the project file export says once the file is written. */
export function projectFileSavedMessage(saved: { path: string; missingPhotos: number }): string {
  return [`プロジェクトを書き出しました:\n${saved.path}`, 'ダッシュボードの「📂 取込」で別PCへ取り込めます。', ...missingPhotosNotice(saved.missingPhotos)].join('\n\n');
}

/** What the project workbook export says once the workbook is saved. */
export function workbookSavedMessage(saved: { path: string; notice: string | null; missingPhotos: number }): string {
  return [`Excel を保存しました:\n${saved.path}`, ...(saved.notice ? [saved.notice] : []), ...missingPhotosNotice(saved.missingPhotos)].join('\n\n');
}

export function budgetImportMessage(result: BudgetImportResult): string {
  const lines = [
    `Tulvexa 実行予算を取り込みました${result.sourceProjectName ? `（${result.sourceProjectName}）` : ''}。`,
    `工種: 新規 ${result.sectionsCreated} / 既存へ追記 ${result.sectionsReused}　作業: ${result.tasksCreated} 件（名称のみ・金額付き）`,
    '作業をクリックして日程を入れるとガントに並びます。金額は出来高の金額按分に反映されます。',
  ];
  if (result.unresolvedCategories.length > 0) {
    lines.push(`※ 工種を特定できず「諸口」で受けた項目: ${result.unresolvedCategories.join('、')}`);
  }
  return lines.join('\n');
}

/** Earned value as a whole percent with its weighting; null while no task has both planned dates. */
export function earnedValue(tasks: readonly Task[]): { percent: number; mode: 'cost' | 'days' } | null {
  if (!tasks.some(hasPlannedDates)) return null;
  const weights = taskWeights(tasks);
  let earned = 0;
  for (const task of tasks) earned += (weights.get(task.id) ?? 0) * progressFraction(task);
  return { percent: Math.round(earned * 100), mode: weightMode(tasks) };
}
