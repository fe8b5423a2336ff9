// Which emphases apply where: ranges on the day axis, bands on task rows, the extents of a
// section's emphases in the summary print, and the caption of each in the editor.
import type { Section, Task } from '../data/types';
import type { Emphasis, RangeEmphasis } from './emphasis';

/** Enabled ranges with both dates, sorted by start. */
export function rangeEmphases(list: readonly Emphasis[] | null | undefined): RangeEmphasis[] {
  if (!list) return [];
  return list
    .filter((e): e is RangeEmphasis => e.kind === 'range' && e.enabled && !!e.start && !!e.end)
    .sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
}

/** At least one task and every one of the explicit kind "note". */
export function allNoteTasks(tasks: readonly Pick<Task, 'step_type'>[]): boolean {
  return tasks.length > 0 && tasks.every((t) => t.step_type === 'note');
}

/** Enabled emphases that cover a task row; ranges never apply to rows. */
export function rowEmphases(
  list: readonly Emphasis[] | null | undefined,
  sectionId: string,
  rowName: string,
  tasks: readonly Pick<Task, 'step_type'>[],
): Emphasis[] {
  if (!list) return [];
  let notes: boolean | undefined;
  return list.filter((e) => {
    if (!e.enabled) return false;
    switch (e.kind) {
      case 'section':
        return e.sectionId === sectionId;
      case 'row':
        return e.sectionId === sectionId && e.rowName === rowName;
      case 'note':
        return (notes ??= allNoteTasks(tasks));
      default:
        return false;
    }
  });
}

export interface SectionEmphasisExtent {
  emphasis: Emphasis;
  /** Both null: the whole section. */
  startISO: string | null;
  endISO: string | null;
}

type ExtentTask = Pick<Task, 'name' | 'step_type' | 'planned_start' | 'planned_end'>;

function extentOf(tasks: readonly ExtentTask[]): { startISO: string | null; endISO: string | null } {
  let startISO: string | null = null;
  let endISO: string | null = null;
  for (const t of tasks) {
    if (t.planned_start && (startISO === null || t.planned_start < startISO)) startISO = t.planned_start;
    const end = t.planned_end || t.planned_start;
    if (end && (endISO === null || end > endISO)) endISO = end;
  }
  return { startISO, endISO };
}

/** The emphases of one section as the summary print draws them, in list order. */
export function sectionEmphases(
  list: readonly Emphasis[] | null | undefined,
  section: Pick<Section, 'id'>,
  tasks: readonly ExtentTask[],
): SectionEmphasisExtent[] {
  if (!list) return [];
  const result: SectionEmphasisExtent[] = [];
  for (const emphasis of list) {
    if (!emphasis.enabled) continue;
    if (emphasis.kind === 'section') {
      if (emphasis.sectionId === section.id) result.push({ emphasis, startISO: null, endISO: null });
    } else if (emphasis.kind === 'row') {
      if (emphasis.sectionId !== section.id) continue;
      const rowTasks = tasks.filter((t) => t.name === emphasis.rowName);
      if (rowTasks.length > 0) result.push({ emphasis, ...extentOf(rowTasks) });
    } else if (emphasis.kind === 'note') {
      const notes = tasks.filter((t) => t.step_type === 'note');
      if (notes.length === 0) continue;
      if (notes.length === tasks.length) {
        result.push({ emphasis, startISO: null, endISO: null });
        continue;
      }
      const extent = extentOf(notes);
      if (extent.startISO !== null || extent.endISO !== null) result.push({ emphasis, ...extent });
    }
  }
  return result;
}

/** Caption of an emphasis; sectionName gives a section's name, nothing when it was removed. */
export function emphasisLabel(e: Emphasis, names: { sectionName: (id: string) => string | null | undefined }): string {
  switch (e.kind) {
    case 'range':
      return '期間 ' + (e.start || '?') + ' 〜 ' + (e.end || '?');
    case 'section':
      return '工種「' + (names.sectionName(e.sectionId) ?? '（削除済み）') + '」';
    case 'row':
      return '作業行「' + e.rowName + '」（' + (names.sectionName(e.sectionId) ?? '工種不明') + '）';
    case 'note':
      return '工事外の調整（🔕 の行）';
  }
}
