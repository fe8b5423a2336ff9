import { describe, expect, test } from 'vitest';
import { generateHolidays, seedHolidays } from '../../../web/data/seed/holidays';

const byDate = new Map(seedHolidays.map((h) => [h.date, h.name]));

describe('public holidays 2024–2035', () => {
  test('218 rows, sorted, unique, each year matching its date', () => {
    expect(seedHolidays).toHaveLength(218);
    const dates = seedHolidays.map((h) => h.date);
    expect([...dates].sort()).toEqual(dates);
    expect(new Set(dates).size).toBe(dates.length);
    for (const h of seedHolidays) expect(h.year).toBe(Number(h.date.slice(0, 4)));
  });

  test('rows per year', () => {
    const perYear: Record<number, number> = {};
    for (const h of seedHolidays) perYear[h.year] = (perYear[h.year] ?? 0) + 1;
    expect(Object.values(perYear)).toEqual([21, 19, 18, 17, 16, 19, 19, 19, 17, 17, 17, 19]);
  });

  test.each([
    // Golden Week: 5/3–5/5, a Sunday 5/5 or 5/3 pushes the day off to 5/6
    ['2024-05-03', '憲法記念日'],
    ['2024-05-04', 'みどりの日'],
    ['2024-05-05', 'こどもの日'],
    ['2024-05-06', '振替休日'],
    ['2026-05-06', '振替休日'], // 5/3 is a Sunday; 5/4 and 5/5 are holidays themselves
    ['2025-05-06', '振替休日'], // 5/4 is a Sunday and 5/5 a holiday
    ['2030-05-06', '振替休日'],
    // substitute days after other Sunday holidays
    ['2030-08-12', '振替休日'], // 山の日 on a Sunday
    ['2034-01-02', '振替休日'], // 元日 on a Sunday
    ['2027-03-22', '振替休日'], // 春分の日 on a Sunday
    ['2029-04-30', '振替休日'],
    // days between two holidays
    ['2026-09-22', '国民の休日'],
    ['2032-09-21', '国民の休日'],
    // n-th Mondays and the equinox table
    ['2024-01-08', '成人の日'],
    ['2025-07-21', '海の日'],
    ['2026-09-21', '敬老の日'],
    ['2035-10-08', 'スポーツの日'],
    ['2027-03-21', '春分の日'],
    ['2028-09-22', '秋分の日'],
    ['2035-09-23', '秋分の日'],
  ])('%s is %s', (date, name) => {
    expect(byDate.get(date)).toBe(name);
  });

  test.each(['2024-05-07', '2027-05-06', '2028-09-21', '2026-09-24', '2031-09-22'])('%s is no holiday', (date) => {
    expect(byDate.has(date)).toBe(false);
  });

  test('years outside the equinox table are refused rather than guessed', () => {
    expect(() => generateHolidays(2036, 2036)).toThrow(/2036/);
  });
});
