// The writes of one task-editor save, as one undo step: the store action that records the step
// comes first, every later write of the save joins it (`record: false`). Every write goes through
// the store, so a refusal names the task.
import type { Dependency, Project, Task } from '../data/types';
import type { CalendarRules } from '../rules';
import { cascadeFinishToStart } from '../schedule/cascade';
import type { ProjectStoreActions, TaskPatch } from '../schedule/projectStore';
import {
  followUpFields,
  linkChangesFor,
  nextSortOrder,
  predecessorChanges,
  resolveBarNaming,
  splitRowOrder,
  taskPatchOf,
  type TaskEditorForm,
} from './taskEditorForm';

export type TaskWrites = Pick<ProjectStoreActions, 'addTask' | 'patchTask' | 'patchTasksBatch' | 'applyLinkChanges'>;

export interface TaskSaveInput {
  project: Project;
  sectionId: string;
  /** The task being edited, or null for a new one. */
  task: Task | null;
  form: TaskEditorForm;
  /** The duration text as the form opened. */
  initialDuration: string;
  barCount: number;
  tasks: readonly Task[];
  links: readonly Dependency[];
  rules: CalendarRules;
}

export interface TaskSaveResult {
  /** Warnings of the cascade of the moved successors. */
  warnings: string[];
}

function linksAfter(links: readonly Dependency[], taskId: string, change: { addFrom: string[]; removeIds: string[] }): Dependency[] {
  const removed = new Set(change.removeIds);
  const kept = links.filter((l) => !removed.has(l.id));
  for (const predecessor_id of change.addFrom) {
    kept.push({ id: `new:${predecessor_id}`, predecessor_id, successor_id: taskId, dependency_type: 'FS', lag_days: 0, is_hard: 1 });
  }
  return kept;
}

async function saveExisting(input: TaskSaveInput, task: Task, writes: TaskWrites): Promise<TaskSaveResult> {
  const { form, tasks, links, rules } = input;
  const naming = resolveBarNaming(form, task, input.barCount);
  const patch = taskPatchOf(form, task, naming, input.initialDuration);
  const change = predecessorChanges(form, task.id, links);
  const splits = naming.splits
    ? splitRowOrder(tasks.filter((t) => t.section_id === task.section_id), task.id, task.name, naming.name)
    : [];
  const moved =
    patch.planned_start !== task.planned_start || patch.planned_end !== task.planned_end || patch.lead_days !== task.lead_days;
  let warnings: string[] = [];

  if (moved && patch.planned_start && patch.planned_end) {
    const patched = { ...task, ...patch };
    const cascade = cascadeFinishToStart({
      taskId: task.id,
      newStart: patch.planned_start,
      newEnd: patch.planned_end,
      tasks: tasks.map((t) => (t.id === task.id ? patched : t)),
      dependencies: linksAfter(links, task.id, change),
      rules,
    });
    warnings = cascade.warnings;
    const entries: TaskPatch[] = cascade.updates.map((u) =>
      u.id === task.id ? { id: u.id, patch: { ...u.patch, ...patch } } : { id: u.id, patch: { ...u.patch } },
    );
    for (const split of splits) {
      const entry = entries.find((e) => e.id === split.id);
      if (entry) entry.patch = { ...entry.patch, ...split.patch };
      else entries.push(split);
    }
    // A task that moves alone is written and read back in one call.
    if (entries.length === 1) await writes.patchTask(entries[0].id, entries[0].patch);
    else await writes.patchTasksBatch(entries);
  } else if (splits.length > 0) {
    const own = splits.find((s) => s.id === task.id);
    const others = splits.filter((s) => s.id !== task.id);
    await writes.patchTasksBatch([{ id: task.id, patch: { ...patch, ...own?.patch } }, ...others]);
  } else {
    await writes.patchTask(task.id, patch);
  }
  await writes.applyLinkChanges(linkChangesFor(change, task.id), { record: false });
  return { warnings };
}

async function saveNew(input: TaskSaveInput, writes: TaskWrites, onInserted: (task: Task) => void): Promise<TaskSaveResult> {
  const { form, project, sectionId, tasks, links } = input;
  const naming = resolveBarNaming(form, null, 0);
  const patch = taskPatchOf(form, null, naming, input.initialDuration);
  const sectionTasks = tasks.filter((t) => t.section_id === sectionId);
  const created = await writes.addTask({
    ...patch,
    project_id: project.id,
    section_id: sectionId,
    name: naming.name,
    sort_order: nextSortOrder(sectionTasks),
  });
  // From here on the row exists: a failure below must not lead to a second insert.
  onInserted(created);
  const followUp = followUpFields(patch);
  if (followUp) await writes.patchTask(created.id, followUp, { record: false });
  await writes.applyLinkChanges(linkChangesFor(predecessorChanges(form, null, links), created.id), { record: false });
  return { warnings: [] };
}

/**
 * Writes the form. `onInserted` hears of a new row as soon as it exists, so that a save that
 * fails after the insert can be retried as an edit of that row.
 */
export function saveTaskForm(input: TaskSaveInput, writes: TaskWrites, onInserted: (task: Task) => void): Promise<TaskSaveResult> {
  return input.task ? saveExisting(input, input.task, writes) : saveNew(input, writes, onInserted);
}
