// The hover card of a chart bar.

import type { Task } from '../data/types';
import type { BaselineSpan } from './decorations';
import type { TooltipTone } from './tooltipText';
import { TOOLTIP_WIDTH, tooltipLines, tooltipPosition } from './tooltipText';

export interface GanttTooltipProps {
  task: Task;
  clientX: number;
  clientY: number;
  floatDays?: ReadonlyMap<string, number> | null;
  isCritical?: boolean;
  baselineSpan?: BaselineSpan | null;
  baselineName?: string | null;
}

const TONE_CLASS: Record<TooltipTone, string> = {
  title: 'truncate font-bold',
  plain: '',
  baselineMissing: 'text-violet-600 dark:text-violet-300',
  critical: 'font-bold text-red-600 dark:text-red-400',
  description: 'mt-1 whitespace-pre-wrap border-t border-slate-200 pt-1 dark:border-slate-600',
};

export function GanttTooltip({ task, clientX, clientY, floatDays, isCritical, baselineSpan, baselineName }: GanttTooltipProps) {
  const { left, top } = tooltipPosition(clientX, clientY, window.innerWidth);
  const lines = tooltipLines(task, {
    floatDays: floatDays?.get(task.id) ?? null,
    isCritical,
    baselineSpan,
    baselineName,
  });
  return (
    <div
      className="no-print rounded-md border border-slate-200 bg-white px-3 py-2 text-xs text-slate-700 shadow-lg dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200"
      style={{ position: 'fixed', left, top, width: TOOLTIP_WIDTH, zIndex: 50, pointerEvents: 'none' }}
      role="tooltip"
    >
      {lines.map((line, i) => (
        <div key={i} className={TONE_CLASS[line.tone]}>
          {line.text}
        </div>
      ))}
    </div>
  );
}
