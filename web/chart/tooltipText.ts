// What the hover card of a bar says and where it goes. Pure, so the wording is testable
// without a browser.

import type { Task } from '../data/types';
import { progressFraction } from '../rules';
import { barTextOf } from './barLabel';
import type { BaselineSpan } from './decorations';

export type TooltipTone = 'title' | 'plain' | 'baselineMissing' | 'critical' | 'description';

export interface TooltipLine {
  text: string;
  tone: TooltipTone;
}

export interface TooltipFacts {
  /** Float in working days, when the critical path is shown. */
  floatDays?: number | null;
  isCritical?: boolean;
  /** The baseline's span of this task; only read when baselineName is given. */
  baselineSpan?: BaselineSpan | null;
  /** Name of the shown baseline overlay, if one is shown. */
  baselineName?: string | null;
}

const STATUS_LABELS: Record<string, string> = {
  pending: '未着手',
  active: '進行中',
  completed: '完了',
  delayed: '遅延',
};

const or = (v: string | number | null | undefined) => (v === null || v === undefined || v === '' ? '—' : String(v));

export function tooltipLines(task: Task, facts: TooltipFacts = {}): TooltipLine[] {
  const lines: TooltipLine[] = [];
  const push = (text: string, tone: TooltipTone = 'plain') => lines.push({ text, tone });
  const barText = barTextOf(task);
  push(barText, 'title');
  if (barText !== task.name) push('行: ' + task.name);
  push('計画: ' + or(task.planned_start) + ' 〜 ' + or(task.planned_end) + '（' + or(task.duration_days) + '日）');
  if (facts.baselineName != null) {
    const span = facts.baselineSpan;
    if (span) push('基準「' + facts.baselineName + '」: ' + span.start + ' 〜 ' + span.end);
    else push('基準「' + facts.baselineName + '」に無い作業（後で追加）', 'baselineMissing');
  }
  if (facts.floatDays != null) {
    if (facts.isCritical) push('⚡ クリティカル（余裕 0 営業日）', 'critical');
    else push('余裕: ' + facts.floatDays + ' 営業日');
  }
  if (task.actual_start || task.actual_end) push('実績: ' + or(task.actual_start) + ' 〜 ' + or(task.actual_end));
  const status = STATUS_LABELS[task.status] ?? task.status;
  push('進捗: ' + Math.round(progressFraction(task) * 100) + '%\u3000状態: ' + status);
  if (task.assignee) push('担当: ' + task.assignee);
  if (task.description) push('💬 ' + task.description, 'description');
  return lines;
}

export const TOOLTIP_WIDTH = 280;
const TOOLTIP_OFFSET = 14;
const TOOLTIP_EDGE = 8;

/** The card's greatest height: the window less a margin at the top and the bottom. */
export function tooltipMaxHeight(windowHeight: number): number {
  return Math.max(windowHeight - 2 * TOOLTIP_EDGE, 0);
}

/**
 * Fixed position of the card: right of and below the pointer, left of it near the window's
 * right edge, above it near the bottom edge, and never past the top (a card of the window's
 * height starts at the top margin).
 */
export function tooltipPosition(
  clientX: number,
  clientY: number,
  windowWidth: number,
  windowHeight = Infinity,
  cardHeight = 0,
): { left: number; top: number } {
  let left = clientX + TOOLTIP_OFFSET;
  if (left + TOOLTIP_WIDTH > windowWidth) left = Math.max(clientX - TOOLTIP_OFFSET - TOOLTIP_WIDTH, TOOLTIP_EDGE);
  let top = clientY + TOOLTIP_OFFSET;
  if (top + cardHeight > windowHeight - TOOLTIP_EDGE) top = Math.max(clientY - TOOLTIP_OFFSET - cardHeight, TOOLTIP_EDGE);
  return { left, top };
}
