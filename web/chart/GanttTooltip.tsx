// The hover card of a chart bar.

import { useLayoutEffect, useRef, useState } from 'react';
import type { Task } from '../data/types';
import type { BaselineSpan } from './decorations';
import type { TooltipTone } from './tooltipText';
import { TOOLTIP_WIDTH, tooltipLines, tooltipMaxHeight, tooltipPosition } from './tooltipText';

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
  description: 'mt-1 min-h-0 shrink overflow-hidden whitespace-pre-wrap break-words border-t border-slate-200 pt-1 dark:border-slate-600',
};

export function GanttTooltip({ task, clientX, clientY, floatDays, isCritical, baselineSpan, baselineName }: GanttTooltipProps) {
  // The card stays inside the window: its height is capped (a long memo is cut) and, once
  // measured, it moves above the pointer when it would pass the bottom.
  const card = useRef<HTMLDivElement>(null);
  const [height, setHeight] = useState(0);
  useLayoutEffect(() => {
    const measured = card.current?.offsetHeight ?? 0;
    if (measured !== height) setHeight(measured);
  });
  const { left, top } = tooltipPosition(clientX, clientY, window.innerWidth, window.innerHeight, height);
  const lines = tooltipLines(task, {
    floatDays: floatDays?.get(task.id) ?? null,
    isCritical,
    baselineSpan,
    baselineName,
  });
  return (
    <div
      ref={card}
      className="no-print flex flex-col overflow-hidden rounded-md border border-slate-200 bg-white px-3 py-2 text-xs text-slate-700 shadow-lg dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200"
      style={{ position: 'fixed', left, top, width: TOOLTIP_WIDTH, maxHeight: tooltipMaxHeight(window.innerHeight), zIndex: 50, pointerEvents: 'none' }}
      role="tooltip"
    >
      {lines.map((line, i) => (
        <div key={i} className={(line.tone === 'description' ? '' : 'shrink-0 ') + TONE_CLASS[line.tone]}>
          {line.text}
        </div>
      ))}
    </div>
  );
}
