import { describe, expect, it } from 'vitest';
import { toolRowShift, type Box } from '../../../web/chart/photoTools';

const box = (left: number, top: number, right: number, bottom: number): Box => ({ left, top, right, bottom });
// The visible chart: x 300-1300 (the task list lies left of 300), y 100-700 (below the header).
const visible = box(300, 100, 1300, 700);

describe('photo tool row placement', () => {
  it.each([
    ['fits at the right of the picture top', box(900, 274, 1100, 294), box(800, 300, 1100, 500), { dx: 0, dy: 0 }],
    ['under the task list: starts at the picture left', box(150, 274, 350, 294), box(320, 300, 350, 500), { dx: 170, dy: 0 }],
    ['picture scrolled half away left: at the visible edge', box(100, 274, 300, 294), box(200, 300, 300, 500), { dx: 200, dy: 0 }],
    ['past the right edge: against it', box(1200, 274, 1400, 294), box(1000, 300, 1400, 500), { dx: -100, dy: 0 }],
    ['above the header: under the picture', box(900, 74, 1100, 94), box(800, 100, 1100, 300), { dx: 0, dy: 242 }],
    ['no room under either: against the bottom edge, over the picture', box(900, 74, 1100, 94), box(800, 100, 1100, 700), { dx: 0, dy: 606 }],
  ])('%s', (_, row, picture, expected) => {
    expect(toolRowShift(row, picture, visible)).toEqual(expected);
  });
});
