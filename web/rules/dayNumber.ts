// Day values are local-midnight Date objects; internally a day is an integer day number
// (days since 1970-01-01 on the proleptic Gregorian calendar). Converting through y/m/d
// instead of adding 24-hour periods keeps daylight-saving changes out of every result.

/** Local calendar day number of a Date (any time of day), NaN for an invalid Date. */
export function dayNumber(day: Date): number {
  const y = day.getFullYear();
  if (y !== y) return NaN;
  return dayNumberOf(y, day.getMonth() + 1, day.getDate());
}

/** Day number of a y/m/d (month 1-12, day 1-31), without any range normalisation. */
export function dayNumberOf(y: number, m: number, d: number): number {
  // Days-from-civil over 400-year eras: exact for every proleptic Gregorian year.
  const yy = m <= 2 ? y - 1 : y;
  const era = Math.floor(yy / 400);
  const yoe = yy - era * 400;
  const mp = m > 2 ? m - 3 : m + 9;
  const doy = Math.floor((153 * mp + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146_097 + doe - 719_468;
}

/** Local-midnight Date of a year, zero-based month and day; out-of-range parts roll over. */
export function localDay(y: number, m0: number, d: number): Date {
  if (y >= 100) return new Date(y, m0, d);
  // The Date constructor maps years 0-99 to 1900-1999; setFullYear does not.
  const r = new Date(2000, 0, 1);
  r.setFullYear(y, m0, d);
  return r;
}

/** Days either side of 1970-01-01 that a Date can hold. */
export const MAX_DAY_NUMBER = 100_000_000;

/** True for a day number that a Date can hold (false for NaN). */
export function isDayNumberInRange(n: number): boolean {
  return n >= -MAX_DAY_NUMBER && n <= MAX_DAY_NUMBER;
}

/** Year, month (1-12) and day of a day number (the inverse of `dayNumberOf`). */
export function civilOf(n: number): { y: number; m: number; d: number } {
  const z = n + 719_468;
  const era = Math.floor(z / 146_097);
  const doe = z - era * 146_097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36_524) - Math.floor(doe / 146_096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const d = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const m = mp < 10 ? mp + 3 : mp - 9;
  return { y: yoe + era * 400 + (m <= 2 ? 1 : 0), m, d };
}

/** Local-midnight Date of a day number; an invalid Date for NaN or a day beyond the Date range. */
export function fromDayNumber(n: number): Date {
  if (n !== n || n > MAX_DAY_NUMBER || n < -MAX_DAY_NUMBER) return new Date(NaN);
  const { y, m, d } = civilOf(n);
  return localDay(y, m - 1, d);
}

/** Weekday of a day number: 0 = Sunday … 6 = Saturday (day 0 was a Thursday). */
export function weekdayOf(n: number): number {
  return (((n + 4) % 7) + 7) % 7;
}
