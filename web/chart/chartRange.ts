// The chart screen's date range and list width: pure rules of what the screen shows.

import type { Project, Task } from '../data/types';
import { isoDiff, shiftIso } from '../rules';
import { readLocalSetting, writeLocalSetting } from './localSettings';

/** Days shown after the start when the project has no planned end. */
const OPEN_END_DAYS = 180;

export interface ChartRange {
  startISO: string;
  endISO: string;
}

/**
 * The project's start to its planned end (or 180 days on), widened to every task's planned and
 * actual dates; date texts compare as texts.
 */
export function chartRangeOf(project: Pick<Project, 'start_date' | 'planned_end'>, tasks: readonly Task[]): ChartRange {
  let startISO = project.start_date;
  let endISO = project.planned_end || shiftIso(project.start_date, OPEN_END_DAYS);
  for (const t of tasks) {
    if (t.planned_start && t.planned_start < startISO) startISO = t.planned_start;
    if (t.actual_start && t.actual_start < startISO) startISO = t.actual_start;
    if (t.planned_end && t.planned_end > endISO) endISO = t.planned_end;
    if (t.actual_end && t.actual_end > endISO) endISO = t.actual_end;
  }
  return { startISO, endISO };
}

export const LEFT_PANEL_WIDTH_KEY = 'plinvoro.leftPanelWidth';
export const DEFAULT_LEFT_PANEL_WIDTH = 300;
export const MIN_LEFT_PANEL_WIDTH = 180;
export const MAX_LEFT_PANEL_WIDTH = 520;

export function clampLeftPanelWidth(width: number): number {
  return Math.round(Math.min(MAX_LEFT_PANEL_WIDTH, Math.max(MIN_LEFT_PANEL_WIDTH, width)));
}

/** The stored width when it is a whole number from 180 to 520, else 300. */
export function readLeftPanelWidth(): number {
  const text = readLocalSetting(LEFT_PANEL_WIDTH_KEY);
  if (text === null || !/^\d+$/.test(text.trim())) return DEFAULT_LEFT_PANEL_WIDTH;
  const n = Number(text);
  return n >= MIN_LEFT_PANEL_WIDTH && n <= MAX_LEFT_PANEL_WIDTH ? n : DEFAULT_LEFT_PANEL_WIDTH;
}

/** Stored as a whole number, so a dragged splitter never leaves a width that reads back as invalid. */
export function saveLeftPanelWidth(width: number): void {
  writeLocalSetting(LEFT_PANEL_WIDTH_KEY, String(clampLeftPanelWidth(width)));
}

/**
 * The month label pinned at the chart's left edge once the month's own header label has
 * scrolled out and more than 104 px of the month remain; null otherwise.
 */
export function floatingMonthLabel(scrollLeft: number, startISO: string, dayWidth: number): string | null {
  if (scrollLeft <= 1 || !(dayWidth > 0)) return null;
  const day = shiftIso(startISO, Math.floor(scrollLeft / dayWidth));
  const y = Number(day.slice(0, 4));
  const m = Number(day.slice(5, 7));
  const nextFirst = m === 12 ? `${y + 1}-01-01` : `${y}-${String(m + 1).padStart(2, '0')}-01`;
  const m0 = Math.max(isoDiff(startISO, day.slice(0, 8) + '01'), 0);
  const m1 = isoDiff(startISO, nextFirst);
  return m0 * dayWidth < scrollLeft - 2 && m1 * dayWidth - scrollLeft > 104 ? `${y}年${m}月` : null;
}
