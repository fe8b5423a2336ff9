import { describe, expect, it } from 'vitest';
import { dayNumberIso, isoDayNumber, parseIsoDate, toIsoDate } from '../../../web/rules';
import { dayNumber, fromDayNumber } from '../../../web/rules/dayNumber';

// The text fast path must read and write exactly what the Date path does.
describe('date texts as day numbers', () => {
  it.each([
    '2025-01-01', '2024-02-29', '2025-02-29', '2025-02-30', '2025-04-00', '2025-12-99', '2025-13-01',
    '2025-00-10', '0099-05-05', '1000-01-01', '9999-12-31', '2025-1-05', '2025--05', 'abcd-ef-gh',
    '', '2025-05-05T00:00', ' 2025-05-05',
  ])('%j reads like parseIsoDate', (text) => {
    const expected = dayNumber(parseIsoDate(text));
    const got = isoDayNumber(text);
    if (Number.isNaN(expected)) expect(got).toBeNaN();
    else expect(got).toBe(expected);
  });

  it('writes every day as toIsoDate does, across centuries and invalid numbers', () => {
    const samples = [NaN, -719_468, -1, 0, 1, 10_956, 20_000, 2_932_896, 2_932_897, 1e9];
    for (let n = -800_000; n <= 3_000_000; n += 997) samples.push(n);
    for (const n of samples) expect(dayNumberIso(n)).toBe(toIsoDate(fromDayNumber(n)));
  });
});
