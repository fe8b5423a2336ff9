// The chart screen's schedule edits: a move with its finish-to-start cascade, actual-date drags,
// off-day toggles, links with their questions and the parallel placement of a task.
//
// Every edit runs in one queue and reads the store when its turn comes, so a second drop is
// computed from the state after the first. The store runs each as an edit in its write order
// (`runEdit`), so an undo pressed after a drop waits for it, queued or running. A failed edit is
// reported in a message box and the screen reloads what is stored.

import type { Project, Task } from '../data/types';
import { errorMessage } from '../host/errorMessage';
import type { ActualDragMode, CalendarRules } from '../rules';
import { actualDragPatch, dayNumberIso, isoDayNumber, movedWorkingSpan, toggleOffDay } from '../rules';
import { workRulesOf } from '../schedule/basisReport';
import { cascadeFinishToStart } from '../schedule/cascade';
import { checkLink, earliestStart, linkCheckMessages } from '../schedule/dependencyRules';
import type { ProjectStoreState } from '../schedule/projectStore';

export type ChartEditState = Pick<
  ProjectStoreState,
  | 'project'
  | 'tasks'
  | 'dependencies'
  | 'holidays'
  | 'patchTask'
  | 'patchTasksBatch'
  | 'applyLinkChanges'
  | 'reloadProjectData'
  | 'runEdit'
>;

export interface ChartEditStore {
  getState(): ChartEditState;
}

type MessageKind = 'info' | 'warning' | 'error';

export interface ChartDialogs {
  notify(message: string, options: { title: string; kind: MessageKind }): Promise<void>;
  confirm(message: string, options: { title: string; okLabel: string; cancelLabel: string }): Promise<boolean>;
}

export const DEPENDENCY_WARNING_TITLE = '依存関係の注意';
export const LINK_TITLE = '矢印を引く';
export const EDIT_FAILED_TITLE = '工程を変更できませんでした';

export interface ChartEdits {
  moveTaskWithCascade(taskId: string, start: string, end: string): Promise<void>;
  moveActual(taskId: string, start: string, end: string, mode: ActualDragMode): Promise<void>;
  toggleOffDay(task: Task, date: string): Promise<void>;
  linkOrUnlinkTasks(predecessorId: string, successorId: string): Promise<void>;
  pickParallelTarget(sourceId: string, targetId: string): Promise<void>;
  /** An edit made elsewhere (the page's group move), run in turn with the chart's own. */
  run(edit: () => unknown): Promise<void>;
}

export function createChartEdits(store: ChartEditStore, dialogs: ChartDialogs): ChartEdits {
  let queue: Promise<void> = Promise.resolve();
  /** Edits queued and not yet done. */
  let pending = 0;

  const rulesOf = (project: Project, state: ChartEditState): CalendarRules => workRulesOf(project, state.holidays);

  /** Runs one edit after the ones before it; a failure is told and the stored schedule reloaded. */
  const enqueue = (edit: () => Promise<void>, failureTitle = EDIT_FAILED_TITLE): Promise<void> => {
    const attempt = async () => {
      try {
        await edit();
      } catch (error) {
        console.error(failureTitle + ':', error);
        void dialogs.notify(errorMessage(error), { title: failureTitle, kind: 'error' });
        try {
          await store.getState().reloadProjectData();
        } catch (reloadError) {
          console.error('再読み込みに失敗:', reloadError);
        }
      }
    };
    // An edit with none before it starts at once, so a drop's write is on its way before the
    // screen renders the end of the drag.
    const before = pending === 0 ? null : queue;
    pending += 1;
    const run = store
      .getState()
      .runEdit(() => (before ? before.then(attempt) : attempt()))
      .then(() => {
        pending -= 1;
      });
    queue = run;
    return run;
  };

  const warn = (warnings: string[]) => {
    if (warnings.length > 0) void dialogs.notify(warnings.join('\n'), { title: DEPENDENCY_WARNING_TITLE, kind: 'warning' });
  };

  /** The move itself, run inside a queued edit. */
  const cascadeMove = async (taskId: string, start: string, end: string) => {
    const state = store.getState();
    const task = state.tasks.find((t) => t.id === taskId);
    if (!state.project || !task) return;
    // Landing on its own dates changes nothing: no write, no undo step, no cascade.
    if (task.planned_start === start && task.planned_end === end) return;
    const result = cascadeFinishToStart({
      taskId,
      newStart: start,
      newEnd: end,
      tasks: state.tasks,
      dependencies: state.dependencies,
      rules: rulesOf(state.project, state),
    });
    await state.patchTasksBatch(result.updates);
    warn(result.warnings);
  };

  const nameOf = (task: Task) => task.name;

  return {
    run: (edit) => enqueue(async () => void (await edit())),
    moveTaskWithCascade: (taskId, start, end) => enqueue(() => cascadeMove(taskId, start, end)),

    moveActual: (taskId, start, end, mode) =>
      enqueue(async () => {
        const state = store.getState();
        const task = state.tasks.find((t) => t.id === taskId);
        if (!task) return;
        await state.patchTask(taskId, actualDragPatch(task, mode, start, end));
      }),

    toggleOffDay: (task, date) =>
      enqueue(async () => {
        const state = store.getState();
        const current = state.tasks.find((t) => t.id === task.id);
        if (!current) return;
        await state.patchTask(current.id, { off_days: toggleOffDay(current, date) });
      }),

    linkOrUnlinkTasks: (predecessorId, successorId) =>
      enqueue(async () => {
        const state = store.getState();
        const predecessor = state.tasks.find((t) => t.id === predecessorId);
        const successor = state.tasks.find((t) => t.id === successorId);
        if (!predecessor || !successor || !state.project) return;
        const pair = '「' + nameOf(predecessor) + '」→「' + nameOf(successor) + '」';
        const existing = state.dependencies.find((d) => d.predecessor_id === predecessorId && d.successor_id === successorId);
        if (existing) {
          const yes = await dialogs.confirm(pair + 'の矢印を外しますか？', { title: '矢印を外す', okLabel: '外す', cancelLabel: 'そのまま' });
          if (yes) await state.applyLinkChanges({ add: [], removeIds: [existing.id] });
          return;
        }
        const code = checkLink(state.tasks, state.dependencies, predecessorId, successorId);
        if (code) {
          void dialogs.notify(pair + 'は繋げません：' + linkCheckMessages[code] + '。', { title: LINK_TITLE, kind: 'warning' });
          return;
        }
        await state.applyLinkChanges({ add: [{ predecessor_id: predecessorId, successor_id: successorId }], removeIds: [] });
        const after = store.getState();
        const rules = rulesOf(state.project, after);
        const e = earliestStart(after.tasks, after.dependencies, successorId, rules);
        const succ = after.tasks.find((t) => t.id === successorId);
        if (!e || !succ?.planned_start || !succ.planned_end || !(succ.planned_start < e)) return;
        const question = [
          '後の作業「' + succ.name + '」の開始（' + succ.planned_start + '）が、前の作業の終わりより前です。',
          '「' + succ.name + '」を ' + e + ' 開始へ移しますか？',
          '（日数はそのまま。この作業に続く作業も連動します）',
        ].join('\n');
        const move = await dialogs.confirm(question, { title: '開始日を合わせる', okLabel: '移す', cancelLabel: 'このまま' });
        if (!move) return;
        const moved = movedWorkingSpan(isoDayNumber(succ.planned_start), isoDayNumber(succ.planned_end), isoDayNumber(e), rules);
        const result = cascadeFinishToStart({
          taskId: successorId,
          newStart: dayNumberIso(moved.start),
          newEnd: dayNumberIso(moved.end),
          tasks: after.tasks,
          dependencies: after.dependencies,
          rules,
        });
        await after.patchTasksBatch(result.updates);
        warn(result.warnings);
      }, LINK_TITLE),

    pickParallelTarget: (sourceId, targetId) =>
      enqueue(async () => {
        const state = store.getState();
        const source = state.tasks.find((t) => t.id === sourceId);
        const target = state.tasks.find((t) => t.id === targetId);
        if (!state.project || !source?.planned_start || !source.planned_end || !target?.planned_start) return;
        const rules = rulesOf(state.project, state);
        const to = isoDayNumber(target.planned_start);
        const moved = movedWorkingSpan(isoDayNumber(source.planned_start), isoDayNumber(source.planned_end), to, rules);
        await cascadeMove(sourceId, dayNumberIso(moved.start), dayNumberIso(moved.end));
      }),
  };
}
