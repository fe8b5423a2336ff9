// What the predecessor picker offers and checks. The link graph is indexed once per open
// (`pickerGraph`); a change of the chosen predecessors then costs one pass over the tasks,
// never a scan of all links per candidate.
//
// The chosen links all end at the task, so they never change what lies downstream of it:
// the tasks reachable from the task over the stored links stay the ones to leave out.
import type { Dependency, Section, Task } from '../data/types';
import { isNoteTask, type CalendarRules } from '../rules';
import { dependencyClosure, effectiveLag } from '../schedule/dependencyRules';
import { taskMapOf } from '../schedule/fsLinks';
import { fsEarliestStart } from '../schedule/isoDays';

/** The id under which a task not yet saved stands in the graph. */
export const NEW_TASK_ID = '__new_task__';

export interface PickerGraph {
  taskId: string;
  tasks: ReadonlyMap<string, Task>;
  /** Tasks reachable from the task by following links forward. */
  downstream: ReadonlySet<string>;
  /** The stored FS link from each task into this one. */
  linkInto: ReadonlyMap<string, Dependency>;
}

export function pickerGraph(taskId: string | null, tasks: readonly Task[], links: readonly Dependency[]): PickerGraph {
  const id = taskId ?? NEW_TASK_ID;
  const linkInto = new Map<string, Dependency>();
  for (const l of links) {
    if (l.successor_id === id && l.dependency_type === 'FS' && !linkInto.has(l.predecessor_id)) linkInto.set(l.predecessor_id, l);
  }
  return {
    taskId: id,
    tasks: taskMapOf(tasks),
    downstream: taskId ? dependencyClosure(taskId, links).down : new Set(),
    linkInto,
  };
}

export interface CandidateGroup {
  sectionId: string;
  sectionName: string;
  tasks: Task[];
}

const byOrderThenStart = (a: Task, b: Task) =>
  a.sort_order - b.sort_order || (a.planned_start ?? '').localeCompare(b.planned_start ?? '');

/**
 * Tasks that may become a predecessor, grouped by section in section order: no note rows,
 * not the task, not a chosen one, nothing downstream of the task. A filter keeps the tasks
 * whose name or section name contains it.
 */
export function candidateGroups(
  graph: PickerGraph,
  selected: readonly string[],
  sections: readonly Section[],
  sectionName: (section: Section) => string,
  filter: string,
): CandidateGroup[] {
  const chosen = new Set(selected);
  const needle = filter.trim();
  const bySection = new Map<string, Task[]>();
  for (const t of graph.tasks.values()) {
    if (t.id === graph.taskId || isNoteTask(t) || chosen.has(t.id) || graph.downstream.has(t.id)) continue;
    const list = bySection.get(t.section_id);
    if (list) list.push(t);
    else bySection.set(t.section_id, [t]);
  }
  const groups: CandidateGroup[] = [];
  for (const section of [...sections].sort((a, b) => a.sort_order - b.sort_order)) {
    const list = bySection.get(section.id);
    if (!list) continue;
    const name = sectionName(section);
    const kept = needle === '' || name.includes(needle) ? list : list.filter((t) => t.name.includes(needle));
    if (kept.length > 0) groups.push({ sectionId: section.id, sectionName: name, tasks: kept.sort(byOrderThenStart) });
  }
  return groups;
}

/**
 * The earliest start that the chosen predecessors allow: the latest of their ends plus one
 * day plus the link's lag (an application's lead days), on a working day; null without a dated one.
 */
export function chosenEarliestStart(graph: PickerGraph, selected: readonly string[], rules: CalendarRules): string | null {
  let latest: string | null = null;
  for (const id of selected) {
    const predecessor = graph.tasks.get(id);
    if (!predecessor?.planned_end) continue;
    // A predecessor chosen now is linked as FS without lag.
    const link: Dependency = graph.linkInto.get(id) ?? {
      id: '',
      predecessor_id: id,
      successor_id: graph.taskId,
      dependency_type: 'FS',
      lag_days: 0,
      is_hard: 1,
    };
    const start = fsEarliestStart(predecessor.planned_end, effectiveLag(link, graph.tasks), rules);
    if (latest === null || start > latest) latest = start;
  }
  return latest;
}
