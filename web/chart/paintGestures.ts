// Painters of the gestures in progress: the bars riding along a group move, the link being
// drawn, the copy ghost and the selection marquee with its count badge.

import { isoDayNumber } from '../rules';
import { chartFont } from './chartLayout';
import type { BarDrag } from './dragCommit';
import type { CopyDrag } from './layersOverlays';
import { drawCopyGhost } from './paintOverlays';
import type { PaintContext } from './paintShapes';
import type { Marquee } from './pointerHits';
import { hasMoved, marqueeHits } from './pointerHits';
import type { LinkDrag } from './pointerMachine';
import type { HitIndex } from './hitIndex';
import type { GanttRow, HitRect } from './rowModel';
import { linkTargetAt } from './rowModel';

const BULK_FILL = 'rgba(239, 159, 39, 0.35)';
const BULK_FRAME = '#EF9F27';
const LINKED_FILL = 'rgba(56, 138, 221, 0.30)';
const LINKED_FRAME = '#378ADD';
const LINK_COLOR = '#0EA5E9';
const MARQUEE_FILL = 'rgba(239, 159, 39, 0.15)';
const MARQUEE_COLOR = '#EF9F27';
const BADGE_TEXT = '#1F2937';

/** Rectangles as a list or indexed; a large group move looks its bars up by id. */
export type HitRects = readonly HitRect[] | HitIndex;

function isIndex(rects: HitRects): rects is HitIndex {
  return !Array.isArray(rects);
}

function listOf(rects: HitRects): readonly HitRect[] {
  return isIndex(rects) ? rects.rects : rects;
}

function plannedRect(rects: HitRects, taskId: string): HitRect | undefined {
  if (isIndex(rects)) return rects.planned(taskId);
  return rects.find((r) => r.taskId === taskId && r.target === 'planned');
}

/** The other bars of a group move, shifted with the dragged one. */
export function drawGroupShadows(
  ctx: PaintContext,
  drag: BarDrag,
  ids: Iterable<string>,
  rects: HitRects,
  dayWidth: number,
  kind: 'selection' | 'linked',
): void {
  const dx = (isoDayNumber(drag.ghostStart) - isoDayNumber(drag.originalStart)) * dayWidth;
  ctx.save();
  ctx.fillStyle = kind === 'selection' ? BULK_FILL : LINKED_FILL;
  ctx.strokeStyle = kind === 'selection' ? BULK_FRAME : LINKED_FRAME;
  ctx.lineWidth = 1.5;
  for (const id of ids) {
    if (id === drag.taskId) continue;
    const r = plannedRect(rects, id);
    if (!r) continue;
    const x = r.x1 + dx;
    const w = Math.max(r.x2 - r.x1, 3);
    ctx.fillRect(x, r.y, w, r.h);
    ctx.strokeRect(x + 0.5, r.y + 0.5, Math.max(w - 1, 2), r.h - 1);
  }
  ctx.restore();
}

function frameOutside(ctx: PaintContext, r: HitRect): void {
  ctx.strokeRect(r.x1 - 1, r.y - 1, r.x2 - r.x1 + 2, r.h + 2);
}

/** The link source's frame and, while dragging, the line to the pointer and the target's frame. */
export function drawLinkOverlay(
  ctx: PaintContext,
  rects: HitRects,
  linkDrag: LinkDrag | null,
  pendingLink: string | null,
): void {
  const sourceId = linkDrag?.fromId ?? pendingLink;
  if (!sourceId) return;
  ctx.save();
  ctx.strokeStyle = LINK_COLOR;
  ctx.lineWidth = 2;
  const source = plannedRect(rects, sourceId);
  if (source) frameOutside(ctx, source);
  if (linkDrag) {
    const target = linkTargetAt(isIndex(rects) ? rects.near(linkDrag.y1) : rects, linkDrag.x1, linkDrag.y1);
    if (target && target.taskId !== sourceId) frameOutside(ctx, target);
    ctx.setLineDash([5, 3]);
    ctx.beginPath();
    ctx.moveTo(linkDrag.x0, linkDrag.y0);
    ctx.lineTo(linkDrag.x1, linkDrag.y1);
    ctx.stroke();
  }
  ctx.restore();
}

/** "＋N件（計M件）" when adding to a selection, else "N件を選択". */
export function marqueeBadgeText(hitCount: number, additive: boolean, selected: ReadonlySet<string>, hits: ReadonlySet<string>): string {
  if (additive && selected.size > 0) {
    const union = new Set([...selected, ...hits]);
    return '＋' + hitCount + '件（計' + union.size + '件）';
  }
  return hitCount + '件を選択';
}

/** Left of the badge text and the middle of its box, kept inside the chart. */
export function marqueeBadgePlace(pointerX: number, pointerY: number, textWidth: number, width: number): { x: number; y: number } {
  return { x: Math.min(pointerX + 12, width - textWidth - 14), y: Math.max(pointerY + 16, 54) };
}

export function drawMarquee(
  ctx: PaintContext,
  m: Marquee,
  rects: HitRects,
  selected: ReadonlySet<string>,
  width: number,
): void {
  if (!hasMoved(m)) return;
  const left = Math.min(m.x0, m.x1);
  const top = Math.min(m.y0, m.y1);
  const w = Math.abs(m.x1 - m.x0);
  const h = Math.abs(m.y1 - m.y0);
  const hits = marqueeHits(m, listOf(rects));
  ctx.save();
  ctx.fillStyle = MARQUEE_FILL;
  ctx.fillRect(left, top, w, h);
  ctx.setLineDash([4, 3]);
  ctx.lineWidth = 1;
  ctx.strokeStyle = MARQUEE_COLOR;
  ctx.strokeRect(left + 0.5, top + 0.5, w, h);
  ctx.setLineDash([]);
  ctx.lineWidth = 2;
  for (const r of listOf(rects)) {
    if (r.target === 'planned' && hits.has(r.taskId)) ctx.strokeRect(r.x1 + 1, r.y + 1, r.x2 - r.x1 - 2, r.h - 2);
  }
  const text = marqueeBadgeText(hits.size, m.additive, selected, hits);
  ctx.font = chartFont(11, true);
  const tw = ctx.measureText(text).width;
  const place = marqueeBadgePlace(m.x1, m.y1, tw, width);
  ctx.fillStyle = MARQUEE_COLOR;
  ctx.fillRect(place.x - 5, place.y - 9, tw + 10, 18);
  ctx.fillStyle = BADGE_TEXT;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.fillText(text, place.x, place.y);
  ctx.restore();
}

export interface GestureOverlayInput {
  drag: BarDrag | null;
  copyDrag: CopyDrag | null;
  marquee: Marquee | null;
  linkDrag: LinkDrag | null;
  pendingLink: string | null;
  linkMode: boolean;
  selectedIds: ReadonlySet<string>;
  hitRects: HitRects;
  rows: readonly GanttRow[];
  dayWidth: number;
  width: number;
}

/** Everything after the drag ghost, in painting order. */
export function drawGestureOverlays(ctx: PaintContext, g: GestureOverlayInput): void {
  const { drag } = g;
  if (drag && drag.mode === 'move') {
    if (drag.bulk) drawGroupShadows(ctx, drag, g.selectedIds, g.hitRects, g.dayWidth, 'selection');
    else if (drag.linkedIds.length > 0) drawGroupShadows(ctx, drag, drag.linkedIds, g.hitRects, g.dayWidth, 'linked');
  }
  if (g.linkMode) drawLinkOverlay(ctx, g.hitRects, g.linkDrag, g.pendingLink);
  drawCopyGhost(ctx, { copyDrag: g.copyDrag, rows: g.rows, dayWidth: g.dayWidth });
  if (g.marquee) drawMarquee(ctx, g.marquee, g.hitRects, g.selectedIds, g.width);
}
