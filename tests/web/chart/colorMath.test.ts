import { describe, expect, it } from 'vitest';
import { contrastTextColor, hexAlpha, hexTint, toHexColor, withAlpha } from '../../../web/chart/colorMath';

describe('colour helpers', () => {
  it.each([
    ['#38BDF8', 0.2, 'rgba(56, 189, 248, 0.2)'],
    [' 0ea5e9 ', 0.22, ' 0ea5e9 '],
    ['1B4F72', 0.22, '1B4F72'],
    [' #1b4f72 ', 0.22, ' #1b4f72 '],
    ['#1b4f72 ', 0.22, '#1b4f72 '],
    ['#1b4f72', 0.22, 'rgba(27, 79, 114, 0.22)'],
    ['#abc', 0.5, '#abc'],
    ['rgba(1, 2, 3, 0.4)', 0.5, 'rgba(1, 2, 3, 0.4)'],
    ['#GGGGGG', 0.5, '#GGGGGG'],
    ['#FF8000', 0.5, 'rgba(255, 128, 0, 0.5)'],
    ['rgb(1, 2, 3)', 0.5, 'rgb(1, 2, 3)'],
  ])('hexAlpha(%j, %s)', (colour, alpha, expected) => {
    expect(hexAlpha(colour, alpha)).toBe(expected);
  });

  // Settings and project files write day colours with or without "#", padded or not.
  it.each([
    ['#38BDF8', 0.2, 'rgba(56, 189, 248, 0.2)'],
    [' 0ea5e9 ', 0.22, 'rgba(14, 165, 233, 0.22)'],
    ['F59E0B', 0.22, 'rgba(245, 158, 11, 0.22)'],
    [' #1b4f72 ', 0.22, 'rgba(27, 79, 114, 0.22)'],
    ['#abc', 0.5, '#abc'],
    ['##F59E0B', 0.5, '##F59E0B'],
    ['F59E0B0', 0.5, 'F59E0B0'],
    ['rgb(1, 2, 3)', 0.5, 'rgb(1, 2, 3)'],
    ['transparent', 0.5, 'transparent'],
  ])('hexTint(%j, %s)', (colour, alpha, expected) => {
    expect(hexTint(colour, alpha)).toBe(expected);
  });

  it.each([
    ['#0a0B0c', 0.7, 'rgba(10, 11, 12, 0.7)'],
    ['rgb(1, 2, 3)', 0.7, 'rgba(1, 2, 3, 0.7)'],
    ['rgba(1, 2, 3, 0.2)', 0.7, 'rgba(1, 2, 3, 0.2)'],
  ])('withAlpha(%j, %s)', (colour, alpha, expected) => {
    expect(withAlpha(colour, alpha)).toBe(expected);
  });

  it.each<[string | null | undefined, string | null]>([
    [null, null],
    [undefined, null],
    ['', null],
    ['#1b4f72', '#1B4F72'],
    ['1b4f72', '#1B4F72'],
    ['rgba(255, 0, 0, 0.5)', '#FF8080'],
    ['rgb(16,32,48)', '#102030'],
    ['rgba(0, 0, 0, 2)', '#000000'],
    ['rgba(300, 0, 0, 1)', '#FF0000'],
    ['rgba(0, 0, 0, 0)', '#FFFFFF'],
    ['rgba(245, 158, 11, 0.5299999999999999)', '#FACC7E'],
    ['red', null],
    ['#12345', null],
  ])('toHexColor(%j)', (colour, expected) => {
    expect(toHexColor(colour)).toBe(expected);
  });

  it.each([
    ['#D9D9D9', '#000000'],
    ['#A6A6A6', '#FFFFFF'],
    ['#1B4F72', '#FFFFFF'],
    ['#FFFFFF', '#000000'],
    ['  ffffff', '#000000'],
    ['white', '#FFFFFF'],
  ])('contrastTextColor(%j)', (colour, expected) => {
    expect(contrastTextColor(colour)).toBe(expected);
  });
});
