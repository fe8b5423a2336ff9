// Moving and resizing a picture on the chart, as pure steps: where it lies while the pointer
// moves and what the release stores. A moved picture is pinned again to the day under its left
// edge, so prints and other zooms (which place it by its day) show it where it was dropped.

import type { Attachment } from '../data/types';
import { isoDayNumber, shiftIso } from '../rules';

export const MIN_PHOTO_SIZE = 40;

export type PhotoGestureKind = 'move' | 'resize';

export interface PhotoGesture {
  kind: PhotoGestureKind;
  startX: number;
  startY: number;
  dx: number;
  y: number;
  width: number;
  height: number;
  /** width / height, 1 when the height is not above 0. */
  aspect: number;
}

export interface PhotoBox {
  dx: number;
  y: number;
  width: number;
  height: number;
}

export function startPhotoGesture(kind: PhotoGestureKind, a: Pick<Attachment, 'dx' | 'y' | 'width' | 'height'>, x: number, y: number): PhotoGesture {
  return { kind, startX: x, startY: y, dx: a.dx, y: a.y, width: a.width, height: a.height, aspect: a.height > 0 ? a.width / a.height : 1 };
}

/** The working box for the pointer at (x, y): a move shifts freely, a resize keeps the aspect. */
export function photoWorkingBox(g: PhotoGesture, x: number, y: number): PhotoBox {
  if (g.kind === 'move') return { dx: g.dx + (x - g.startX), y: g.y + (y - g.startY), width: g.width, height: g.height };
  const width = Math.max(MIN_PHOTO_SIZE, Math.round(g.width + (x - g.startX)));
  const height = Math.max(MIN_PHOTO_SIZE, Math.round(width / g.aspect));
  return { dx: g.dx, y: g.y, width, height };
}

/**
 * What the release stores, or null when nothing changed. A move stores the day under the
 * picture's left edge as its anchor and the offset within that day as dx.
 */
export function photoGestureEnd(
  g: PhotoGesture,
  box: PhotoBox,
  anchorDate: string,
  chartStartISO: string,
  dayWidth: number,
): Partial<Attachment> | null {
  if (g.kind === 'resize') {
    return box.width !== g.width || box.height !== g.height ? { width: box.width, height: box.height } : null;
  }
  const dx = Math.round(box.dx);
  const y = Math.round(box.y);
  if (dx === Math.round(g.dx) && y === Math.round(g.y)) return null;
  const left = (isoDayNumber(anchorDate) - isoDayNumber(chartStartISO)) * dayWidth + dx;
  const dayIndex = Math.floor(left / dayWidth);
  return { anchor_date: shiftIso(chartStartISO, dayIndex), dx: Math.round(left - dayIndex * dayWidth), y };
}
