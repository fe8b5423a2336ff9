/**
 * Working days for a quantity at a rate (quantity one crew does in a day) with a number of
 * crews: 0 without a basis, otherwise at least 1. The 1e-9 tolerance keeps a quotient that
 * exceeds a whole number only by rounding error at that whole number.
 */
export function daysFromQuantity(
  quantity: number | null | undefined,
  rate: number | null | undefined,
  crews: number | null | undefined = 1,
): number {
  if (!quantity || !rate) return 0;
  const crewDays = Math.ceil(quantity / rate - 1e-9);
  const teams = typeof crews === 'number' && crews >= 1 ? crews : 1;
  const days = Math.ceil(crewDays / teams);
  return Math.max(days, 1);
}

export const NEGATIVE_MEASURE_MESSAGE = '0 以上の数値を入力してください。';

/** A typed text that reads as a finite number, else null (an empty text is no number). */
export function numberOrNull(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/** A typed measure that cannot stand: a negative number or no number at all (empty is fine). */
export function measureEntryRefused(text: string): boolean {
  if (text.trim() === '') return false;
  const value = numberOrNull(text);
  return value === null || value < 0;
}

/** What is wrong with a typed quantity, for the user, or null. */
export function measureEntryProblem(text: string): string | null {
  return measureEntryRefused(text) ? NEGATIVE_MEASURE_MESSAGE : null;
}
