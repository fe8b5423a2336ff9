// Painters of the printed image's title strip and left panels (task rows or section summaries).
import type { CategoryMap } from '../data/types';
import type { PaintContext } from '../chart/paintShapes';
import type { ChartPalette } from '../chart/palettes';
import type { GanttRow } from '../chart/rowModel';
import {
  defaultSectionBand,
  contrastTextColor,
  emphasisFill,
  emphasisStroke,
  rowEmphases,
  sectionBandColor,
  type Emphasis,
  type SectionBandSetting,
} from '../chart/decorations';
import type { LineStyle } from './printLayout';
import { printRowHeight, type RowMetrics, type SectionSummary } from './chartImageLayout';
import { drawText, ellipsize, printFont, shrinkToFit, strokeLine, wrapToLines } from './printText';

export interface TitleStripInput {
  width: number;
  height: number;
  title: string;
  periodText: string;
  projectName?: string | null;
  today: Date;
}

export function drawTitleStrip(ctx: PaintContext, o: TitleStripInput): void {
  const y = (o.height - 4) / 2;
  ctx.save();
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(0, 0, o.width, o.height);
  ctx.font = printFont(16, true);
  const titleW = ctx.measureText(o.title).width;
  drawText(ctx, o.title, 2, y, printFont(16, true), '#000', 'left');
  const periodX = 2 + titleW + 14;
  ctx.font = printFont(12);
  const periodEnd = periodX + ctx.measureText(o.periodText).width;
  drawText(ctx, o.periodText, periodX, y + 1, printFont(12), '#000', 'left');
  const d = o.today;
  const dateText = '作成日 ' + d.getFullYear() + '年' + (d.getMonth() + 1) + '月' + d.getDate() + '日';
  ctx.font = printFont(10);
  const dateLeft = o.width - 2 - ctx.measureText(dateText).width;
  drawText(ctx, dateText, o.width - 2, y, printFont(10), '#000', 'right');
  if (o.projectName) {
    const space = dateLeft - 16 - (periodEnd + 24);
    if (space > 40) {
      ctx.font = printFont(12, true);
      const text = ellipsize(ctx, '工事名\u3000' + o.projectName, space);
      drawText(ctx, text, dateLeft - 16, y, printFont(12, true), '#000', 'right');
    }
  }
  ctx.restore();
}

/** Panel header background and frame. */
function panelHeader(ctx: PaintContext, width: number, h: number, colors: ChartPalette): void {
  ctx.save();
  ctx.fillStyle = colors.headerBg;
  ctx.fillRect(0, 0, width, h);
  ctx.strokeStyle = colors.headerBorder;
  ctx.lineWidth = 1;
  ctx.strokeRect(0.5, 0.5, width - 1, h - 1);
  ctx.restore();
}

/** Project name with the column caption and "日数" in the panel's header. */
export function drawPanelCaption(
  ctx: PaintContext,
  o: { width: number; inset: number; caption: string; name: string; headerH?: number; color: string },
): void {
  const h = o.headerH ?? 44;
  const room = o.width - o.inset - 6;
  ctx.save();
  ctx.font = printFont(9, true);
  if (ctx.measureText(o.name).width <= room) {
    const fit = shrinkToFit(ctx, o.name, room, 11, 9, true);
    drawText(ctx, fit.text, o.inset, Math.round(0.32 * h), printFont(fit.size, true), o.color);
    drawText(ctx, o.caption, o.inset, 0.74 * h, printFont(9), o.color);
    drawText(ctx, '日数', o.width - o.inset, 0.74 * h, printFont(9), o.color, 'right');
  } else {
    const lines = wrapToLines(ctx, o.name, room, 2);
    const ys = lines.length === 1 ? [0.3 * h] : [0.22 * h, 0.46 * h];
    lines.forEach((line, i) => drawText(ctx, line, o.inset, ys[i], printFont(9, true), o.color));
    drawText(ctx, o.caption, o.inset, 0.81 * h, printFont(8), o.color);
    drawText(ctx, '日数', o.width - o.inset, 0.81 * h, printFont(8), o.color, 'right');
  }
  ctx.restore();
}

export interface TaskPanelInput {
  width: number;
  rows: readonly GanttRow[];
  categoryMap: CategoryMap;
  colors: ChartPalette;
  metrics: RowMetrics;
  projectName?: string | null;
  sectionBand?: SectionBandSetting | null;
  emphasis?: readonly Emphasis[] | null;
  headerH: number;
  blankRows: number;
  ruleStyle?: LineStyle | null;
  frameBottom?: boolean;
  /** Only rows meeting this span (panel coordinates) are drawn: one band of a tall image. */
  visible?: VisibleSpan | null;
}

export interface VisibleSpan {
  top: number;
  bottom: number;
}

/** Labels and halos reach a little beyond their row. */
const VISIBLE_MARGIN = 24;

export function meetsSpan(top: number, height: number, span: VisibleSpan | null | undefined): boolean {
  return !span || (top + height >= span.top - VISIBLE_MARGIN && top <= span.bottom + VISIBLE_MARGIN);
}

export const ZEBRA_FILL = '#F5F5F5';

function rule(ctx: PaintContext, width: number, y: number, style: LineStyle | null | undefined, colors: ChartPalette): void {
  const s = style ?? { color: colors.gridMinor, width: 1 };
  strokeLine(ctx, 0, y - 0.5, width, y - 0.5, s.color, s.width);
}

function durationText(tasks: readonly { duration_days: number | null }[]): string {
  if (tasks.length > 1) return '計' + tasks.reduce((n, t) => n + (t.duration_days ?? 0), 0) + '日';
  const d = tasks[0]?.duration_days;
  return (d === null || d === undefined ? '—' : String(d)) + '日';
}

export function drawTaskPanel(ctx: PaintContext, o: TaskPanelInput): void {
  const { width, colors, headerH } = o;
  panelHeader(ctx, width, headerH, colors);
  if (o.projectName) {
    drawPanelCaption(ctx, { width, inset: 8, caption: '作業名', name: o.projectName, headerH, color: colors.headerText });
  } else {
    drawText(ctx, '作業名', 8, headerH / 2, printFont(11, true), colors.headerText);
    drawText(ctx, '日数', width - 8, headerH / 2, printFont(11, true), colors.headerText, 'right');
  }
  let y = headerH;
  for (const row of o.rows) {
    const top = Math.round(y);
    const h = Math.round(printRowHeight(row, o.metrics));
    y += printRowHeight(row, o.metrics);
    if (!meetsSpan(top, h, o.visible)) continue;
    ctx.save();
    if (row.kind === 'section') {
      const band = sectionBandColor(o.sectionBand ?? defaultSectionBand, row.section.color_header);
      ctx.fillStyle = band;
      ctx.fillRect(0, top, width, h);
      ctx.font = printFont(11, true);
      const name = ellipsize(ctx, row.categoryName || '', width - 16);
      drawText(ctx, name, 8, top + h / 2, printFont(11, true), contrastTextColor(band));
    } else {
      if (row.indexInSection % 2 === 1) {
        ctx.fillStyle = ZEBRA_FILL;
        ctx.fillRect(0, top, width, h);
      }
      const list = rowEmphases(o.emphasis, row.section.id, row.groupName, row.tasks);
      for (const e of list) {
        ctx.fillStyle = emphasisFill(e);
        ctx.fillRect(0, top, width, h);
      }
      if (list.length > 0) {
        ctx.fillStyle = emphasisStroke(list[list.length - 1]);
        ctx.fillRect(0, top, 3, h);
      }
      const mid = top + h / 2;
      drawText(ctx, String(row.indexInSection + 1), 6, mid, printFont(10), '#666');
      const name = row.groupName + (row.tasks.length > 1 ? '（×' + row.tasks.length + '）' : '');
      ctx.font = printFont(10);
      drawText(ctx, ellipsize(ctx, name, width - 60), 24, mid, printFont(10), colors.rowText);
      drawText(ctx, durationText(row.tasks), width - 6, mid, printFont(10), '#666', 'right');
      rule(ctx, width, top + h, o.ruleStyle, colors);
    }
    ctx.restore();
  }
  for (let i = 0; i < o.blankRows; i++) {
    y += o.metrics.rowH;
    rule(ctx, width, Math.round(y), o.ruleStyle, colors);
  }
  strokeLine(ctx, width - 0.5, 0, width - 0.5, y, colors.headerBorder, 1);
  if (o.frameBottom) {
    strokeLine(ctx, 0.5, headerH, 0.5, y, colors.headerBorder, 1);
    strokeLine(ctx, 0, y - 0.5, width, y - 0.5, colors.headerBorder, 1);
  }
}

export interface SummaryPanelInput {
  width: number;
  rows: readonly SectionSummary[];
  colors: ChartPalette;
  rowH: number;
  projectName?: string | null;
}

export const SUMMARY_ZEBRA_FILL = '#FAFAFA';

export function drawSummaryPanel(ctx: PaintContext, o: SummaryPanelInput): void {
  const { width, colors, rowH } = o;
  const headerH = 44;
  panelHeader(ctx, width, headerH, colors);
  if (o.projectName) {
    drawPanelCaption(ctx, { width, inset: 6, caption: '工種', name: o.projectName, headerH, color: colors.headerText });
  } else {
    drawText(ctx, '工種', 6, headerH / 2, printFont(9, true), colors.headerText);
    drawText(ctx, '日数', width - 6, headerH / 2, printFont(9, true), colors.headerText, 'right');
  }
  o.rows.forEach((row, i) => {
    const top = headerH + i * rowH;
    const mid = top + rowH / 2;
    ctx.save();
    if (i % 2 === 1) {
      ctx.fillStyle = SUMMARY_ZEBRA_FILL;
      ctx.fillRect(0, top, width, rowH);
    }
    for (const x of row.emphasis) {
      if (x.startISO !== null || x.endISO !== null) continue;
      ctx.fillStyle = emphasisFill(x.emphasis);
      ctx.fillRect(0, top, width, rowH);
    }
    if (row.emphasis.length > 0) {
      ctx.fillStyle = emphasisStroke(row.emphasis[row.emphasis.length - 1].emphasis);
      ctx.fillRect(0, top, 3, rowH);
    }
    drawText(ctx, String(i + 1), 4, mid, printFont(9), '#888');
    ctx.font = printFont(9);
    drawText(ctx, ellipsize(ctx, row.name, width - 43), 17, mid, printFont(9), colors.rowText);
    drawText(ctx, row.plannedDays > 0 ? row.plannedDays + '日' : '—', width - 6, mid, printFont(9), '#666', 'right');
    strokeLine(ctx, 0, top + rowH - 0.5, width, top + rowH - 0.5, colors.gridMinor, 1);
    ctx.restore();
  });
  strokeLine(ctx, width - 0.5, 0, width - 0.5, headerH + o.rows.length * rowH, colors.headerBorder, 1);
}
