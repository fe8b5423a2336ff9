// Holidays of the real shape for working-day tests: Japanese public holidays with Golden Week,
// Happy Mondays and substitute days, plus the year-end closure, over a range of years.

const pad = (n: number) => String(n).padStart(2, '0');
const iso = (y: number, m: number, d: number) => `${y}-${pad(m)}-${pad(d)}`;

function nthMonday(y: number, m: number, nth: number): number {
  const firstWeekday = new Date(y, m - 1, 1).getDay();
  return 1 + ((8 - firstWeekday) % 7) + 7 * (nth - 1);
}

export function holidayTexts(fromYear: number, toYear: number): string[] {
  const out: string[] = [];
  for (let y = fromYear; y <= toYear; y++) {
    const days: [number, number][] = [
      [1, 1], [1, nthMonday(y, 1, 2)], [2, 11], [2, 23], [3, 20], [4, 29],
      [5, 3], [5, 4], [5, 5], [7, nthMonday(y, 7, 3)], [8, 11], [9, nthMonday(y, 9, 3)],
      [9, 23], [10, nthMonday(y, 10, 2)], [11, 3], [11, 23],
    ];
    const texts = new Set(days.map(([m, d]) => iso(y, m, d)));
    // A holiday on a Sunday moves to the next day that is no holiday.
    for (const [m, d] of days) {
      if (new Date(y, m - 1, d).getDay() !== 0) continue;
      let next = d + 1;
      while (texts.has(iso(y, m, next))) next++;
      texts.add(iso(y, m, next));
    }
    // Year-end closure.
    for (const d of [29, 30, 31]) texts.add(iso(y, 12, d));
    for (const d of [2, 3]) texts.add(iso(y, 1, d));
    out.push(...texts);
  }
  return out;
}

/** Entries that are no date as a day is written: they must never close a day. */
export const MALFORMED_HOLIDAYS = ['2024-02-30', '2030-13-01', 'x', '2024-5-6', ' 2024-05-07', '02024-05-08', '999999999-05-09'];
