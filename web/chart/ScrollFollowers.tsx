// What follows the chart's scroll position: the task list's visible rows and the floating month
// label. Each holds its own view state, so a scroll frame renders them and not the whole screen.

import { useState } from 'react';
import { chartFont } from './chartLayout';
import { ChartTaskList, type ChartTaskListProps } from './ChartTaskList';
import type { ChartPalette } from './palettes';

export type SetState<T> = (value: T | ((previous: T) => T)) => void;

export interface ListView {
  /** The band of the chart whose rows the list mounts (chart coordinates, header included). */
  band: { top: number; height: number };
  /** Height of the chart's horizontal scroll bar: the list runs on by it. */
  pad: number;
}

/** The task list with the band it was last told. */
export function ListPane(props: Omit<ChartTaskListProps, 'band'> & { bind: { current: SetState<ListView> | null } }) {
  const [view, setView] = useState<ListView>({ band: { top: 0, height: 800 }, pad: 0 });
  props.bind.current = setView;
  const { bind: _bind, bodyHeight, ...list } = props;
  return <ChartTaskList {...list} bodyHeight={bodyHeight + view.pad} band={view.band} />;
}

/** The month label pinned at the chart's left edge once the month's own label scrolled out. */
export function FloatingMonth(props: { bind: { current: SetState<string | null> | null }; colors: ChartPalette }) {
  const [label, setLabel] = useState<string | null>(null);
  props.bind.current = setLabel;
  const { colors } = props;
  if (!label) return null;
  return (
    <div
      data-floating-month=""
      style={{
        position: 'absolute',
        top: 0,
        left: 0,
        height: 22,
        lineHeight: '22px',
        padding: '0 8px',
        whiteSpace: 'nowrap',
        font: chartFont(11, true),
        color: colors.headerText,
        background: colors.headerBg,
        borderRight: '1px solid ' + colors.headerBorder,
        boxShadow: '4px 0 6px -4px rgba(0,0,0,0.35)',
        pointerEvents: 'none',
      }}
    >
      {label}
    </div>
  );
}
