// How a productivity rate stands against its built-in initial value. Pure.
import type { ProductivityRate } from '../data/types';

/** "own": no initial value has its id; "edited": it differs from its initial value. */
export type RateStatus = 'own' | 'edited' | 'initial';

export type InitialRates = ReadonlyMap<number, ProductivityRate>;

export function indexInitialRates(rates: readonly ProductivityRate[]): InitialRates {
  return new Map(rates.map((rate) => [rate.id, rate]));
}

// The category is not compared: moving a rate to another category does not mark it as edited.
const COMPARED = ['rate', 'unit', 'condition', 'crew_size', 'equipment', 'source', 'effective_date'] as const;

export function differsFromInitial(rate: ProductivityRate, initial: ProductivityRate): boolean {
  return COMPARED.some((key) => (rate[key] ?? null) !== (initial[key] ?? null));
}

export function rateStatus(rate: ProductivityRate, initials: InitialRates): RateStatus {
  const initial = initials.get(rate.id);
  if (!initial) return 'own';
  return differsFromInitial(rate, initial) ? 'edited' : 'initial';
}

export const conditionLabel = (condition: string | null | undefined): string => condition || '標準';

/** The row's tooltip, empty for a rate that still holds its initial value. */
export function rateTooltip(rate: ProductivityRate, initials: InitialRates): string {
  const status = rateStatus(rate, initials);
  if (status === 'own') return '自社追加（初期値なし）';
  if (status === 'initial') return '';
  const initial = initials.get(rate.id)!;
  return `初期値: ${initial.rate} ${initial.unit}（条件: ${conditionLabel(initial.condition)}）`;
}

/** The question asked before a rate is set back to its initial value. */
export function resetQuestion(rate: ProductivityRate, initial: ProductivityRate): string {
  return (
    `「${conditionLabel(rate.condition)}」を初期値に戻します。\n` +
    `現在: ${rate.rate} ${rate.unit}\n` +
    `初期値: ${initial.rate} ${initial.unit}\n\n` +
    'よろしいですか？'
  );
}
