// The overlay of a saved baseline on the chart: each task's baseline span and, per section,
// the merged spans of its baseline tasks.
import { baselineSpans, parseBaselineSnapshot } from '../data/baselineSnapshot';
import type { Baseline, Task } from '../data/types';
import { dayNumberIso, isoDayNumber, normalizeIsoDate } from '../rules';

export interface BaselineSpan {
  start: string;
  end: string;
}

export interface BaselineOverlay {
  id: string;
  name: string;
  /** The baseline's created_at as a date text. */
  savedISO: string;
  /** Task id → baseline span of the baseline's dated tasks. */
  spans: Map<string, BaselineSpan>;
  /** Section id → merged spans of that section's baseline tasks, by start. */
  sectionSpans: Map<string, BaselineSpan[]>;
  /** Dated baseline tasks that are no longer among the current tasks. */
  missing: number;
}

export const BASELINE_SCREEN_COLOR = '#8B5CF6';
export const BASELINE_PRINT_COLOR = '#5B21B6';
/** ARGB, as the workbook writes fills. */
export const BASELINE_EXCEL_COLOR = 'FF6D28D9';

/**
 * Spans that touch or overlap joined into one (a span starting the day after another ends
 * continues it); spans that end before they start are dropped.
 */
export function mergeSpans(spans: readonly BaselineSpan[]): BaselineSpan[] {
  const sorted = spans
    .filter((s) => s.start <= s.end)
    .sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
  const merged: BaselineSpan[] = [];
  let lastNext = '';
  for (const span of sorted) {
    const last = merged[merged.length - 1];
    if (last && span.start <= lastNext) {
      if (span.end > last.end) {
        last.end = span.end;
        lastNext = dayNumberIso(isoDayNumber(last.end) + 1);
      }
    } else {
      merged.push({ start: span.start, end: span.end });
      lastNext = dayNumberIso(isoDayNumber(span.end) + 1);
    }
  }
  return merged;
}

/** The overlay of the chosen baseline; null when none is chosen or it holds no dated task. */
export function buildBaselineOverlay(
  baselines: readonly Pick<Baseline, 'id' | 'name' | 'snapshot' | 'created_at'>[],
  id: string | null | undefined,
  tasks: readonly Pick<Task, 'id'>[],
): BaselineOverlay | null {
  if (!id) return null;
  const baseline = baselines.find((b) => b.id === id);
  if (!baseline) return null;
  const snapshot = parseBaselineSnapshot(baseline.snapshot);
  if (!snapshot) return null;
  const spans = baselineSpans(snapshot);
  if (spans.size === 0) return null;

  const current = new Set(tasks.map((t) => t.id));
  const bySection = new Map<string, BaselineSpan[]>();
  let missing = 0;
  for (const task of snapshot.tasks) {
    if (!task.start || !task.end) continue;
    if (!current.has(task.id)) missing++;
    const list = bySection.get(task.sectionId);
    if (list) list.push({ start: task.start, end: task.end });
    else bySection.set(task.sectionId, [{ start: task.start, end: task.end }]);
  }
  const sectionSpans = new Map<string, BaselineSpan[]>();
  for (const [sectionId, list] of bySection) sectionSpans.set(sectionId, mergeSpans(list));

  return {
    id: baseline.id,
    name: baseline.name,
    savedISO: normalizeIsoDate(baseline.created_at),
    spans,
    sectionSpans,
    missing,
  };
}

/** Legend text, e.g. 基準工程「着工前」（2025/04/01 保存）の期間. */
export function baselineLegend(o: Pick<BaselineOverlay, 'name' | 'savedISO'>): string {
  return '基準工程「' + o.name + '」（' + o.savedISO.replace(/-/g, '/') + ' 保存）の期間';
}
