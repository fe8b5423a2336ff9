// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import {
  canvasSizeFor,
  maxCanvasScale,
  regionCovers,
  exposedParts,
  headingOf,
  renderRegion,
  scrollParentOf,
  visibleColumns,
} from '../../../web/chart/canvasRegion';

describe('canvas scale', () => {
  it.each([
    [1000, 800, 2, 2],
    [1000, 800, 0, 1],
    [1000, 800, -1, 1],
    [0, 800, 2, 2],
    [16384, 16384, 1, Math.sqrt(0.9)],
    [40000, 100, 1, (32767 * 0.9) / 40000], // the side limit bites before the area limit
  ])('%d × %d at %d', (w, h, s, expected) => {
    expect(maxCanvasScale(w, h, s)).toBeCloseTo(expected, 10);
  });

  it('a 29,000 px wide region at ratio 2 is drawn below 2 and within the side limit', () => {
    const size = canvasSizeFor({ w: 29000, h: 900 }, 2);
    expect(size.scale).toBeLessThan(2);
    expect(size.pixelWidth).toBeLessThanOrEqual(Math.ceil(32767 * 0.9));
    expect(canvasSizeFor({ w: 0.2, h: 0 }, 0)).toEqual({ scale: 1, pixelWidth: 1, pixelHeight: 1 });
    expect(canvasSizeFor({ w: 100.5, h: 50 }, 1.5)).toEqual({ scale: 1.5, pixelWidth: 151, pixelHeight: 75 });
  });
});

describe('render region', () => {
  it.each([
    ['in the middle', { x: 1000, y: 500, w: 800, h: 400 }, { x: 680, y: 180, w: 1440, h: 1040 }],
    // At the edges the region keeps its size and lies inside the chart.
    ['at the top left', { x: 0, y: 0, w: 800, h: 400 }, { x: 0, y: 0, w: 1440, h: 1040 }],
    ['at the bottom right', { x: 4500, y: 1800, w: 800, h: 400 }, { x: 3560, y: 960, w: 1440, h: 1040 }],
    ['fractional', { x: 10.5, y: 0.2, w: 99.2, h: 10 }, { x: 0, y: 0, w: 740, h: 650 }],
    ['beyond the chart', { x: 9000, y: 9000, w: 800, h: 400 }, { x: 3560, y: 960, w: 1440, h: 1040 }],
    ['a chart smaller than the region', { x: 0, y: 0, w: 800, h: 400 }, { x: 0, y: 0, w: 1000, h: 300 }, 1000, 300],
  ])('%s', (_name, view, expected, width = 5000, height = 2000) => {
    expect(renderRegion(view, width, height)).toEqual(expected);
  });

  it.each([
    ['down and right', { x: 1, y: 1 }, { x: 840, y: 340, w: 1440, h: 1040 }],
    ['up', { x: 0, y: -1 }, { x: 680, y: 20, w: 1440, h: 1040 }],
    ["left, at the chart's left edge", { x: -1, y: 0 }, { x: 0, y: 180, w: 1440, h: 1040 }, { x: 100, y: 500, w: 800, h: 400 }],
  ])('scrolling %s, most of the margin lies ahead', (_name, heading, expected, view = { x: 1000, y: 500, w: 800, h: 400 }) => {
    expect(renderRegion(view, 5000, 2000, 320, heading)).toEqual(expected);
  });

  it('the heading follows the view and keeps the way an axis last moved', () => {
    const at = (x: number, y: number) => ({ x, y, w: 800, h: 400 });
    expect(headingOf(null, at(5, 5), { x: 1, y: 0 })).toEqual({ x: 1, y: 0 });
    expect(headingOf(at(0, 0), at(10, -10), { x: 0, y: 0 })).toEqual({ x: 1, y: -1 });
    expect(headingOf(at(10, 0), at(10, 0), { x: -1, y: 1 })).toEqual({ x: -1, y: 1 });
  });

  it('a chart with no size still gives one pixel', () => {
    expect(renderRegion({ x: 0, y: 0, w: -5, h: 0 }, 0, 0, 0)).toEqual({ x: 0, y: 0, w: 1, h: 1 });
  });
});

describe('parts of a moved region still to paint', () => {
  const from = { x: 100, y: 100, w: 400, h: 300 };
  it.each([
    ['not moved', from, []],
    ['down', { x: 100, y: 160, w: 400, h: 300 }, [{ x: 100, y: 400, w: 400, h: 60 }]],
    ['up and left', { x: 80, y: 50, w: 400, h: 300 }, [{ x: 80, y: 50, w: 400, h: 50 }, { x: 80, y: 100, w: 20, h: 250 }]],
    ['down and right', { x: 130, y: 120, w: 400, h: 300 }, [{ x: 130, y: 400, w: 400, h: 20 }, { x: 500, y: 120, w: 30, h: 280 }]],
    ['apart', { x: 900, y: 100, w: 400, h: 300 }, [{ x: 900, y: 100, w: 400, h: 300 }]],
  ])('%s', (_name, to, expected) => {
    expect(exposedParts(from, to)).toEqual(expected);
  });
});

describe('region covers the view', () => {
  const painted = renderRegion({ x: 1000, y: 500, w: 800, h: 400 }, 5000, 2000);
  it.each([
    ['the painted view', { x: 1000, y: 500, w: 800, h: 400 }, true],
    ['a scroll inside the margin', { x: 1319, y: 180, w: 800, h: 400 }, true],
    ['a scroll past the margin', { x: 1321, y: 500, w: 800, h: 400 }, false],
    ['a taller window', { x: 1000, y: 500, w: 800, h: 800 }, false],
    ['a view wholly off the chart', { x: 6000, y: 0, w: 800, h: 400 }, true],
  ])('%s', (_name, view, expected) => {
    expect(regionCovers(painted, view, 5000, 2000)).toBe(expected);
  });

  it('only the part on the chart counts', () => {
    const end = renderRegion({ x: 4500, y: 0, w: 800, h: 400 }, 5000, 2000);
    expect(regionCovers(end, { x: 4700, y: 0, w: 800, h: 400 }, 5000, 2000)).toBe(true);
    expect(regionCovers(null, { x: 0, y: 0, w: 10, h: 10 }, 5000, 2000)).toBe(false);
  });
});

describe('visible columns', () => {
  it.each([
    [null, 10, 100, [0, 100]],
    [{ x: 0, y: 0, w: 100, h: 10 }, 0, 100, [0, 100]],
    [{ x: 95, y: 0, w: 100, h: 10 }, 10, 100, [8, 21]],
    [{ x: 2000, y: 0, w: 100, h: 10 }, 10, 100, [199, 199]],
  ])('%j at %d px over %d days', (view, dw, n, expected) => {
    expect(visibleColumns(view, dw, n)).toEqual(expected);
  });
});

describe('scroll parent', () => {
  it('is the nearest ancestor whose overflow scrolls in either direction', () => {
    document.body.innerHTML =
      '<div id="outer" style="overflow: auto"><div id="mid" style="overflow-y: scroll; overflow-x: hidden">' +
      '<div style="overflow: hidden"><div><canvas></canvas></div></div></div></div><p><span></span></p>';
    expect(scrollParentOf(document.querySelector('canvas')!)?.id).toBe('mid');
    expect(scrollParentOf(document.getElementById('mid')!)?.id).toBe('outer');
    expect(scrollParentOf(document.querySelector('span')!)).toBeNull();
  });
});
