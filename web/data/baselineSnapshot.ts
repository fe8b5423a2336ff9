// The baseline format: the planned dates of a project frozen at one moment
// (project_baselines.snapshot), its reader, and the comparison with the current plan.
import { isNoteTask, isoDiff } from '../rules';
import type { IsoDate, Project, Section, Task } from './types';

export interface BaselineTask {
  id: string;
  sectionId: string;
  sectionName: string;
  name: string;
  barText: string | null;
  start: IsoDate | null;
  end: IsoDate | null;
  sectionOrder: number;
  sortOrder: number;
}

export interface BaselineSnapshot {
  v: 1;
  projectStart: IsoDate;
  contractEnd: IsoDate | null;
  tasks: BaselineTask[];
}

export type BaselineStatus = 'same' | 'moved' | 'added' | 'removed';

export const baselineStatusLabels: Record<BaselineStatus, string> = {
  same: '変わらず',
  moved: '変更',
  added: '追加',
  removed: '削除',
};

export interface BaselineComparisonRow {
  taskId: string;
  sectionName: string;
  name: string;
  status: BaselineStatus;
  baseStart: IsoDate | null;
  baseEnd: IsoDate | null;
  curStart: IsoDate | null;
  curEnd: IsoDate | null;
  startShift: number | null;
  endShift: number | null;
}

export interface BaselineComparison {
  rows: BaselineComparisonRow[];
  baseEnd: IsoDate | null;
  curEnd: IsoDate | null;
  endShift: number | null;
  baseContractEnd: IsoDate | null;
  curContractEnd: IsoDate | null;
  counts: { same: number; moved: number; added: number; removed: number; delayed: number; advanced: number };
}

/** Display name of a section (label, category name, …), as the caller forms it. */
export type SectionNameOf = (section: Section) => string;

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

export function buildBaselineSnapshot(
  project: Pick<Project, 'start_date' | 'planned_end'>,
  sections: readonly Section[],
  tasks: readonly Task[],
  sectionName: SectionNameOf,
): BaselineSnapshot {
  const byId = new Map(sections.map((s) => [s.id, s]));
  return {
    v: 1,
    projectStart: project.start_date,
    contractEnd: project.planned_end ?? null,
    tasks: tasks
      .filter((task) => !isNoteTask(task))
      .map((task) => {
        const section = byId.get(task.section_id);
        return {
          id: task.id,
          sectionId: task.section_id,
          sectionName: section ? sectionName(section) : '',
          name: task.name,
          barText: task.bar_text?.trim() ? task.bar_text.trim() : null,
          start: task.planned_start ?? null,
          end: task.planned_end ?? null,
          sectionOrder: section ? section.sort_order : 0,
          sortOrder: task.sort_order,
        };
      }),
  };
}

function dateOrNull(value: unknown): IsoDate | null {
  return typeof value === 'string' && DATE_TEXT.test(value) ? value : null;
}

/** Reads a stored baseline; null when it is unusable. Tasks without id or name are dropped. */
export function parseBaselineSnapshot(text: string | null | undefined): BaselineSnapshot | null {
  if (!text) return null;
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof data !== 'object' || data === null || Array.isArray(data)) return null;
  const doc = data as Record<string, unknown>;
  if (doc.v !== 1 || !Array.isArray(doc.tasks)) return null;
  const tasks: BaselineTask[] = [];
  for (const raw of doc.tasks as unknown[]) {
    if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) continue;
    const entry = raw as Record<string, unknown>;
    if (typeof entry.id !== 'string' || typeof entry.name !== 'string') continue;
    tasks.push({
      id: entry.id,
      sectionId: typeof entry.sectionId === 'string' ? entry.sectionId : '',
      sectionName: typeof entry.sectionName === 'string' ? entry.sectionName : '',
      name: entry.name,
      barText: typeof entry.barText === 'string' ? entry.barText : null,
      start: dateOrNull(entry.start),
      end: dateOrNull(entry.end),
      sectionOrder: typeof entry.sectionOrder === 'number' ? entry.sectionOrder : 0,
      sortOrder: typeof entry.sortOrder === 'number' ? entry.sortOrder : 0,
    });
  }
  return { v: 1, projectStart: dateOrNull(doc.projectStart) ?? '', contractEnd: dateOrNull(doc.contractEnd), tasks };
}

/** Planned spans of the baseline tasks that have both dates. */
export function baselineSpans(snapshot: BaselineSnapshot): Map<string, { start: IsoDate; end: IsoDate }> {
  const spans = new Map<string, { start: IsoDate; end: IsoDate }>();
  for (const task of snapshot.tasks) {
    if (task.start && task.end) spans.set(task.id, { start: task.start, end: task.end });
  }
  return spans;
}

/** A copy with task and section ids replaced; unmapped tasks get fresh ids, unmapped sections stay. */
export function remapBaselineSnapshot(
  snapshot: BaselineSnapshot,
  taskIdMap: ReadonlyMap<string, string>,
  sectionIdMap: ReadonlyMap<string, string>,
  makeId: () => string,
): BaselineSnapshot {
  return {
    ...snapshot,
    tasks: snapshot.tasks.map((task) => ({
      ...task,
      id: taskIdMap.get(task.id) ?? makeId(),
      sectionId: sectionIdMap.get(task.sectionId) ?? task.sectionId,
    })),
  };
}

function shift(from: IsoDate | null, to: IsoDate | null): number | null {
  if (!from || !to) return null;
  return isoDiff(from, to);
}

function latest(dates: Array<IsoDate | null>): IsoDate | null {
  let result: IsoDate | null = null;
  for (const d of dates) if (d && (result === null || d > result)) result = d;
  return result;
}

export function compareWithBaseline(
  snapshot: BaselineSnapshot,
  project: Pick<Project, 'planned_end'>,
  sections: readonly Section[],
  tasks: readonly Task[],
  sectionName: SectionNameOf,
): BaselineComparison {
  const baseById = new Map(snapshot.tasks.map((t) => [t.id, t]));
  const sectionById = new Map(sections.map((s) => [s.id, s]));
  const sectionOrder = (task: Task) => sectionById.get(task.section_id)?.sort_order ?? 0;
  const current = tasks
    .filter((task) => !isNoteTask(task))
    .sort((a, b) => sectionOrder(a) - sectionOrder(b) || a.sort_order - b.sort_order);
  const rows: BaselineComparisonRow[] = current.map((task) => {
    const base = baseById.get(task.id);
    const section = sectionById.get(task.section_id);
    const curStart = task.planned_start ?? null;
    const curEnd = task.planned_end ?? null;
    const baseStart = base?.start ?? null;
    const baseEnd = base?.end ?? null;
    const status: BaselineStatus = !base ? 'added' : baseStart === curStart && baseEnd === curEnd ? 'same' : 'moved';
    return {
      taskId: task.id,
      sectionName: section ? sectionName(section) : '',
      name: task.name,
      status,
      baseStart,
      baseEnd,
      curStart,
      curEnd,
      startShift: shift(baseStart, curStart),
      endShift: shift(baseEnd, curEnd),
    };
  });
  const currentIds = new Set(current.map((t) => t.id));
  const removed = snapshot.tasks
    .filter((t) => !currentIds.has(t.id))
    .sort((a, b) => a.sectionOrder - b.sectionOrder || a.sortOrder - b.sortOrder);
  for (const base of removed) {
    rows.push({
      taskId: base.id,
      sectionName: base.sectionName,
      name: base.name,
      status: 'removed',
      baseStart: base.start,
      baseEnd: base.end,
      curStart: null,
      curEnd: null,
      startShift: null,
      endShift: null,
    });
  }
  const counts = { same: 0, moved: 0, added: 0, removed: 0, delayed: 0, advanced: 0 };
  for (const row of rows) {
    counts[row.status] += 1;
    if (row.endShift !== null && row.endShift > 0) counts.delayed += 1;
    if (row.endShift !== null && row.endShift < 0) counts.advanced += 1;
  }
  const baseEnd = latest(snapshot.tasks.map((t) => t.end));
  const curEnd = latest(current.map((t) => t.planned_end));
  return {
    rows,
    baseEnd,
    curEnd,
    endShift: shift(baseEnd, curEnd),
    baseContractEnd: snapshot.contractEnd,
    curContractEnd: project.planned_end ?? null,
    counts,
  };
}
