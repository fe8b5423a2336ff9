// The range of dates a user may type. Dates travel as "YYYY-MM-DD" texts compared as texts, so a
// five-digit year ("10000-01-01") would sort before "9999-…"; typed dates stay well inside four
// digits, and nothing planned before 1900 is real.
import { parseIsoDate, toIsoDate } from './dates';

export const MIN_ENTRY_YEAR = 1900;
export const MAX_ENTRY_YEAR = 2200;

/** True for a real calendar date "YYYY-MM-DD" with a year from 1900 to 2200. */
export function isDateInEntryRange(text: string): boolean {
  const match = /^(\d{4})-\d{2}-\d{2}$/.exec(text);
  if (!match) return false;
  const year = Number(match[1]);
  if (year < MIN_ENTRY_YEAR || year > MAX_ENTRY_YEAR) return false;
  // A day the calendar rolls over ("2025-02-30") is no real date.
  return toIsoDate(parseIsoDate(text)) === text;
}

/**
 * What is wrong with a typed date, for the user: null when it is empty (the caller decides
 * whether the field is required) or a real date in range.
 */
export function dateEntryProblem(label: string, text: string): string | null {
  if (text === '' || isDateInEntryRange(text)) return null;
  return `${label}は${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年までの日付を入力してください。`;
}
