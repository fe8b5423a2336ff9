// Productivity-rate arithmetic: what a rate means by its unit, crew-days and man-days of a
// quantity, durations, and the rate written as a readable calculation.

import { daysFromQuantity } from '../rules';
import type { ProductivityRate } from '../data/types';
import type { RateUnitKind } from './analysisTypes';

type Rate = Pick<ProductivityRate, 'rate' | 'unit' | 'crew_size'>;

function positive(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;
}

/** The kind of a rate by its unit, whitespace removed ("日/…" is read first). */
export function rateUnitKind(unit: string | null | undefined): RateUnitKind {
  const u = (unit ?? '').replace(/\s+/g, '');
  if (u.startsWith('日/')) return 'days-per-unit';
  if (u.endsWith('/人')) return 'per-person';
  return 'per-crew';
}

export function crewSizeOf(rate: Pick<ProductivityRate, 'crew_size'>): number | null {
  return positive(rate.crew_size);
}

/** Quantity one crew does in a day; 0 for an unusable rate. */
export function crewDailyOutput(rate: Rate): number {
  const r = positive(rate.rate);
  if (r === null) return 0;
  switch (rateUnitKind(rate.unit)) {
    case 'days-per-unit':
      return 1 / r;
    case 'per-person':
      return r * (crewSizeOf(rate) ?? 1);
    default:
      return r;
  }
}

export function crewDaysFor(quantity: number | null | undefined, rate: Rate): number | null {
  const q = positive(quantity);
  const r = positive(rate.rate);
  if (q === null || r === null) return null;
  if (rateUnitKind(rate.unit) === 'days-per-unit') return q * r;
  const output = crewDailyOutput(rate);
  return output === 0 ? null : q / output;
}

export function manDaysFor(quantity: number | null | undefined, rate: Rate): number | null {
  const q = positive(quantity);
  const r = positive(rate.rate);
  if (q === null || r === null) return null;
  if (rateUnitKind(rate.unit) === 'per-person') return q / r;
  const crewDays = crewDaysFor(q, rate);
  const size = crewSizeOf(rate);
  return crewDays !== null && size !== null ? crewDays * size : null;
}

export function daysFromRate(quantity: number | null | undefined, rate: Rate, crews = 1): number {
  return daysFromQuantity(quantity, crewDailyOutput(rate), crews);
}

/** A per-person rate without crew size: its calculation assumes one person per crew. */
export function lacksCrewSize(rate: Rate): boolean {
  return rateUnitKind(rate.unit) === 'per-person' && crewSizeOf(rate) === null;
}

/** Rounds to 2 decimals and drops trailing zeros. */
export function formatRateNumber(n: number): string {
  return String(Math.round(Number((n * 100).toPrecision(12))) / 100);
}

export function rateText(rate: Rate, format: (n: number) => string = formatRateNumber): string {
  const kind = rateUnitKind(rate.unit);
  const size = crewSizeOf(rate);
  if (kind === 'per-person' && size !== null) {
    const perCrewUnit = rate.unit.split('/')[0];
    return `${format(rate.rate)}${rate.unit} × ${size}人 ＝ ${format(rate.rate * size)}${perCrewUnit}/日`;
  }
  if (kind === 'per-person') return `${format(rate.rate)}${rate.unit}（1班の人数が無いので1人で計算）`;
  return `${format(rate.rate)}${rate.unit}（1班で）`;
}

/** One decimal, halves upward; a whole number without a decimal point. */
export function formatOneDecimal(n: number): string {
  const r = Math.round(Number((n * 10).toPrecision(12))) / 10;
  return Number.isInteger(r) ? String(r) : r.toFixed(1);
}

export function parsePositiveNumber(text: string | null | undefined): number | null {
  const t = (text ?? '').trim();
  if (t === '') return null;
  return positive(Number(t));
}
