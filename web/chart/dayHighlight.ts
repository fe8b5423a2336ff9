// Colours of the day columns: Saturdays, Sundays, public holidays and the days covered by
// note rows. Stored per project (projects.day_highlight) with the last choice made on any
// project as the fallback.
import type { Project, Task } from '../data/types';
import { dayNumberIso, isoDayNumber } from '../rules';
import { dayNumberOfInput, weekdayOfDayNumber, type DayInput } from './chartDays';
import { hexTint } from './colorMath';
import { readLocalSetting, writeLocalSetting } from './localSettings';
import type { ChartPalette } from './palettes';

/**
 * Per day kind: a colour (six hex digits, with or without "#", are tinted; any other text is used
 * as it is), null for no colour at all, or absent for the default colour.
 */
export interface DayHighlight {
  sat?: string | null;
  sun?: string | null;
  holiday?: string | null;
  note?: string | null;
}

const DAY_HIGHLIGHT_KEYS = ['sat', 'sun', 'holiday', 'note'] as const;

/** Opacity of a custom day colour. */
export const DAY_TINT_ALPHA = 0.22;
export const NOTE_DAY_COLOR = '#38BDF8';
export const NOTE_DAY_ALPHA = 0.2;
export const DAY_HIGHLIGHT_STORAGE_KEY = 'plinvoro.dayHighlight';

/** The longest run of days that one note row colours (guards against runaway dates). */
const MAX_NOTE_DAYS_PER_TASK = 400;

function toDayHighlight(value: unknown): DayHighlight | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const source = value as Record<string, unknown>;
  const result: DayHighlight = {};
  for (const key of DAY_HIGHLIGHT_KEYS) {
    if (!Object.hasOwn(source, key)) continue;
    const v = source[key];
    if (typeof v === 'string' || v === null) result[key] = v;
  }
  return result;
}

/** The stored setting; null for nothing, unreadable JSON or a value that is not an object. */
export function parseDayHighlight(text: string | null | undefined): DayHighlight | null {
  if (!text) return null;
  try {
    return toDayHighlight(JSON.parse(text));
  } catch {
    return null;
  }
}

/** JSON with only the keys that are present, in the order sat, sun, holiday, note. */
export function serializeDayHighlight(h: DayHighlight): string {
  const ordered: DayHighlight = {};
  for (const key of DAY_HIGHLIGHT_KEYS) {
    const v = h[key];
    if (v !== undefined) ordered[key] = v;
  }
  return JSON.stringify(ordered);
}

/** The last choice made on any project; an empty object (all defaults) when none. */
export function readLocalDayHighlight(): DayHighlight {
  return parseDayHighlight(readLocalSetting(DAY_HIGHLIGHT_STORAGE_KEY)) ?? {};
}

export function saveLocalDayHighlight(h: DayHighlight): void {
  writeLocalSetting(DAY_HIGHLIGHT_STORAGE_KEY, serializeDayHighlight(h));
}

/** The project's own setting, else the last local choice. */
export function dayHighlightOf(project: Pick<Project, 'day_highlight'>): DayHighlight {
  return parseDayHighlight(project.day_highlight) ?? readLocalDayHighlight();
}

export interface DayColumnContext {
  /** Date texts of every public holiday. */
  holidaySet: ReadonlySet<string>;
  saturdayWork: boolean;
  sundayWork: boolean;
  dayHighlight?: DayHighlight | null;
  palette: ChartPalette;
}

function tint(value: string | null | undefined, fallback: string): string | null {
  if (value === null) return null;
  if (value === undefined) return fallback;
  return hexTint(value, DAY_TINT_ALPHA);
}

/**
 * Colour of a day column, or null. A public holiday is coloured whatever holiday_work says
 * and wins over the weekend; a custom weekend colour shows even on worked days, the default
 * one only on days off.
 */
export function dayColumnColor(day: DayInput, ctx: DayColumnContext): string | null {
  const n = dayNumberOfInput(day);
  if (n !== n) return null;
  const h = ctx.dayHighlight ?? {};
  if (ctx.holidaySet.has(dayNumberIso(n))) return tint(h.holiday, ctx.palette.holiday);
  const weekday = weekdayOfDayNumber(n);
  if (weekday === 6) {
    if (h.sat !== undefined) return tint(h.sat, ctx.palette.weekend);
    return ctx.saturdayWork ? null : ctx.palette.weekend;
  }
  if (weekday === 0) {
    if (h.sun !== undefined) return tint(h.sun, ctx.palette.weekend);
    return ctx.sundayWork ? null : ctx.palette.weekend;
  }
  return null;
}

/** Fill of the days covered by note rows; null when switched off. */
export function noteBandColor(h: DayHighlight | null | undefined): string | null {
  if (h?.note === null) return null;
  return hexTint(h?.note || NOTE_DAY_COLOR, NOTE_DAY_ALPHA);
}

/** Date texts covered by tasks of the explicit kind "note" that have both planned dates. */
export function noteDaysOf(tasks: readonly Pick<Task, 'step_type' | 'planned_start' | 'planned_end'>[]): Set<string> {
  const days = new Set<string>();
  for (const task of tasks) {
    if (task.step_type !== 'note' || !task.planned_start || !task.planned_end) continue;
    const first = isoDayNumber(task.planned_start);
    const last = isoDayNumber(task.planned_end);
    if (first !== first || last !== last) continue;
    const stop = Math.min(last, first + MAX_NOTE_DAYS_PER_TASK - 1);
    for (let n = first; n <= stop; n++) days.add(dayNumberIso(n));
  }
  return days;
}
