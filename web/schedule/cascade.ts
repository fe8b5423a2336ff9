// Finish-to-start cascade: after a task was moved, every FS successor downstream of it lands on
// its earliest start (earlier as well as later), keeping its working-day length.
//
// The successors are placed once each in topological order. Only when the FS links downstream
// of the moved task really form a loop does the stepwise walk run, bounded by a step budget,
// and report the loop.

import type { Dependency, Task } from '../data/types';
import type { CascadeInput, CascadeResult, DatePatch, DateUpdate } from './analysisTypes';
import { isFs, leadDaysOf, linkLagDays } from './fsLinks';
import { numberedLinks, type NumberedLinks } from './linkNumbers';
import { addWorkingDayNumbers, countWorkingDayNumbers, dayNumberIso, isoDayNumber, taskKind, type CalendarRules } from '../rules';
import { fsEarliestStartNumber, spanWorkdays } from './isoDays';

export const CASCADE_LOOP_WARNING = '依存関係に循環の可能性があり、連鎖計算を打ち切りました。';
export const CASCADE_NON_FS_WARNING =
  'FS（終了→開始）以外の依存（FF/SS/SF）があります。これらは自動スケジュール調整の対象外のため、該当タスクの日程は手動でご確認ください。';

// Tasks are numbered by their place in the list (the moved one after them when it is not in
// it), and the FS links walked by number (`numberedLinks`): the run keeps its placements in
// arrays by number and looks up no id per link.
interface Run {
  tasks: readonly Task[];
  links: readonly Dependency[];
  graph: NumberedLinks;
  rules: CalendarRules;
  placed: (DatePatch | undefined)[];
  /** The end day number of each placed task, kept so it need not be read back from its text. */
  placedEnds: Float64Array;
  /** Placed task numbers in the order first placed. */
  placedOrder: number[];
}

function isPlaceable(task: Task | undefined): task is Task {
  return !!task && !!task.planned_start && !!task.planned_end;
}

/**
 * The latest FS earliest start over all the task's predecessors in the list, or null; also null
 * when only a predecessor placed in this run counts and none was.
 */
function targetStart(run: Run, i: number, onlyAfterPlaced: boolean): number | null {
  const { inStart, inTask, inLink } = run.graph;
  let target: number | null = null;
  let afterPlaced = false;
  for (let e = inStart[i]; e < inStart[i + 1]; e++) {
    const p = inTask[e];
    const wasPlaced = run.placed[p] !== undefined;
    if (wasPlaced) afterPlaced = true;
    const predecessor = run.tasks[p];
    if (!predecessor) continue;
    let end: number;
    if (wasPlaced) end = run.placedEnds[p];
    else {
      if (!predecessor.planned_end) continue;
      end = isoDayNumber(predecessor.planned_end);
    }
    const lag = taskKind(predecessor) === 'application' ? leadDaysOf(predecessor) : linkLagDays(run.links[inLink[e]]);
    const start = fsEarliestStartNumber(end, lag, run.rules);
    // NaN never wins, as an invalid day never compares later.
    if (target === null || start > target) target = start;
  }
  return onlyAfterPlaced && !afterPlaced ? null : target;
}

function setPlaced(run: Run, i: number, patch: DatePatch, end: number): void {
  if (run.placed[i] === undefined) run.placedOrder.push(i);
  run.placed[i] = patch;
  run.placedEnds[i] = end;
}

/**
 * Places the successor on its target start, keeping its working-day length; false when it
 * stays where it is. With onlyAfterPlaced, a task none of whose predecessors was placed stays.
 */
function placeSuccessor(run: Run, i: number, onlyAfterPlaced = false): boolean {
  const target = targetStart(run, i, onlyAfterPlaced);
  if (target === null) return false;
  const successor = run.tasks[i];
  const current = run.placed[i];
  const start = isoDayNumber(current?.planned_start ?? (successor.planned_start as string));
  if (start === target) return false;
  const end = isoDayNumber(current?.planned_end ?? (successor.planned_end as string));
  const n = Math.max(countWorkingDayNumbers(start, end, run.rules), 1);
  const placedEnd = addWorkingDayNumbers(target, n, run.rules);
  setPlaced(run, i, { planned_start: dayNumberIso(target), planned_end: dayNumberIso(placedEnd), duration_days: n }, placedEnd);
  return true;
}

/**
 * The tasks reachable from the moved one over FS links into dated tasks, in topological order,
 * and whether they loop.
 */
function downstreamOrder(run: Run, moved: number): { order: number[]; loops: boolean } {
  const { outStart, outTask } = run.graph;
  // Each reached task is expanded once, so counting its links here counts every link among
  // them; -1 marks a task not reached.
  const indegree = new Int32Array(run.graph.ids.length).fill(-1);
  indegree[moved] = 0;
  let reached = 1;
  const stack = [moved];
  while (stack.length > 0) {
    const i = stack.pop() as number;
    for (let e = outStart[i]; e < outStart[i + 1]; e++) {
      const s = outTask[e];
      if (indegree[s] >= 0) indegree[s]++;
      else if (isPlaceable(run.tasks[s])) {
        indegree[s] = 1;
        reached++;
        stack.push(s);
      }
    }
  }
  if (indegree[moved] > 0) return { order: [], loops: true };
  const order = [moved];
  for (let k = 0; k < order.length; k++) {
    const i = order[k];
    for (let e = outStart[i]; e < outStart[i + 1]; e++) {
      const s = outTask[e];
      if (indegree[s] > 0 && --indegree[s] === 0) order.push(s);
    }
  }
  return { order, loops: order.length < reached };
}

/** Places each task after all its predecessors, when one of them was placed in this run. */
function placeInOrder(run: Run, order: number[]): void {
  for (let k = 1; k < order.length; k++) placeSuccessor(run, order[k], true);
}

/** The stepwise walk with its budget, for links that loop. */
function placeStepwise(run: Run, moved: number, taskCount: number, linkCount: number, warnings: string[]): void {
  const { outStart, outTask } = run.graph;
  const budget = (taskCount + linkCount) * 4 + 16;
  const queue = [moved];
  let steps = 0;
  for (let head = 0; head < queue.length; head++) {
    if (++steps > budget) {
      warnings.push(CASCADE_LOOP_WARNING);
      return;
    }
    const i = queue[head];
    for (let e = outStart[i]; e < outStart[i + 1]; e++) {
      const s = outTask[e];
      if (isPlaceable(run.tasks[s]) && placeSuccessor(run, s)) queue.push(s);
    }
  }
}

function touchesPlaced(run: Run): boolean {
  const isPlaced = (id: string) => {
    const i = run.graph.indexOf.get(id);
    return i !== undefined && run.placed[i] !== undefined;
  };
  return run.links.some((l) => !isFs(l) && (isPlaced(l.predecessor_id) || isPlaced(l.successor_id)));
}

export function cascadeFinishToStart(input: CascadeInput): CascadeResult {
  const { taskId, newStart, newEnd, tasks, dependencies, rules } = input;
  const graph = numberedLinks(tasks, dependencies, taskId);
  const size = graph.ids.length;
  const run: Run = {
    tasks, links: dependencies, graph, rules,
    placed: new Array(size), placedEnds: new Float64Array(size), placedOrder: [],
  };
  const moved = graph.indexOf.get(taskId) as number;
  const warnings: string[] = [];
  const patch = { planned_start: newStart, planned_end: newEnd, duration_days: spanWorkdays(newStart, newEnd, rules) };
  setPlaced(run, moved, patch, isoDayNumber(newEnd));
  const { order, loops } = downstreamOrder(run, moved);
  if (loops) placeStepwise(run, moved, tasks.length, dependencies.length, warnings);
  else placeInOrder(run, order);
  if (touchesPlaced(run)) warnings.push(CASCADE_NON_FS_WARNING);
  const updates: DateUpdate[] = run.placedOrder.map((i) => ({ id: graph.ids[i], patch: run.placed[i] as DatePatch }));
  return { updates, warnings };
}
