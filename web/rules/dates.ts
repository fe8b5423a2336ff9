// Days as values: a local-midnight Date that may be invalid (NaN time). Every operation passes an
// invalid day on as invalid, `toIsoDate` writes "" for it and comparisons with it are false.
// Between modules dates travel as "YYYY-MM-DD" texts.
import { dayNumber, fromDayNumber, localDay } from './dayNumber';

/** A local calendar day (a Date at local midnight); may be invalid (NaN time). */
export type Day = Date;

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** Two digits of a month or day number. */
export function pad2(n: number): string {
  return n < 10 ? '0' + n : String(n);
}

/** True for a day that holds a real date. */
export function isValidDay(day: Day): boolean {
  return !Number.isNaN(day.getTime());
}

/** "YYYY-MM-DD" of the local day; "" for an invalid day, so it never passes as a date text. */
export function toIsoDate(day: Day): string {
  const y = day.getFullYear();
  if (y !== y) return '';
  return y + '-' + pad2(day.getMonth() + 1) + '-' + pad2(day.getDate());
}

/**
 * A "YYYY-MM-DD" text unchanged; a timestamp as its local calendar day; anything unreadable
 * as its first 10 characters.
 */
export function normalizeIsoDate(text: string): string {
  if (DATE_TEXT.test(text)) return text;
  const instant = new Date(text);
  if (Number.isNaN(instant.getTime())) return text.slice(0, 10);
  return toIsoDate(instant);
}

function datePart(part: string | undefined): number {
  if (part === undefined || part.trim() === '') return NaN;
  return Math.trunc(Number(part));
}

/**
 * Reads year-month-day split at "-"; out-of-range months and days roll over as the calendar
 * does, a missing or non-numeric part gives an invalid day.
 */
export function parseIsoDate(text: string): Day {
  if (typeof text !== 'string') return new Date(NaN);
  const parts = text.split('-');
  const y = datePart(parts[0]);
  const m = datePart(parts[1]);
  const d = datePart(parts[2]);
  if (!Number.isFinite(y) || !Number.isFinite(m) || !Number.isFinite(d)) return new Date(NaN);
  return localDay(y, m - 1, d);
}

/** The day n calendar days later (n truncated to an integer; may be negative). */
export function addDays(day: Day, n: number): Day {
  return fromDayNumber(dayNumber(day) + Math.trunc(n));
}

/** Calendar days from `from` to `to` (negative when `to` is earlier), plus 1 when inclusive. */
export function diffDays(from: Day, to: Day, inclusive = false): number {
  return dayNumber(to) - dayNumber(from) + (inclusive ? 1 : 0);
}
