// Checks of a project file's content before anything is written: the kind of each value against
// its column, values a column cannot do without, and the task graph (parent chains and links
// without cycles, no link from a task to itself). Each refusal names what is wrong in Japanese.
// Pure.
import { own, type FileRow, type UntrustedProjectFile } from './projectFileFormat';

export type ColumnKind = 'text' | 'number';

const KIND_NAMES: Record<ColumnKind, string> = { text: '文字列', number: '数値' };

function foundName(value: unknown): string {
  if (Array.isArray(value)) return '一覧';
  switch (typeof value) {
    case 'boolean': return '真偽値';
    case 'number': return '数値';
    case 'string': return '文字列';
    default: return 'オブジェクト';
  }
}

/** How every refusal of a row's content begins. */
export const CONTENT_WRONG = 'プロジェクトファイルの内容が正しくありません：';

/** Where a row stands in the file, for messages: "作業 3 件目", or "プロジェクト". */
export type RowPlace = string;

export function rowPlace(label: string, index?: number): RowPlace {
  return index === undefined ? label : `${label} ${index + 1} 件目`;
}

const NAME_SHOWN = 40;

/** A name for a message, cut when long. */
function shown(text: string): string {
  return text.length > NAME_SHOWN ? text.slice(0, NAME_SHOWN) + '…' : text;
}

/** A task's place with its name when it has one: "作業 3 件目「基礎」". */
export function taskPlace(task: FileRow, index: number): RowPlace {
  const name = own(task, 'name');
  return rowPlace('作業', index) + (typeof name === 'string' && name.trim() !== '' ? `「${shown(name)}」` : '');
}

export function missingValueMessage(place: RowPlace, column: string): string {
  return `${CONTENT_WRONG}${place}の ${column} がありません`;
}

export function unknownSectionMessage(place: RowPlace): string {
  return `${CONTENT_WRONG}${place}の工種（section_id）がファイルの中にありません`;
}

/** The value, or a refusal naming the row and the column when there is none. */
export function required<T>(value: T | null | undefined, place: RowPlace, column: string): T {
  if (value === null || value === undefined) throw new Error(missingValueMessage(place, column));
  return value;
}

export function wrongKindMessage(place: RowPlace, column: string, kind: ColumnKind, value: unknown): string {
  return `${CONTENT_WRONG}${place}の ${column} が${KIND_NAMES[kind]}ではありません（${foundName(value)}）`;
}

const DECIMAL = /^\s*-?\d+(\.\d+)?\s*$/;

/** A number too large to be one (JSON reads 1e999 as Infinity, and so does a text of 400 digits). */
export function notFiniteMessage(place: RowPlace, column: string): string {
  return `${CONTENT_WRONG}${place}の ${column} は大きすぎて数値として扱えません`;
}

function finite(value: number, place: RowPlace, column: string): number {
  if (!Number.isFinite(value)) throw new Error(notFiniteMessage(place, column));
  return value;
}

/**
 * The row's own value for a column of the given kind; the fallback when it is missing or null.
 * A number becomes text for a text column; a boolean becomes 1 or 0 and a decimal text its
 * number for a number column (flags and counts written by other tools). Anything else of the
 * wrong kind, or a number that is not finite, refuses the file.
 */
export function readColumn(row: FileRow, column: string, kind: ColumnKind, place: RowPlace, fallback: unknown = null): unknown {
  const value = own(row, column);
  if (value === undefined || value === null) return fallback;
  if (kind === 'text') {
    if (typeof value === 'string') return value;
    if (typeof value === 'number') return String(value);
  } else {
    if (typeof value === 'number') return finite(value, place, column);
    if (typeof value === 'boolean') return value ? 1 : 0;
    if (typeof value === 'string' && DECIMAL.test(value)) return finite(Number(value), place, column);
  }
  throw new Error(wrongKindMessage(place, column, kind, value));
}

function taskName(task: FileRow | undefined, id: string): string {
  const name = task ? own(task, 'name') : undefined;
  return `「${shown(typeof name === 'string' && name.trim() !== '' ? name : id)}」`;
}

export function parentCycleMessage(names: readonly string[]): string {
  return `プロジェクトファイルの作業の親子関係が循環しています（${names.join('→')}）`;
}

export function selfLinkMessage(name: string): string {
  return `プロジェクトファイルに作業${name}から自分自身への依存関係があります`;
}

export function linkCycleMessage(names: readonly string[]): string {
  return `プロジェクトファイルの作業の矢印が循環しています（${names.join('→')}）`;
}

const CYCLE_NAMES_SHOWN = 5;

/** The names along a cycle, closed by its first task again, with long cycles cut. */
function cycleNames(cycle: readonly string[], byId: ReadonlyMap<string, FileRow>): string[] {
  const names = [...cycle, cycle[0]].map((id) => taskName(byId.get(id), id));
  return names.length > CYCLE_NAMES_SHOWN + 1 ? [...names.slice(0, CYCLE_NAMES_SHOWN), '…'] : names;
}

/**
 * A cycle among the links between tasks of the file (self links aside), as task ids in link
 * order, or null. A depth-first walk with its own stack: a link back to a task on the walk in
 * progress closes a cycle.
 */
function linkCycle(file: UntrustedProjectFile, byId: ReadonlyMap<string, FileRow>): string[] | null {
  const next = new Map<string, string[]>();
  for (const link of file.dependencies) {
    const from = own(link, 'predecessor_id');
    const to = own(link, 'successor_id');
    if (typeof from !== 'string' || typeof to !== 'string' || from === to || !byId.has(from) || !byId.has(to)) continue;
    const list = next.get(from);
    if (list) list.push(to);
    else next.set(from, [to]);
  }
  const state = new Map<string, 'walking' | 'done'>();
  for (const start of next.keys()) {
    if (state.has(start)) continue;
    const path: string[] = [start];
    const cursor: number[] = [0];
    state.set(start, 'walking');
    while (path.length > 0) {
      const id = path[path.length - 1];
      const successors = next.get(id) ?? [];
      const at = cursor[cursor.length - 1]++;
      if (at >= successors.length) {
        state.set(id, 'done');
        path.pop();
        cursor.pop();
        continue;
      }
      const to = successors[at];
      const seen = state.get(to);
      if (seen === 'walking') return path.slice(path.indexOf(to));
      if (seen === undefined) {
        state.set(to, 'walking');
        path.push(to);
        cursor.push(0);
      }
    }
  }
  return null;
}

/**
 * Refuses a file whose tasks' parent references (between tasks of the file) form a cycle, or
 * whose links join a task to itself or run in a circle: a walk up a parent chain would never
 * end, and a task that waits for itself, directly or through others, can never be placed.
 */
export function checkTaskGraph(file: UntrustedProjectFile): void {
  const byId = new Map<string, FileRow>();
  for (const task of file.tasks) {
    const id = own(task, 'id');
    if (typeof id === 'string') byId.set(id, task);
  }
  const parentOf = (id: string): string | undefined => {
    const parent = own(byId.get(id)!, 'parent_task_id');
    return typeof parent === 'string' && byId.has(parent) ? parent : undefined;
  };
  // Each chain is walked once: a task reached again on the walk in progress closes a cycle.
  const state = new Map<string, 'walking' | 'done'>();
  for (const start of byId.keys()) {
    const chain: string[] = [];
    let id: string | undefined = start;
    while (id !== undefined && !state.has(id)) {
      state.set(id, 'walking');
      chain.push(id);
      id = parentOf(id);
    }
    if (id !== undefined && state.get(id) === 'walking') {
      throw new Error(parentCycleMessage(cycleNames(chain.slice(chain.indexOf(id)), byId)));
    }
    for (const walked of chain) state.set(walked, 'done');
  }

  for (const link of file.dependencies) {
    const from = own(link, 'predecessor_id');
    if (typeof from === 'string' && byId.has(from) && from === own(link, 'successor_id')) {
      throw new Error(selfLinkMessage(taskName(byId.get(from), from)));
    }
  }
  const cycle = linkCycle(file, byId);
  if (cycle) throw new Error(linkCycleMessage(cycleNames(cycle, byId)));
}
