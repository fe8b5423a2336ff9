// Rules of links between tasks: approval lead times of applications, the graph around a task,
// the check of a new link, earliest starts and the links whose successor starts too early.

import { isNoteTask, taskKind, type CalendarRules, isoDiff, shiftIso } from '../rules';
import type { Dependency, Task } from '../data/types';
import type { ApplicationFit, ApplicationLeadRow, FsViolation, LinkCheckCode } from './analysisTypes';
import {
  effectiveLag,
  indexLinks,
  isFs,
  laterIso,
  leadDaysOf,
  linksOf,
  taskMapOf,
  fsPredecessorLinks,
  type TaskMap,
} from './fsLinks';
import { countWorkingIso, fsEarliestStart, prevWorkingIso, subtractWorkingIso } from './isoDays';

export { effectiveLag, fsPredecessorLinks } from './fsLinks';

function isApplication(task: Task): boolean {
  return taskKind(task) === 'application';
}

/** Earliest planned_start among the tasks that a task links to (links of every type). */
function earliestSuccessorStart(taskId: string, out: ReadonlyMap<string, readonly Dependency[]>, tasks: TaskMap): string | null {
  let first: string | null = null;
  for (const l of linksOf(out, taskId)) {
    const start = tasks.get(l.successor_id)?.planned_start;
    if (start && (first === null || start < first)) first = start;
  }
  return first;
}

function submitDeadline(successorStart: string, lead: number, rules: CalendarRules | undefined): string {
  const day = shiftIso(successorStart, -(lead + 1));
  return rules ? prevWorkingIso(day, rules) : day;
}

/** One row per application task with a planned end, in task order. */
export function applicationLeadCheck(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules?: CalendarRules,
): ApplicationLeadRow[] {
  const map = taskMapOf(tasks);
  const { out } = indexLinks(links);
  const rows: ApplicationLeadRow[] = [];
  for (const task of tasks) {
    if (!isApplication(task) || !task.planned_end) continue;
    const lead = leadDaysOf(task);
    const approvalISO = shiftIso(task.planned_end, lead);
    const successorStartISO = earliestSuccessorStart(task.id, out, map);
    const submitDeadlineISO = successorStartISO === null ? null : submitDeadline(successorStartISO, lead, rules);
    rows.push({
      taskId: task.id,
      name: task.name,
      leadDays: lead,
      approvalISO,
      successorStartISO,
      submitDeadlineISO,
      slackDays: submitDeadlineISO === null ? null : isoDiff(task.planned_end, submitDeadlineISO),
      startsBeforeApproval: successorStartISO !== null && successorStartISO <= approvalISO,
    });
  }
  return rows;
}

export function findStartsBeforeApproval(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules?: CalendarRules,
): ApplicationLeadRow[] {
  return applicationLeadCheck(tasks, links, rules).filter((r) => r.startsBeforeApproval);
}

/**
 * New dates for an application so that it is submitted by its deadline, keeping its
 * working-day length; null when it has started, is undated, or links to no dated task.
 */
export function fitApplicationBefore(
  task: Task,
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): ApplicationFit | null {
  if (!isApplication(task) || !task.planned_start || !task.planned_end) return null;
  if (task.actual_start || task.actual_end) return null;
  const map = taskMapOf(tasks);
  const { out } = indexLinks(links);
  const successorStart = earliestSuccessorStart(task.id, out, map);
  if (successorStart === null) return null;
  const end = submitDeadline(successorStart, leadDaysOf(task), rules);
  const length = Math.max(countWorkingIso(task.planned_start, task.planned_end, rules), 1);
  const start = subtractWorkingIso(end, length, rules);
  let collisionNote: string | null = null;
  for (const l of fsPredecessorLinks(links, task.id)) {
    const predecessor = map.get(l.predecessor_id);
    if (!predecessor?.planned_end) continue;
    if (fsEarliestStart(predecessor.planned_end, effectiveLag(l, map), rules) > start) {
      collisionNote = `先行「${predecessor.name}」の終了より前になります。先行側の日程もご確認ください`;
      break;
    }
  }
  return { planned_start: start, planned_end: end, collisionNote };
}

function reach(from: string, next: ReadonlyMap<string, readonly Dependency[]>, forward: boolean): Set<string> {
  const seen = new Set<string>([from]);
  const found = new Set<string>();
  const queue = [from];
  for (let i = 0; i < queue.length; i++) {
    for (const l of linksOf(next, queue[i])) {
      const id = forward ? l.successor_id : l.predecessor_id;
      if (seen.has(id)) continue;
      seen.add(id);
      found.add(id);
      queue.push(id);
    }
  }
  return found;
}

/** Tasks upstream (from which the task is reached) and downstream of a task, over every link type. */
export function dependencyClosure(taskId: string, links: readonly Dependency[]): { up: Set<string>; down: Set<string> } {
  const { out, into } = indexLinks(links);
  return { up: reach(taskId, into, false), down: reach(taskId, out, true) };
}

function downstream(taskId: string, links: readonly Dependency[]): Set<string> {
  return reach(taskId, indexLinks(links).out, true);
}

/** Dated tasks that are neither upstream nor downstream of the task. */
export function findParallelCandidates(taskId: string, tasks: readonly Task[], links: readonly Dependency[]): Set<string> {
  const { up, down } = dependencyClosure(taskId, links);
  const result = new Set<string>();
  for (const t of tasks) {
    if (t.id === taskId || !t.planned_start || !t.planned_end) continue;
    if (!up.has(t.id) && !down.has(t.id)) result.add(t.id);
  }
  return result;
}

/** Why a link from predecessor to successor may not be made, or null when it may. */
export function checkLink(
  tasks: readonly Task[],
  links: readonly Dependency[],
  predecessorId: string,
  successorId: string,
): LinkCheckCode | null {
  if (predecessorId === successorId) return 'self';
  const predecessor = tasks.find((t) => t.id === predecessorId);
  const successor = tasks.find((t) => t.id === successorId);
  if (!predecessor || !successor) return 'missing';
  if (isNoteTask(predecessor) || isNoteTask(successor)) return 'note';
  if (links.some((l) => l.predecessor_id === predecessorId && l.successor_id === successorId)) return 'duplicate';
  if (downstream(successorId, links).has(predecessorId)) return 'cycle';
  return null;
}

export const linkCheckMessages: Readonly<Record<LinkCheckCode, string>> = {
  self: '同じ作業どうしは繋げません',
  duplicate: 'すでに繋がっています',
  cycle: '繋ぐと矢印が輪になります（後の作業から前の作業へ戻る）',
  note: '調整・注記（工事外）の行は繋げません',
  missing: '作業が見つかりません',
};

/** Tasks that may become a predecessor of the task, in list order. */
export function predecessorCandidates(tasks: readonly Task[], links: readonly Dependency[], taskId: string): Task[] {
  const task = tasks.find((t) => t.id === taskId);
  if (!task || isNoteTask(task)) return [];
  const direct = new Set(links.filter((l) => l.successor_id === taskId).map((l) => l.predecessor_id));
  const down = downstream(taskId, links);
  return tasks.filter((t) => t.id !== taskId && !isNoteTask(t) && !direct.has(t.id) && !down.has(t.id));
}

/** The latest start that the task's FS predecessors allow, or null without a dated one. */
export function earliestStart(
  tasks: readonly Task[],
  links: readonly Dependency[],
  taskId: string,
  rules: CalendarRules,
): string | null {
  const map = taskMapOf(tasks);
  let latest: string | null = null;
  for (const l of fsPredecessorLinks(links, taskId)) {
    const end = map.get(l.predecessor_id)?.planned_end;
    if (end) latest = laterIso(latest, fsEarliestStart(end, effectiveLag(l, map), rules));
  }
  return latest;
}

/** FS links whose successor starts before the link allows, in link order. */
export function findStartBeforePredecessor(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): FsViolation[] {
  const map = taskMapOf(tasks);
  const result: FsViolation[] = [];
  for (const l of links) {
    if (!isFs(l)) continue;
    const predecessor = map.get(l.predecessor_id);
    const successor = map.get(l.successor_id);
    if (!predecessor?.planned_end || !successor?.planned_start) continue;
    const earliest = fsEarliestStart(predecessor.planned_end, effectiveLag(l, map), rules);
    if (successor.planned_start < earliest) {
      result.push({
        successorId: successor.id,
        successorName: successor.name,
        predecessorId: predecessor.id,
        predecessorName: predecessor.name,
        earliestStartISO: earliest,
        actualStartISO: successor.planned_start,
        overlapDays: isoDiff(successor.planned_start, earliest),
      });
    }
  }
  return result;
}

export function fsViolationKey(v: FsViolation): string {
  return `${v.predecessorId}->${v.successorId}`;
}
