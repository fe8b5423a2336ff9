// The schedule chart on screen: a virtual main canvas that covers the visible part of the
// chart plus a margin, a canvas of marks above it (selection, parallel candidates, drag ghosts,
// marquee, link line), a pinned copy of the date header, and the tooltip. It keeps only view
// state; every edit goes out through a callback. What it derives from its data, when it paints
// and how pointer events become gestures live in the hooks it composes.

import { useRef } from 'react';
import { chartLayout } from './chartLayout';
import { warmChartFontsWhenIdle } from './chartFontWarmup';
import type { GanttCanvasProps } from './ganttCanvasProps';
import { GanttTooltipHost, type TooltipSetter } from './GanttTooltipHost';
import type { PointerState } from './pointerMachine';
import { idlePointerState } from './pointerMachine';
import { NO_IDS, useChartModel } from './useChartModel';
import { useChartPainter } from './useChartPainter';
import { useChartPointer } from './useChartPointer';

export type { GanttCanvasProps } from './ganttCanvasProps';

warmChartFontsWhenIdle();

export function GanttCanvas(props: GanttCanvasProps) {
  const { isPrint = false, criticalIds = null, floatDays = null, baseline = null, parallelCandidateIds = null } = props;
  const selected = props.selectedIds ?? NO_IDS;
  const mainRef = useRef<HTMLCanvasElement>(null);
  const marksRef = useRef<HTMLCanvasElement>(null);
  const headerRef = useRef<HTMLCanvasElement>(null);
  const canvases = useRef({ main: mainRef, marks: marksRef, header: headerRef }).current;
  const pointerRef = useRef<PointerState>(idlePointerState);
  const tooltipRef: TooltipSetter = useRef(null);

  const model = useChartModel(props);
  const painter = useChartPainter(canvases, { model, isPrint, selected, parallelCandidateIds, pointerRef, onRegion: props.onBodyRegion });
  const pointer = useChartPointer({ props, model, selected, canvas: mainRef, painter, pointerRef, tooltip: tooltipRef });

  return (
    <div style={{ position: 'relative', width: model.width, height: model.height }}>
      <div className="no-print" style={{ position: 'sticky', top: 0, height: chartLayout.headerHeight, marginBottom: -chartLayout.headerHeight, zIndex: 20 }}>
        <canvas ref={headerRef} />
      </div>
      <canvas
        ref={mainRef}
        data-gantt="main"
        style={{ display: 'block', touchAction: 'none', cursor: pointer.dragging ? 'grabbing' : pointer.cursor }}
        {...pointer.handlers}
      />
      <canvas ref={marksRef} data-gantt="marks" className="no-print" style={{ pointerEvents: 'none', position: 'absolute' }} />
      <GanttTooltipHost
        bind={tooltipRef}
        hidden={pointer.dragging}
        tasksById={model.byId}
        floatDays={floatDays}
        criticalIds={criticalIds}
        baseline={baseline}
      />
    </div>
  );
}
