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
