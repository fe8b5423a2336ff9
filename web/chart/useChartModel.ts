// What the chart canvas derives from its data: rows, sizes, calendar rules, the bar and arrow
// index, the hit rectangles and the paint inputs of the body and the pinned header. Each part is
// made again only when what it reads changed.

import { useEffect, useMemo, useRef, useState } from 'react';
import type { Task } from '../data/types';
import type { CalendarRules } from '../rules';
import { toIsoDate } from '../rules';
import { tasksById } from '../schedule/fsLinks';
import { numberedLinks } from '../schedule/linkNumbers';
import { progressCurves } from '../schedule/progressCurves';
import { chartDayCount } from './dayAxis';
import { chartLayout } from './chartLayout';
import { updateChartIndex, type ChartIndex } from './chartIndex';
import type { GanttCanvasProps } from './ganttCanvasProps';
import { rowHitsMaker } from './hitIndex';
import type { ChartPaintInput } from './paintChart';
import { chartColors } from './palettes';
import type { HitRect } from './rowModel';
import { chartRowsOf, rowsHeight } from './rowModel';

export const NO_IDS: ReadonlySet<string> = new Set();
const NO_RECTS: readonly HitRect[] = [];

export type TaskLookup = Pick<ReadonlyMap<string, Task>, 'get'>;

/**
 * Tasks by id through the map shared with the analyses and edits of the same list, made on the
 * first lookup: the frame of an edit does not wait for it.
 */
function taskLookup(tasks: readonly Task[]): TaskLookup {
  return { get: (id) => tasksById(tasks).get(id) };
}

/** Everything the pinned header strip shows: a task edit that keeps it leaves the strip as painted. */
export type HeaderInput = object;

export function useChartModel(props: GanttCanvasProps) {
  const {
    projectStartISO,
    projectEndISO,
    sections,
    tasks,
    dependencies,
    categoryMap,
    holidays,
    saturdayWork,
    sundayWork,
    holidayWork = false,
    dayWidth,
    viewMode,
    isDark = false,
    isPrint = false,
    showDependencies = false,
    showSCurve = false,
    criticalIds = null,
    dayHighlight = null,
    noteDays,
    emphasis = null,
    baseline = null,
    linkMode = false,
  } = props;
  const [today] = useState(() => new Date());

  const dayCount = useMemo(() => chartDayCount(projectStartISO, projectEndISO), [projectStartISO, projectEndISO]);
  const rows = useMemo(() => chartRowsOf(sections, tasks, categoryMap), [sections, tasks, categoryMap]);
  const holidaySet = useMemo(() => new Set(holidays.map((h) => h.date)), [holidays]);
  const width = dayWidth * dayCount + chartLayout.rightPadding;
  const height = useMemo(() => rowsHeight(rows), [rows]);
  const curves = useMemo(
    () => (showSCurve ? progressCurves(tasks, projectStartISO, dayCount, toIsoDate(today)) : null),
    [showSCurve, tasks, projectStartISO, dayCount, today],
  );
  const rules = useMemo<CalendarRules>(
    () => ({ saturdayWork, sundayWork, holidayWork, holidays: holidaySet }),
    [saturdayWork, sundayWork, holidayWork, holidaySet],
  );
  const [hitsOf] = useState(rowHitsMaker);
  const hits = useMemo(() => hitsOf(rows, projectStartISO, dayWidth, today), [hitsOf, rows, projectStartISO, dayWidth, today]);
  // Patched from the last index: an edit lays out again only the bars and arrows it moved.
  const lastIndex = useRef<ChartIndex | null>(null);
  const chartIndex = useMemo(
    () => (lastIndex.current = updateChartIndex(lastIndex.current, rows, dependencies, dayWidth, projectStartISO)),
    [rows, dependencies, dayWidth, projectStartISO],
  );
  const byId = useMemo(() => taskLookup(tasks), [tasks]);

  const baseInput = useMemo<ChartPaintInput>(
    () => ({
      width,
      height,
      dayWidth,
      dayCount,
      projectStart: projectStartISO,
      viewMode,
      colors: chartColors(isDark, isPrint),
      today,
      rows,
      hitRects: NO_RECTS,
      tasks,
      dependencies,
      holidaySet,
      saturdayWork,
      sundayWork,
      isPrint,
      critical: criticalIds,
      selected: NO_IDS,
      parallelCandidates: null,
      dayHighlight,
      noteDays: noteDays ?? NO_IDS,
      emphasis,
      baseline,
      showDependencies,
      showSCurve,
      curves,
      index: chartIndex,
      gestures: { drag: null, copyDrag: null, marquee: null, linkDrag: null, pendingLink: null, linkMode },
    }),
    [
      width,
      height,
      dayWidth,
      dayCount,
      projectStartISO,
      viewMode,
      isDark,
      isPrint,
      today,
      rows,
      tasks,
      dependencies,
      holidaySet,
      saturdayWork,
      sundayWork,
      criticalIds,
      dayHighlight,
      noteDays,
      emphasis,
      baseline,
      showDependencies,
      showSCurve,
      curves,
      chartIndex,
      linkMode,
    ],
  );

  const headerInput = useMemo<HeaderInput>(
    () => ({ width, height, dayWidth, dayCount, projectStartISO, viewMode, isDark, isPrint, today, holidaySet, saturdayWork, sundayWork, dayHighlight, noteDays, emphasis }),
    [width, height, dayWidth, dayCount, projectStartISO, viewMode, isDark, isPrint, today, holidaySet, saturdayWork, sundayWork, dayHighlight, noteDays, emphasis],
  );

  // The hit rectangles, the task lookup and the bar and arrow index of new data are built once
  // the chart has painted, while the page is idle: not in the frame of an edit or of the first
  // paint, and not on the pointer's first move after it either. So are the numbered links a
  // drop's cascade walks, kept per link list.
  useEffect(() => {
    if (isPrint) return;
    const build = () => {
      void hits.index;
      void chartIndex.arrowCount;
      byId.get('');
      if (tasks.length > 0) numberedLinks(tasks, dependencies, tasks[0].id);
    };
    if (typeof requestIdleCallback === 'function') {
      const id = requestIdleCallback(build, { timeout: 500 });
      return () => cancelIdleCallback(id);
    }
    const id = setTimeout(build, 0);
    return () => clearTimeout(id);
  }, [hits, chartIndex, byId, isPrint, tasks, dependencies]);

  return { today, rows, width, height, rules, hits, chartIndex, byId, baseInput, headerInput };
}

export type ChartModel = ReturnType<typeof useChartModel>;
