// Form rules of the duplicate-section dialog: naming presets, input clamping and the preview items.
import type { CategoryMap, Section, Task } from '../data/types';
import { isoDiff } from '../rules';
import { isIsoDate } from '../schedule/isoDays';

export type NamingPreset = 'floors' | 'buildings' | 'rooms' | 'cycles' | 'custom';

export const NAMING_PRESETS: readonly { preset: NamingPreset; label: string; startLabel: string }[] = [
  { preset: 'floors', label: '階層別（2F/3F）', startLabel: '開始階' },
  { preset: 'buildings', label: '棟別（A棟/B棟）', startLabel: '開始棟（1=A棟）' },
  { preset: 'rooms', label: '部屋別', startLabel: '開始番号' },
  { preset: 'cycles', label: '反復回数', startLabel: '開始回' },
  { preset: 'custom', label: 'カスタム', startLabel: 'カスタム接尾辞' },
];

export const MAX_COPIES = 30;

export interface DuplicateForm {
  preset: NamingPreset;
  /** The fields as typed; the rules below read whole numbers from them. */
  count: string;
  gap: string;
  start: string;
  customText: string;
}

export const initialDuplicateForm: DuplicateForm = { preset: 'floors', count: '2', gap: '1', start: '2', customText: '' };

export interface DuplicateItem {
  suffix: string;
  /** Calendar days the copy starts after the original. */
  offset: number;
}

function wholeNumber(text: string): number | null {
  const value = Number.parseInt(text.trim(), 10);
  return Number.isFinite(value) ? value : null;
}

/** 1..30; an empty field counts as 1. */
export function copyCountOf(text: string): number {
  return Math.min(MAX_COPIES, Math.max(1, wholeNumber(text) ?? 1));
}

/** At least 1; an empty field counts as 1. */
export function startNumberOf(text: string): number {
  return Math.max(1, wholeNumber(text) ?? 1);
}

/** At least 0; an empty field counts as 0. */
export function gapDaysOf(text: string): number {
  return Math.max(0, wholeNumber(text) ?? 0);
}

/** Spreadsheet-column letters: 1 = A, 26 = Z, 27 = AA (bijective base 26). */
export function columnLetters(n: number): string {
  let rest = Math.max(1, Math.trunc(n));
  let letters = '';
  while (rest > 0) {
    const digit = (rest - 1) % 26;
    letters = String.fromCharCode(65 + digit) + letters;
    rest = Math.floor((rest - 1) / 26);
  }
  return letters;
}

/** The name the copies carry before their suffix; the data layer names them the same way. */
export function duplicateBaseName(section: Pick<Section, 'label' | 'category_id'>, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || `工種#${section.category_id}`;
}

/**
 * Calendar days from the earliest planned start to the latest planned end, both counted; at least 1.
 * Without a dated task the task count stands in, so undated copies still come one after another.
 */
export function sectionSpanDays(tasks: readonly Pick<Task, 'planned_start' | 'planned_end'>[], taskCount: number): number {
  let first: string | null = null;
  let last: string | null = null;
  for (const task of tasks) {
    if (!isIsoDate(task.planned_start) || !isIsoDate(task.planned_end)) continue;
    if (first === null || task.planned_start < first) first = task.planned_start;
    if (last === null || task.planned_end > last) last = task.planned_end;
  }
  if (first === null || last === null) return Math.max(1, taskCount);
  return Math.max(1, isoDiff(first, last) + 1);
}

function suffixOf(preset: NamingPreset, n: number, i: number, customText: string): string {
  switch (preset) {
    case 'floors':
      return `${n}F`;
    case 'buildings':
      return `${columnLetters(n)}棟`;
    case 'rooms':
      return `部屋${n}`;
    case 'cycles':
      return `${n}回目`;
    case 'custom':
      return `${customText.trim() || '複製'}${i}`;
  }
}

export function duplicateItems(form: DuplicateForm, spanDays: number): DuplicateItem[] {
  const count = copyCountOf(form.count);
  const start = startNumberOf(form.start);
  const step = spanDays + gapDaysOf(form.gap);
  const items: DuplicateItem[] = [];
  for (let i = 1; i <= count; i += 1) {
    items.push({ suffix: suffixOf(form.preset, start + i - 1, i, form.customText), offset: step * i });
  }
  return items;
}
