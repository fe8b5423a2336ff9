// Placement of the procedure templates of the selected work categories: one section per
// category, its steps one after another on working days, each linked to its predecessor step,
// with applications and scaffolding placed once per building (or once per project).
// Pure: the placed tasks and links go to a sink, which makes their ids.

import type { CalendarRules } from '../rules';
import type { ProcedureTemplate, WorkCategory } from '../data/types';
import type { PlacedStep } from './analysisTypes';
import { shiftIso } from '../rules';
import { addWorkingIso, nextWorkingIso } from './isoDays';
import { applicationKey, SCAFFOLD_TEMPLATE_IDS } from './permitRules';

/** Header and data colours given to generated sections in turn. */
export const sectionPalette: readonly { header: string; data: string }[] = [
  { header: '#1B4F72', data: '#D6EAF8' },
  { header: '#7D6608', data: '#FCF3CF' },
  { header: '#145A32', data: '#D4EFDF' },
  { header: '#6E2C00', data: '#FAE5D3' },
  { header: '#4A235A', data: '#E8DAEF' },
  { header: '#0E6251', data: '#D1F2EB' },
  { header: '#78281F', data: '#F5B7B1' },
  { header: '#154360', data: '#AED6F1' },
];

export function paletteOf(position: number): { header: string; data: string } {
  return sectionPalette[position % sectionPalette.length];
}

export const NO_CATEGORY_WARNING = '工種が選択されていませんでした。プロジェクト画面から工種を追加してください。';
export const PLACEHOLDER_SUFFIX = '（内容未設定）';

/** A task the generator places (the columns it sets). */
export interface PlannedTask {
  section_id: string;
  name: string;
  description: string | null;
  step_type: ProcedureTemplate['step_type'];
  required_application: string | null;
  lead_days: number;
  planned_start: string;
  planned_end: string;
  duration_days: number;
  sort_order: number;
}

export interface PlannedLink {
  predecessor_id: string;
  successor_id: string;
  lag_days: number;
}

/** Receives what the generator places; `addTask` gives the new task's id. */
export interface GenerationSink {
  addTask(task: PlannedTask): string;
  addLink(link: PlannedLink): void;
}

export interface PlacementOptions {
  rules: CalendarRules;
  buildingLabel: string | null;
  renovation: boolean;
  skipApplications: ReadonlySet<string>;
  /** Updated as steps are placed. */
  placedApplications: Map<string, PlacedStep>;
}

/** One category with the section made for it and its templates. */
export interface CategoryPlacement {
  category: WorkCategory;
  sectionId: string;
  templates: readonly ProcedureTemplate[];
}

interface StepPlacement {
  taskId: string;
  end: string;
  wait: number;
}

function isRenovationOnly(t: ProcedureTemplate): boolean {
  return t.scope === 'renovation';
}

function dedupeKey(t: ProcedureTemplate, buildingLabel: string | null): string | null {
  const application = t.required_application;
  if (t.step_type === 'application' && application) return applicationKey({ kind: 'application', name: application }, buildingLabel);
  if (SCAFFOLD_TEMPLATE_IDS.has(t.id)) return applicationKey({ kind: 'scaffold' }, buildingLabel);
  return null;
}

/**
 * Places the categories one after another from the start date. Returns the day after the
 * last placed step (the cursor) and the warnings; the placed rows went to the sink.
 */
export function placeCategories(
  startDate: string,
  categories: readonly CategoryPlacement[],
  options: PlacementOptions,
  sink: GenerationSink,
): { cursor: string; warnings: string[] } {
  const warnings: string[] = [];
  let cursor = startDate;
  for (const { category, sectionId, templates } of categories) {
    const usable = options.renovation ? templates : templates.filter((t) => !isRenovationOnly(t));
    if (usable.length === 0) {
      const end = addWorkingIso(cursor, 3, options.rules);
      sink.addTask({
        section_id: sectionId,
        name: category.name + PLACEHOLDER_SUFFIX,
        description: null,
        step_type: 'work',
        required_application: null,
        lead_days: 0,
        planned_start: cursor,
        planned_end: end,
        duration_days: 3,
        sort_order: 1,
      });
      cursor = shiftIso(end, 1);
      warnings.push(
        templates.length > 0
          ? `${category.name}: 標準の施工手順は改修工事向けのため、仮タスクを作成しました（改修工事なら「改修工事」を選んでください）。`
          : `${category.name}: 施工手順テンプレートがないため仮タスクを作成しました。`,
      );
      continue;
    }
    const lastEnd = placeSteps(cursor, sectionId, templates, options, sink, warnings);
    // A category whose steps were all skipped leaves the cursor where it was.
    if (lastEnd !== null) cursor = shiftIso(lastEnd, 1);
  }
  return { cursor, warnings };
}

/** Places one category's steps; returns the end of the last step placed, or null. */
function placeSteps(
  cursor: string,
  sectionId: string,
  templates: readonly ProcedureTemplate[],
  options: PlacementOptions,
  sink: GenerationSink,
  warnings: string[],
): string | null {
  const { rules, buildingLabel, placedApplications } = options;
  const ordered = [...templates].sort((a, b) => a.step_order - b.step_order);
  const placements = new Map<number, StepPlacement | null>();
  let nextStart = cursor;
  let lastEnd: string | null = null;
  let sortOrder = 0;
  for (const t of ordered) {
    const predecessor = t.predecessor_step === null ? null : (placements.get(t.predecessor_step) ?? null);
    // A skipped step hands its own predecessor on to the steps that follow it.
    if (!options.renovation && isRenovationOnly(t)) {
      placements.set(t.id, predecessor);
      continue;
    }
    if (t.required_application && options.skipApplications.has(t.required_application)) {
      placements.set(t.id, predecessor);
      warnings.push(`「${t.step_name}」は条件（高さ等）に該当しないため除外しました。`);
      continue;
    }
    const key = dedupeKey(t, buildingLabel);
    const existing = key === null ? undefined : placedApplications.get(key);
    if (existing && existing.sectionId !== sectionId) {
      warnings.push(`「${t.step_name}」は同じ工事（棟）で既に入れてあるため重ねず、既存の作業へ矢印をつなぎました。`);
      placements.set(t.id, { taskId: existing.taskId, end: existing.end, wait: existing.waitDays });
      continue;
    }
    const n = t.duration_days ?? 1;
    let earliest = nextStart;
    if (predecessor) {
      const afterPredecessor = shiftIso(predecessor.end, 1 + predecessor.wait);
      if (afterPredecessor > earliest) earliest = afterPredecessor;
    }
    const start = nextWorkingIso(earliest, rules);
    const end = addWorkingIso(start, n, rules);
    const wait = Math.max(t.min_interval_days ?? 0, 0);
    const taskId = sink.addTask({
      section_id: sectionId,
      name: t.step_name,
      description: t.description,
      step_type: t.step_type,
      required_application: t.required_application,
      lead_days: t.step_type === 'application' ? wait : 0,
      planned_start: start,
      planned_end: end,
      duration_days: n,
      sort_order: ++sortOrder,
    });
    if (key !== null && !placedApplications.has(key)) placedApplications.set(key, { taskId, sectionId, end, waitDays: wait });
    placements.set(t.id, { taskId, end, wait });
    nextStart = shiftIso(end, 1 + wait);
    lastEnd = end;
    if (predecessor) sink.addLink({ predecessor_id: predecessor.taskId, successor_id: taskId, lag_days: predecessor.wait });
  }
  return lastEnd;
}
