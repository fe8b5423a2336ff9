// Where the selected picture's tool row goes: at the right of the picture's top as usual, but
// inside the visible part of the chart, flipped to the picture's left edge or under the picture
// when the usual place is scrolled away or lies under the task list.

/** Room under a picture for its caption line (10 px text) before the tools. */
const UNDER_PICTURE_GAP = 16;

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The shift (in px) that moves the tool row from its usual place (`row`) into `visible`, given
 * the picture's box; all in one coordinate space. Zero when the row already fits.
 */
export function toolRowShift(row: Box, picture: Box, visible: Box): { dx: number; dy: number } {
  const width = row.right - row.left;
  const height = row.bottom - row.top;
  let left = row.left;
  // Past the left edge: start at the picture's left instead, then keep within the edges.
  if (left < visible.left) left = Math.max(picture.left, visible.left);
  if (left + width > visible.right) left = Math.max(visible.right - width, visible.left);
  let top = row.top;
  // Above the top edge: under the picture (clear of a caption line) instead, then keep within the edges.
  if (top < visible.top) top = picture.bottom + UNDER_PICTURE_GAP;
  if (top + height > visible.bottom) top = Math.max(visible.bottom - height, visible.top);
  if (top < visible.top) top = visible.top;
  return { dx: left - row.left, dy: top - row.top };
}
