// The whole schedule chart drawn off screen as one PNG: the summary print (one bar per
// section), the fit-to-paper detailed and period prints, and the workbook's chart picture.
import type { Attachment, CategoryMap, Holiday, Section, Task } from '../data/types';
import type { PaintContext } from '../chart/paintShapes';
import { printColors } from '../chart/palettes';
import { dateToX } from '../chart/dayAxis';
import { baselineLegend, type BaselineOverlay, type DayHighlight, type Emphasis, type SectionBandSetting } from '../chart/decorations';
import { parseIsoDate } from '../rules';
import { FIT_ROW_LINE, filterToPrintRange, periodText } from './printLayout';
import {
  buildPrintRows,
  buildSectionSummaries,
  imageGeometry,
  imagePixelRatio,
  layoutKindOf,
  photoInRange,
  photoScale,
  printPeriod,
  type ImageGeometry,
} from './chartImageLayout';
import { drawSummaryPanel, drawTaskPanel, drawTitleStrip, type VisibleSpan } from './paintPrintPanels';
import { drawTimeHeader } from './paintPrintHeader';
import { drawBaselineLegend, drawSummaryBody, drawTaskBody } from './paintPrintBody';
import { drawSCurveOverlay, drawTodayLine } from './paintPrintOverlays';
import { createImageCanvas } from './pngCanvas';
import { encodePngInBands } from './pngStream';

export interface ChartImageOptions {
  projectName: string;
  title?: string | null;
  projectStartISO: string;
  projectEndISO?: string | null;
  rangeStartISO?: string | null;
  rangeEndISO?: string | null;
  sections: readonly Section[];
  tasks: readonly Task[];
  categoryMap: CategoryMap;
  holidays: readonly Holiday[];
  saturdayWork: boolean;
  sundayWork: boolean;
  attachments?: readonly Attachment[] | null;
  attachmentBitmaps?: ReadonlyMap<string, CanvasImageSource> | null;
  showSCurve?: boolean;
  criticalIds?: ReadonlySet<string> | null;
  dayHighlight?: DayHighlight | null;
  sectionBand?: SectionBandSetting | null;
  emphasis?: readonly Emphasis[] | null;
  noteDays?: ReadonlySet<string> | null;
  baseline?: BaselineOverlay | null;
  paper?: 'A3' | 'A4' | null;
  fitToPage?: boolean;
  aggregate?: boolean;
}

export interface ChartImageResult {
  buffer: Uint8Array;
  width: number;
  height: number;
}

/** The context the image is drawn on: the painters' part plus moving the origin and photos. */
export type ImageContext = PaintContext & Pick<CanvasRenderingContext2D, 'translate' | 'drawImage'>;

export interface ImagePlan {
  geometry: ImageGeometry;
  start: Date;
  startISO: string;
  endISO: string | null;
  dayCount: number;
  /** A range was given: a period print. */
  filtered: boolean;
  sections: Section[];
  tasks: Task[];
}

/** Period, filtered rows and geometry of the image, without drawing. */
export function planChartImage(o: ChartImageOptions): ImagePlan {
  const period = printPeriod(o);
  const kept = period.filtered
    ? filterToPrintRange(o.tasks, o.sections, o.rangeStartISO, o.rangeEndISO)
    : { tasks: [...o.tasks], sections: [...o.sections] };
  const start = parseIsoDate(period.startISO);
  const kind = layoutKindOf(o);
  const rows = kind === 'summary' ? [] : buildPrintRows(kept.sections, kept.tasks, o.categoryMap);
  const geometry = imageGeometry({
    kind,
    paper: o.paper,
    start,
    dayCount: period.dayCount,
    hasTitle: kind === 'fit' && !!o.title,
    rows,
    summaryRows: kept.sections.length,
  });
  return { geometry, start, startISO: period.startISO, endISO: period.endISO, dayCount: period.dayCount, filtered: period.filtered, ...kept };
}

/** Draws the image in CSS pixels; the caller has scaled the context by the pixel ratio. */
/**
 * `visible`: the span of image rows (CSS px) being drawn when the image is drawn in bands; rows
 * outside it are skipped.
 */
export function paintChartImage(
  ctx: ImageContext,
  o: ChartImageOptions,
  plan: ImagePlan,
  today: Date,
  now: Date = today,
  visible: VisibleSpan | null = null,
): void {
  const g = plan.geometry;
  const colors = printColors();
  const holidays = new Set(o.holidays.map((h) => h.date));
  const { start, dayCount, timeline } = { start: plan.start, dayCount: plan.dayCount, timeline: g.timeline };
  const hasTitle = g.titleH > 0;
  const projectName = hasTitle ? null : o.projectName || null;
  const bodyW = timeline.totalWidth + g.rightMargin;
  const calendar = {
    timeline, projectStart: start, dayCount, saturdayWork: o.saturdayWork, sundayWork: o.sundayWork, holidays, today, colors,
    dayHighlight: o.dayHighlight, noteDays: o.noteDays, emphasis: o.emphasis,
  };

  ctx.save();
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(0, 0, g.width, g.height);
  ctx.restore();
  if (hasTitle) {
    drawTitleStrip(ctx, {
      width: g.width, height: g.titleH, title: o.title ?? '', periodText: periodText(plan.startISO, plan.endISO ?? plan.startISO),
      projectName: o.projectName, today,
    });
  }
  ctx.save();
  ctx.translate(0, g.titleH);
  const rows = g.kind === 'summary' ? [] : buildPrintRows(plan.sections, plan.tasks, o.categoryMap);
  const summaries =
    g.kind === 'summary' ? buildSectionSummaries(plan.sections, plan.tasks, o.categoryMap, o.criticalIds ?? new Set(), o.emphasis, today) : [];
  if (g.kind === 'summary') {
    drawSummaryPanel(ctx, { width: g.leftPanelW, rows: summaries, colors, rowH: g.metrics.rowH, projectName });
  } else {
    drawTaskPanel(ctx, {
      width: g.leftPanelW, rows, categoryMap: o.categoryMap, colors, metrics: g.metrics, projectName, sectionBand: o.sectionBand,
      emphasis: o.emphasis, headerH: g.headerH, blankRows: g.blankRows,
      ruleStyle: g.kind === 'fit' ? FIT_ROW_LINE : null, frameBottom: g.kind === 'fit',
      visible: visible && { top: visible.top - g.titleH, bottom: visible.bottom - g.titleH },
    });
  }
  ctx.save();
  ctx.translate(g.leftPanelW, 0);
  drawTimeHeader(ctx, {
    width: bodyW, timeline, projectStart: start, dayCount, colors, headerH: g.headerH, weekdayRow: g.weekdayRow, holidays,
  });
  ctx.translate(0, g.headerH);
  if (g.kind === 'summary') {
    drawSummaryBody(ctx, {
      ...calendar, width: bodyW, height: g.bodyH, rows: summaries, rowH: g.metrics.rowH,
      plannedH: g.metrics.plannedH, actualH: g.metrics.actualH, criticalIds: o.criticalIds, baseline: o.baseline,
    });
  } else {
    drawTaskBody(ctx, {
      ...calendar, width: bodyW, height: g.bodyH, rows, metrics: g.metrics, criticalIds: o.criticalIds, sectionBand: o.sectionBand,
      blankRows: g.blankRows, ruleStyle: g.kind === 'fit' ? FIT_ROW_LINE : null, labelFallback: g.kind === 'fit', baseline: o.baseline,
      now,
      visible: visible && { top: visible.top - g.titleH - g.headerH, bottom: visible.bottom - g.titleH - g.headerH },
    });
  }
  if (o.baseline) drawBaselineLegend(ctx, { bodyHeight: g.bodyH, text: baselineLegend(o.baseline) });
  if (o.showSCurve !== false) {
    drawSCurveOverlay(ctx, { width: timeline.totalWidth, height: g.bodyH, dayCount, tasks: plan.tasks, projectStart: start, timeline, today });
  }
  if (g.kind !== 'summary') drawPhotos(ctx, o, plan);
  ctx.restore();
  drawTodayLine(ctx, {
    leftPanelW: g.leftPanelW, topY: g.headerH, totalHeight: g.headerH + g.bodyH, timeline, projectStart: start, dayCount, today, colors,
  });
  ctx.restore();
}

function drawPhotos(ctx: ImageContext, o: ChartImageOptions, plan: ImagePlan): void {
  const bitmaps = o.attachmentBitmaps;
  if (!o.attachments?.length || !bitmaps) return;
  const g = plan.geometry;
  const factor = g.kind === 'fit' ? photoScale(g.contentH, o.sections, o.tasks, o.categoryMap) : 1;
  for (const a of o.attachments) {
    const image = bitmaps.get(a.rel_path);
    if (!image) continue;
    if (g.kind === 'fit') {
      if (plan.filtered && !photoInRange(a, plan.startISO, plan.dayCount, plan.start)) continue;
      ctx.drawImage(image, g.timeline.xForDate(a.anchor_date), a.y * factor, a.width * factor, a.height * factor);
    } else {
      ctx.drawImage(image, dateToX(a.anchor_date, plan.start, g.dayWidth) + a.dx, a.y, a.width, a.height);
    }
  }
}

/** Device pixels of the one canvas the image is drawn on (8 MiB of pixels). */
export const BAND_PIXELS = 2 * 1024 * 1024;

/** Rows of device pixels drawn at a time: the whole image when it fits in one band. */
export function bandRowsOf(pixelWidth: number, pixelHeight: number): number {
  return Math.max(1, Math.min(pixelHeight, Math.floor(BAND_PIXELS / Math.max(pixelWidth, 1))));
}

export async function renderChartImage(options: ChartImageOptions): Promise<ChartImageResult> {
  const plan = planChartImage(options);
  const { width, height } = plan.geometry;
  const ratio = imagePixelRatio(width, height, plan.geometry.kind === 'normal' ? null : plan.geometry.paper);
  const pixelWidth = Math.ceil(width * ratio);
  const pixelHeight = Math.ceil(height * ratio);
  const bandRows = bandRowsOf(pixelWidth, pixelHeight);
  const canvas = createImageCanvas(pixelWidth, bandRows);
  const now = new Date();
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const ctx = canvas.ctx;
  if (bandRows >= pixelHeight) {
    ctx.scale(ratio, ratio);
    paintChartImage(ctx, options, plan, today, now);
    return { buffer: await canvas.encode(), width, height };
  }
  // A tall image: the same canvas draws one band after another, each shifted up by its top.
  const buffer = await encodePngInBands(pixelWidth, pixelHeight, bandRows, (top, rows) => {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, pixelWidth, bandRows);
    ctx.setTransform(ratio, 0, 0, ratio, 0, -top);
    paintChartImage(ctx, options, plan, today, now, { top: top / ratio, bottom: (top + rows) / ratio });
    return ctx.getImageData(0, 0, pixelWidth, rows).data;
  });
  return { buffer, width, height };
}
