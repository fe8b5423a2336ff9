// Finish-to-start cascade: after a task was moved, every FS successor downstream of it lands on
// its earliest start (earlier as well as later), keeping its working-day length.
//
// The successors are placed once each in topological order. Only when the FS links downstream
// of the moved task really form a loop does the stepwise walk run, bounded by a step budget,
// and report the loop.

import type { Dependency, Task } from '../data/types';
import type { CascadeInput, CascadeResult, DatePatch, DateUpdate } from './analysisTypes';
import { effectiveLag, indexLinks, isFs, linksOf, tasksById, type LinkIndex, type TaskMap } from './fsLinks';
import { addWorkingDayNumbers, dayNumberIso, isoDayNumber, type CalendarRules } from '../rules';
import { fsEarliestStartNumber, spanWorkdays } from './isoDays';

export const CASCADE_LOOP_WARNING = '依存関係に循環の可能性があり、連鎖計算を打ち切りました。';
export const CASCADE_NON_FS_WARNING =
  'FS（終了→開始）以外の依存（FF/SS/SF）があります。これらは自動スケジュール調整の対象外のため、該当タスクの日程は手動でご確認ください。';

interface Run {
  tasks: TaskMap;
  fs: LinkIndex;
  rules: CalendarRules;
  placed: Map<string, DatePatch>;
  /** The end day number of each placed task, kept so it need not be read back from its text. */
  placedEnds: Map<string, number>;
}

function isPlaceable(task: Task | undefined): task is Task {
  return !!task && !!task.planned_start && !!task.planned_end;
}

/** The latest FS earliest start over all the task's predecessors in the list, or null. */
function targetStart(run: Run, taskId: string): number | null {
  let target: number | null = null;
  for (const l of linksOf(run.fs.into, taskId)) {
    const predecessor = run.tasks.get(l.predecessor_id);
    if (!predecessor) continue;
    let end = run.placedEnds.get(predecessor.id);
    if (end === undefined) {
      if (!predecessor.planned_end) continue;
      end = isoDayNumber(predecessor.planned_end);
    }
    const start = fsEarliestStartNumber(end, effectiveLag(l, run.tasks), run.rules);
    // NaN never wins, as an invalid day never compares later.
    if (target === null || start > target) target = start;
  }
  return target;
}

function place(run: Run, id: string, start: number, n: number): void {
  const end = addWorkingDayNumbers(start, n, run.rules);
  run.placed.set(id, { planned_start: dayNumberIso(start), planned_end: dayNumberIso(end), duration_days: n });
  run.placedEnds.set(id, end);
}

/** Places the successor on its target start; false when it stays where it is. */
function placeSuccessor(run: Run, successor: Task): boolean {
  const target = targetStart(run, successor.id);
  if (target === null) return false;
  const current = run.placed.get(successor.id);
  const start = current?.planned_start ?? (successor.planned_start as string);
  if (isoDayNumber(start) === target) return false;
  const end = current?.planned_end ?? (successor.planned_end as string);
  place(run, successor.id, target, spanWorkdays(start, end, run.rules));
  return true;
}

/**
 * The tasks reachable from the moved one over FS links into dated tasks, in topological order,
 * and whether they loop.
 */
function downstreamOrder(run: Run, movedId: string): { order: string[]; loops: boolean } {
  // Each reached task is expanded once, so counting its links here counts every link among them.
  const indegree = new Map<string, number>([[movedId, 0]]);
  const stack = [movedId];
  while (stack.length > 0) {
    for (const l of linksOf(run.fs.out, stack.pop() as string)) {
      const s = l.successor_id;
      const count = indegree.get(s);
      if (count !== undefined) indegree.set(s, count + 1);
      else if (isPlaceable(run.tasks.get(s))) {
        indegree.set(s, 1);
        stack.push(s);
      }
    }
  }
  if ((indegree.get(movedId) as number) > 0) return { order: [], loops: true };
  const order = [movedId];
  for (let i = 0; i < order.length; i++) {
    for (const l of linksOf(run.fs.out, order[i])) {
      const left = indegree.get(l.successor_id);
      if (left === undefined) continue;
      indegree.set(l.successor_id, left - 1);
      if (left === 1) order.push(l.successor_id);
    }
  }
  return { order, loops: order.length < indegree.size };
}

function hasPlacedPredecessor(run: Run, id: string): boolean {
  for (const l of linksOf(run.fs.into, id)) if (run.placed.has(l.predecessor_id)) return true;
  return false;
}

/** Places each task after all its predecessors, when one of them was placed in this run. */
function placeInOrder(run: Run, order: string[]): void {
  for (let i = 1; i < order.length; i++) {
    const id = order[i];
    if (hasPlacedPredecessor(run, id)) placeSuccessor(run, run.tasks.get(id) as Task);
  }
}

/** The stepwise walk with its budget, for links that loop. */
function placeStepwise(run: Run, movedId: string, taskCount: number, linkCount: number, warnings: string[]): void {
  const budget = (taskCount + linkCount) * 4 + 16;
  const queue = [movedId];
  let steps = 0;
  for (let head = 0; head < queue.length; head++) {
    if (++steps > budget) {
      warnings.push(CASCADE_LOOP_WARNING);
      return;
    }
    for (const l of linksOf(run.fs.out, queue[head])) {
      const successor = run.tasks.get(l.successor_id);
      if (isPlaceable(successor) && placeSuccessor(run, successor)) queue.push(successor.id);
    }
  }
}

function touchesPlaced(links: readonly Dependency[], placed: Map<string, DatePatch>): boolean {
  return links.some((l) => !isFs(l) && (placed.has(l.predecessor_id) || placed.has(l.successor_id)));
}

export function cascadeFinishToStart(input: CascadeInput): CascadeResult {
  const { taskId, newStart, newEnd, tasks, dependencies, rules } = input;
  const run: Run = {
    tasks: tasksById(tasks),
    fs: indexLinks(dependencies, isFs),
    rules,
    placed: new Map(),
    placedEnds: new Map(),
  };
  const warnings: string[] = [];
  run.placed.set(taskId, {
    planned_start: newStart,
    planned_end: newEnd,
    duration_days: spanWorkdays(newStart, newEnd, rules),
  });
  run.placedEnds.set(taskId, isoDayNumber(newEnd));
  const { order, loops } = downstreamOrder(run, taskId);
  if (loops) placeStepwise(run, taskId, tasks.length, dependencies.length, warnings);
  else placeInOrder(run, order);
  if (touchesPlaced(dependencies, run.placed)) warnings.push(CASCADE_NON_FS_WARNING);
  const updates: DateUpdate[] = [];
  for (const [id, patch] of run.placed) updates.push({ id, patch });
  return { updates, warnings };
}
