// Rebuild of planned dates from working-day durations: every dated construction task is placed
// forward, predecessors first, on the earliest start its FS links allow. Tasks with actual
// dates stay where they are; note rows never move and do not count for the project end.

import type { CalendarRules } from '../rules';
import type { Task } from '../data/types';
import type { DatePatch, RebuildInput, RebuildResult } from './analysisTypes';
import { effectiveLag, isFs, linksOf, taskMapOf } from './fsLinks';
import { isoDiff } from '../rules';
import { addWorkingIso, countWorkingIso, fsEarliestStart, nextWorkingIso } from './isoDays';
import { scheduledGraph } from './fsGraph';

export const REBUILD_CYCLE_WARNING = '依存関係に循環があるため再作成できません。依存の矢印をご確認ください。';
export const REBUILD_NON_FS_WARNING =
  'FS（終了→開始）以外の依存（FF/SS/SF）があります。これらは自動調整の対象外のため、該当タスクの日程は手動でご確認ください。';

/** Working-day length of a task: its planned span when dated, else duration_days; at least 1. */
export function currentWorkdays(task: Task, rules: CalendarRules): number {
  const n =
    task.planned_start && task.planned_end
      ? countWorkingIso(task.planned_start, task.planned_end, rules)
      : (task.duration_days ?? 1);
  return Math.max(n, 1);
}

/** Calendar days a − b; null when either is missing. */
export function isoDayDiff(a: string | null | undefined, b: string | null | undefined): number | null {
  if (!a || !b) return null;
  return isoDiff(b, a);
}

function latestEnd(tasks: readonly Task[], placed?: Map<string, DatePatch>): string | null {
  let end: string | null = null;
  for (const t of tasks) {
    const e = placed?.get(t.id)?.planned_end ?? (t.planned_end as string);
    if (end === null || e > end) end = e;
  }
  return end;
}

export function rebuildSchedule(input: RebuildInput): RebuildResult {
  const { tasks, dependencies, rules, durations } = input;
  const { considered, index } = scheduledGraph(tasks, dependencies);
  // Every dated task with actual dates is protected, note rows too (they never move anyway).
  const pinned = new Set(
    tasks.filter((t) => t.planned_start && t.planned_end && (t.actual_start || t.actual_end)).map((t) => t.id),
  );
  const endBefore = latestEnd(considered);
  const result: RebuildResult = {
    updates: new Map(),
    pinned,
    projectEndISO: endBefore,
    projectEndBeforeISO: endBefore,
    warnings: [],
  };
  if (considered.length === 0) return result;

  // Predecessors first; the free tasks by planned_start, ties in task order.
  const remaining = new Map<string, number>();
  for (const t of considered) remaining.set(t.id, linksOf(index.into, t.id).length);
  const free = considered
    .map((t, i) => ({ t, i }))
    .filter(({ t }) => remaining.get(t.id) === 0)
    .sort((a, b) => {
      const sa = a.t.planned_start as string;
      const sb = b.t.planned_start as string;
      return sa < sb ? -1 : sa > sb ? 1 : a.i - b.i;
    });
  const order = free.map(({ t }) => t.id);
  for (let i = 0; i < order.length; i++) {
    for (const l of linksOf(index.out, order[i])) {
      const left = (remaining.get(l.successor_id) as number) - 1;
      remaining.set(l.successor_id, left);
      if (left === 0) order.push(l.successor_id);
    }
  }
  if (order.length < considered.length) {
    result.warnings.push(REBUILD_CYCLE_WARNING);
    return result;
  }

  const map = taskMapOf(considered);
  const placed = new Map<string, DatePatch>();
  for (const id of order) {
    if (pinned.has(id)) continue;
    const task = map.get(id) as Task;
    const given = durations.get(id);
    const n = Math.max(given !== undefined && given > 0 ? given : currentWorkdays(task, rules), 1);
    let start: string | null = null;
    for (const l of linksOf(index.into, id)) {
      const predecessor = map.get(l.predecessor_id) as Task;
      const end = placed.get(predecessor.id)?.planned_end ?? (predecessor.planned_end as string);
      const s = fsEarliestStart(end, effectiveLag(l, map), rules);
      if (start === null || s > start) start = s;
    }
    start ??= nextWorkingIso(task.planned_start as string, rules);
    const patch: DatePatch = { planned_start: start, planned_end: addWorkingIso(start, n, rules), duration_days: n };
    placed.set(id, patch);
    const durationChanged = task.duration_days !== null && task.duration_days !== undefined && task.duration_days !== n;
    if (patch.planned_start !== task.planned_start || patch.planned_end !== task.planned_end || durationChanged) {
      result.updates.set(id, patch);
    }
  }
  if (dependencies.some((l) => !isFs(l) && (result.updates.has(l.predecessor_id) || result.updates.has(l.successor_id)))) {
    result.warnings.push(REBUILD_NON_FS_WARNING);
  }
  result.projectEndISO = latestEnd(considered, placed);
  return result;
}
