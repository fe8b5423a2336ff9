// Calendar-day arithmetic on "YYYY-MM-DD" texts, read as `parseIsoDate` reads them. The one home
// of shifting a date text: copies, moves, seeds and analyses all shift through these.
import { dayNumberIso, isoDayNumber } from './workingDayNumbers';

/** The date text n calendar days later (earlier for negative n); "" when the text is unreadable. */
export function shiftIso(iso: string, n: number): string {
  return dayNumberIso(isoDayNumber(iso) + Math.trunc(n));
}

/** Calendar days from a to b (negative when b is earlier). */
export function isoDiff(from: string, to: string): number {
  return isoDayNumber(to) - isoDayNumber(from);
}

/** A stored date column moved by n days: a missing date stays missing, no move keeps the text. */
export function shiftStoredDate(date: string | null | undefined, n: number): string | null {
  if (!date) return null;
  if (n === 0) return date;
  return shiftIso(date, n);
}
