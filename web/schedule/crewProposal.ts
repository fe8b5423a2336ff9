// Crew-increase proposal: one crew at a time goes to the task of the driving chain (the chain
// of FS links that fixes the end date) whose duration shrinks most, until the rebuilt plan
// meets the contract end, no task can take another crew, or 200 rounds have run.

import { daysFromQuantity, type CalendarRules } from '../rules';
import type { Dependency, Task } from '../data/types';
import type { CrewProposal, CrewProposalInput, CrewProposalItem, RebuildResult } from './analysisTypes';
import { effectiveLag, linksOf, taskMapOf } from './fsLinks';
import { fsEarliestStart } from './isoDays';
import { scheduledGraph } from './fsGraph';
import { isoDayDiff, rebuildSchedule, REBUILD_CYCLE_WARNING } from './rebuild';

const MAX_ROUNDS = 200;

/**
 * The tasks that drive the end date, from the task that ends last backwards: a predecessor
 * drives a task when its FS earliest start is exactly the task's start.
 */
export function drivingChain(
  result: RebuildResult,
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): string[] {
  const { considered, index } = scheduledGraph(tasks, links);
  const map = taskMapOf(considered);
  const startOf = (t: Task) => result.updates.get(t.id)?.planned_start ?? (t.planned_start as string);
  const endOf = (t: Task) => result.updates.get(t.id)?.planned_end ?? (t.planned_end as string);
  let current: Task | null = null;
  for (const t of considered) if (current === null || endOf(t) > endOf(current)) current = t;
  const chain: string[] = [];
  const inChain = new Set<string>();
  while (current !== null && !inChain.has(current.id)) {
    chain.push(current.id);
    inChain.add(current.id);
    const start = startOf(current);
    let driver: Task | null = null;
    for (const l of linksOf(index.into, current.id)) {
      const predecessor = map.get(l.predecessor_id) as Task;
      if (fsEarliestStart(endOf(predecessor), effectiveLag(l, map), rules) === start) driver = predecessor;
    }
    current = driver;
  }
  return chain;
}

export function proposeCrewIncrease(input: CrewProposalInput): CrewProposal {
  const { tasks, dependencies, rules, base, deadlineISO } = input;
  const maxCrew = input.maxCrew ?? 4;
  const maxAdded = input.maxAdditionalWorkers ?? null;
  const excluded = input.excluded ?? new Set<string>();
  const baseById = new Map(base.map((row) => [row.taskId, row]));
  const startCrews = new Map(base.map((row) => [row.taskId, Math.max(row.crew, 1)]));
  const crews = new Map(startCrews);
  const durations = new Map<string, number>();
  const setDuration = (taskId: string) => {
    const row = baseById.get(taskId);
    if (!row) return;
    const days = daysFromQuantity(row.quantity, row.rate, crews.get(taskId));
    if (days >= 1) durations.set(taskId, days);
  };
  for (const row of base) setDuration(row.taskId);

  let rebuilt = rebuildSchedule({ tasks, dependencies, rules, durations });
  const looped = rebuilt.warnings.includes(REBUILD_CYCLE_WARNING);
  let totalAddedWorkers = 0;
  for (let round = 0; round < MAX_ROUNDS && !looped; round++) {
    const overrun = isoDayDiff(rebuilt.projectEndISO, deadlineISO);
    if (overrun === null || overrun <= 0) break;
    let best: { taskId: string; shrink: number; size: number } | null = null;
    for (const taskId of drivingChain(rebuilt, tasks, dependencies, rules)) {
      const row = baseById.get(taskId);
      if (!row || excluded.has(taskId)) continue;
      const crew = crews.get(taskId) as number;
      if (crew >= maxCrew) continue;
      const shrink = daysFromQuantity(row.quantity, row.rate, crew) - daysFromQuantity(row.quantity, row.rate, crew + 1);
      if (shrink <= 0) continue;
      const size = row.crewSize ?? 0;
      if (maxAdded !== null && totalAddedWorkers + size > maxAdded) continue;
      // The chain runs from the end backwards: on a tie the task later in time keeps the crew.
      if (best === null || shrink > best.shrink) best = { taskId, shrink, size };
    }
    if (best === null) break;
    crews.set(best.taskId, (crews.get(best.taskId) as number) + 1);
    totalAddedWorkers += best.size;
    setDuration(best.taskId);
    rebuilt = rebuildSchedule({ tasks, dependencies, rules, durations });
  }

  const items: CrewProposalItem[] = [];
  for (const row of base) {
    const fromCrew = startCrews.get(row.taskId) as number;
    const toCrew = crews.get(row.taskId) as number;
    if (toCrew === fromCrew) continue;
    items.push({
      taskId: row.taskId,
      fromCrew,
      toCrew,
      fromDays: daysFromQuantity(row.quantity, row.rate, fromCrew),
      toDays: daysFromQuantity(row.quantity, row.rate, toCrew),
      addedWorkers: row.crewSize === null ? null : (toCrew - fromCrew) * row.crewSize,
    });
  }
  const overrunAfter = isoDayDiff(rebuilt.projectEndISO, deadlineISO);
  return {
    items,
    projectEndISO: rebuilt.projectEndISO,
    overrunAfter,
    fits: overrunAfter !== null && overrunAfter <= 0,
    totalAddedWorkers,
    unknownWorkerCounts: items.some((item) => item.addedWorkers === null),
    crews,
  };
}
