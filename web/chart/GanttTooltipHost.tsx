// The bar tooltip in a component of its own, so hovering re-renders only the card.

import { useState } from 'react';
import type { Task } from '../data/types';
import type { BaselineOverlay } from './decorations';
import { GanttTooltip } from './GanttTooltip';

export interface TooltipAt {
  taskId: string;
  clientX: number;
  clientY: number;
}

/** Where the pointer hook shows or hides the tooltip; bound by the host while it is mounted. */
export type TooltipSetter = { current: ((t: TooltipAt | null) => void) | null };

export function GanttTooltipHost(props: {
  bind: TooltipSetter;
  hidden: boolean;
  tasksById: Pick<ReadonlyMap<string, Task>, 'get'>;
  floatDays: ReadonlyMap<string, number> | null;
  criticalIds: ReadonlySet<string> | null;
  baseline: BaselineOverlay | null;
}) {
  const [tooltip, setTooltip] = useState<TooltipAt | null>(null);
  props.bind.current = setTooltip;
  const task = tooltip && !props.hidden ? props.tasksById.get(tooltip.taskId) : undefined;
  if (!tooltip || !task) return null;
  return (
    <GanttTooltip
      task={task}
      clientX={tooltip.clientX}
      clientY={tooltip.clientY}
      floatDays={props.floatDays}
      isCritical={!!props.criticalIds?.has(task.id)}
      baselineSpan={props.baseline?.spans.get(task.id) ?? null}
      baselineName={props.baseline?.name ?? null}
    />
  );
}
