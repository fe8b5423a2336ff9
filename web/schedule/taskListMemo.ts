// Remembered answers of analyses over the task list. The store keeps every unchanged task record
// identical, so comparing two lists record by record finds the few that an edit changed; an
// analysis runs again only when one of those differs in what it reads.
import type { Task } from '../data/types';
import { sameRecord } from './storeRecords';

/** True when both records agree on every listed field. */
export function sameFields<T extends object>(fields: readonly (keyof T)[]): (a: T, b: T) => boolean {
  return (a, b) => {
    for (const field of fields) if (a[field] !== b[field]) return false;
    return true;
  };
}

/** The last pair of lists compared and where they differ; every memo of one update asks about the same pair. Replaced by the next pair asked about. */
let lastPair: { previous: readonly Task[]; next: readonly Task[]; changed: number[] | null } | null = null;

/** The positions where `next` holds another record than `previous`; null when their ids differ in count or order. */
export function changedPositions(previous: readonly Task[], next: readonly Task[]): number[] | null {
  if (lastPair && lastPair.previous === previous && lastPair.next === next) return lastPair.changed;
  let changed: number[] | null = [];
  if (previous.length !== next.length) changed = null;
  else {
    for (let i = 0; i < next.length; i++) {
      const a = previous[i];
      const b = next[i];
      if (a === b) continue;
      if (a.id !== b.id) {
        changed = null;
        break;
      }
      changed.push(i);
    }
  }
  lastPair = { previous, next, changed };
  return changed;
}

/**
 * True when `next` holds the same tasks as `previous`, in the same order, each either the same
 * record or one that `same` finds equal for the analysis.
 */
export function sameTaskList(
  previous: readonly Task[],
  next: readonly Task[],
  same: (a: Task, b: Task) => boolean,
): boolean {
  if (previous === next) return true;
  const changed = changedPositions(previous, next);
  return changed !== null && changed.every((i) => same(previous[i], next[i]));
}

/**
 * `compute` remembering its last answer: it is given again while the tasks differ from the last
 * ones only where `same` says the analysis does not look and the other inputs are the same
 * objects.
 */
export function taskListMemo<A extends readonly unknown[], R>(
  same: (a: Task, b: Task) => boolean,
  compute: (tasks: readonly Task[], ...inputs: A) => R,
): (tasks: readonly Task[], ...inputs: A) => R {
  let last: { tasks: readonly Task[]; inputs: A; result: R } | null = null;
  return (tasks, ...inputs) => {
    if (
      last &&
      last.inputs.length === inputs.length &&
      last.inputs.every((input, i) => input === inputs[i]) &&
      sameTaskList(last.tasks, tasks, same)
    ) {
      last = { ...last, tasks };
      return last.result;
    }
    const result = compute(tasks, ...inputs);
    last = { tasks, inputs, result };
    return result;
  };
}

/**
 * `compute` remembering its last answer, given again while its input holds the same objects
 * and values field by field (a caller builds the input anew at each render).
 */
export function lastInputMemo<I extends object, R>(compute: (input: I) => R): (input: I) => R {
  let last: { input: I; result: R } | null = null;
  return (input) => {
    if (last && sameRecord(last.input, input)) return last.result;
    const result = compute(input);
    last = { input, result };
    return result;
  };
}
