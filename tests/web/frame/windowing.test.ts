import { describe, expect, it } from 'vitest';
import { HeightBook, spanOf, wholeSpan } from '../../../web/frame/windowing';

describe('spanOf', () => {
  const heights = [10, 20, 30, 40];
  it.each([
    ['the whole list in a tall band', 0, 1000, { start: 0, end: 4, before: 0, after: 0 }],
    ['items that only touch the band edges stay out', 10, 30, { start: 1, end: 2, before: 10, after: 70 }],
    ['a band inside one item', 35, 40, { start: 2, end: 3, before: 30, after: 40 }],
    ['a band above the list starts at the top', -500, 5, { start: 0, end: 1, before: 0, after: 90 }],
    ['a band below the list holds nothing', 200, 400, { start: 4, end: 4, before: 100, after: 0 }],
  ])('%s', (_, top, bottom, span) => {
    expect(spanOf(heights, top, bottom)).toEqual(span);
  });

  it('keeps the total height: before + shown + after', () => {
    const many = Array.from({ length: 1000 }, (_, i) => 20 + (i % 7));
    const total = many.reduce((a, b) => a + b, 0);
    for (const top of [0, 777, 12345, total - 10]) {
      const s = spanOf(many, top, top + 600);
      const shown = many.slice(s.start, s.end).reduce((a, b) => a + b, 0);
      expect(s.before + shown + s.after).toBe(total);
      expect(s.before).toBeLessThanOrEqual(Math.max(0, top));
    }
    expect(wholeSpan(3)).toEqual({ start: 0, end: 3, before: 0, after: 0 });
  });
});

describe('HeightBook', () => {
  it('estimates unmeasured items by the mean of the measured, keeps first measures and ignores zero heights', () => {
    const book = new HeightBook(40);
    expect(book.height('a')).toBe(40);
    expect(book.record('a', 0)).toBe(false);
    expect(book.record('a', 30)).toBe(true);
    expect(book.record('b', 50)).toBe(true);
    expect(book.height('c')).toBe(40);
    expect(book.record('a', 60)).toBe(false);
    expect(book.height('a')).toBe(30);
    expect(book.estimate).toBe(40);
  });
});
