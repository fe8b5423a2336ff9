// What the chart canvas is given: its data, its view settings and a callback for each edit a
// gesture makes.

import type { CategoryMap, Dependency, Holiday, Section, Task } from '../data/types';
import type { BaselineOverlay, DayHighlight, Emphasis } from './decorations';
import type { ChartView } from './layersGrid';
import type { DragMode } from './layersOverlays';
import type { ZoomMode } from './zoom';

export interface GanttCanvasProps {
  projectStartISO: string;
  projectEndISO?: string | null;
  sections: readonly Section[];
  tasks: readonly Task[];
  dependencies: readonly Dependency[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  saturdayWork: boolean;
  sundayWork: boolean;
  holidayWork?: boolean;
  dayWidth: number;
  viewMode: ZoomMode;
  isDark?: boolean;
  isPrint?: boolean;
  showDependencies?: boolean;
  showSCurve?: boolean;
  criticalIds?: ReadonlySet<string> | null;
  floatDays?: ReadonlyMap<string, number> | null;
  dayHighlight?: DayHighlight | null;
  noteDays?: ReadonlySet<string> | null;
  emphasis?: readonly Emphasis[] | null;
  baseline?: BaselineOverlay | null;
  selectedIds?: ReadonlySet<string> | null;
  onSelectionChange?: (ids: Set<string>) => void;
  onTaskDrop?: (taskId: string, start: string, end: string, mode: DragMode) => void;
  onActualDrop?: (taskId: string, start: string, end: string, mode: DragMode) => void;
  onTasksBulkMove?: (ids: string[], shiftDays: number) => void;
  linkedMove?: boolean;
  onTaskClick?: (task: Task) => void;
  onToggleOffDay?: (task: Task, date: string) => void;
  onEmptyClick?: (sectionId: string, date: string) => void;
  onTaskCopy?: (taskId: string, sectionId: string, date: string) => void;
  parallelCandidateIds?: ReadonlySet<string> | null;
  onParallelPick?: (taskId: string) => void;
  linkMode?: boolean;
  onLinkCreate?: (predecessorId: string, successorId: string) => void;
  /** The region of the chart the body canvas holds painted, after each paint on screen. */
  onBodyRegion?: (region: ChartView, inCommit: boolean) => void;
}
