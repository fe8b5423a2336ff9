// Rows of the start-before-permit check: applications whose approval comes after their
// successor starts, each with the move that would submit it by its deadline.
import type { CalendarRules } from '../rules';
import type { Dependency, Task } from '../data/types';
import type { ApplicationFit, ApplicationLeadRow } from '../schedule/analysisTypes';
import { findStartsBeforeApproval, fitApplicationBefore } from '../schedule/dependencyRules';
import type { TaskPatch } from '../schedule/projectStore';

export type PermitAction =
  | { kind: 'move'; fit: ApplicationFit }
  | { kind: 'submitted' }
  | { kind: 'noSuccessor' };

export interface PermitCheckRow {
  lead: ApplicationLeadRow;
  plannedEnd: string | null;
  action: PermitAction;
}

export const PERMIT_NONE_TEXT =
  '✓ 許可前着工はありません（すべての申請が、後続の着工までに許可が下りる日程です）。';
export const PERMIT_SUBMITTED_TOOLTIP =
  '実績が入っている申請は前倒しできません。後続を許可日以降へ動かして解消してください';

export function permitCheckRows(
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): PermitCheckRow[] {
  const byId = new Map(tasks.map((t) => [t.id, t]));
  return findStartsBeforeApproval(tasks, links, rules).map((lead) => {
    const task = byId.get(lead.taskId) as Task;
    const fit = fitApplicationBefore(task, tasks, links, rules);
    const action: PermitAction = fit
      ? { kind: 'move', fit }
      : task.actual_start || task.actual_end
        ? { kind: 'submitted' }
        : { kind: 'noSuccessor' };
    return { lead, plannedEnd: task.planned_end ?? null, action };
  });
}

/** The one entry a move writes: the application's dates only, successors stay put. */
export function moveApplicationPatch(taskId: string, fit: ApplicationFit): TaskPatch[] {
  return [{ id: taskId, patch: { planned_start: fit.planned_start, planned_end: fit.planned_end } }];
}

export function moveButtonText(fit: ApplicationFit): string {
  return `📤 ${fit.planned_end} へ前倒し`;
}

export function moveTooltip(fit: ApplicationFit): string {
  const base = `提出を ${fit.planned_start}〜${fit.planned_end} へ移動（後続は動かしません）`;
  return fit.collisionNote ? `${base}\n⚠ ${fit.collisionNote}` : base;
}

/** "(n日超過)" after the deadline when the submission is already late; empty otherwise. */
export function overdueText(slackDays: number | null): string {
  return slackDays !== null && slackDays < 0 ? `(${-slackDays}日超過)` : '';
}

export function collisionNotice(note: string): string {
  return `前倒ししましたが、${note}。`;
}
