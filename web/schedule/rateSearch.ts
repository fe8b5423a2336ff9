// Search of the productivity-rate master by the words of a task name, with built-in
// construction synonyms, and step-name suggestions from the procedure templates.

import type { ProcedureTemplate, ProductivityRate, WorkCategory } from '../data/types';
import type { RateSearchHit } from './analysisTypes';

export const RATE_SYNONYM_GROUPS: readonly (readonly string[])[] = [
  ['石綿', 'アスベスト'],
  ['シーリング', 'コーキング', 'シール'],
  ['石膏ボード', 'せっこうボード', 'プラスターボード', 'pb', 'ボード'],
  ['軽量鉄骨', '軽鉄', 'lgs', '軽天'],
  ['斫り', 'はつり', 'ハツリ'],
  ['クロス', '壁紙'],
  ['掘削', '根切り', '床掘'],
  ['揚重', '荷揚げ', '楊重'],
  ['左官', 'モルタル', 'プラスター'],
  ['舗装', 'アスファルト', 'as舗装'],
  ['塗装', 'ペンキ', '塗替え', '塗り替え'],
];

const LOWER_GROUPS = RATE_SYNONYM_GROUPS.map((g) => g.map((w) => w.toLowerCase()));

function charLength(text: string): number {
  return [...text].length;
}

/** A word with the words of every synonym group that it names. */
export function expandWord(word: string): string[] {
  const w = word.toLowerCase();
  const words = [w];
  for (const group of LOWER_GROUPS) {
    if (group.some((m) => w.includes(m) || (charLength(w) >= 2 && m.includes(w)))) words.push(...group);
  }
  return words;
}

function haystackOf(rate: ProductivityRate, categoryName: string): string {
  return [categoryName, rate.condition ?? '', rate.unit ?? '', rate.equipment ?? ''].join(' ').toLowerCase();
}

function found(piece: string, haystack: string): boolean {
  return expandWord(piece).some((w) => haystack.includes(w));
}

/** Every whitespace-separated piece of the filter (or a synonym of it) occurs in the rate's texts. */
export function matchesRateFilter(filter: string, rate: ProductivityRate, categoryName: string): boolean {
  const pieces = filter.split(/\s+/).filter((p) => p !== '');
  if (pieces.length === 0) return true;
  const haystack = haystackOf(rate, categoryName);
  return pieces.every((p) => found(p, haystack));
}

const SEARCH_SEPARATORS = /[\s・。、,/.\-_（）()]+/;

/** Rates whose texts hold the most of the name's words, best first, ties by rate id. */
export function searchRates(
  text: string,
  rates: readonly ProductivityRate[],
  categories: readonly WorkCategory[],
  limit = 8,
): RateSearchHit[] {
  const pieces = text
    .split(SEARCH_SEPARATORS)
    .map((p) => p.trim())
    .filter((p) => charLength(p) >= 2);
  if (pieces.length === 0) return [];
  const names = new Map(categories.map((c) => [c.id, c.name]));
  const scored: { rate: ProductivityRate; score: number }[] = [];
  for (const rate of rates) {
    const haystack = haystackOf(rate, names.get(rate.category_id) ?? '');
    let score = 0;
    for (const p of pieces) if (found(p, haystack)) score += charLength(p);
    if (score > 0) scored.push({ rate, score });
  }
  scored.sort((a, b) => b.score - a.score || a.rate.id - b.rate.id);
  return scored.slice(0, limit).map(({ rate }) => ({
    rate,
    categoryName: names.get(rate.category_id) ?? `#${rate.category_id}`,
  }));
}

/** Distinct step names of the templates that contain the text (exact case), in template order. */
export function suggestStepNames(text: string, templates: readonly ProcedureTemplate[], limit = 8): string[] {
  const t = text.trim();
  if (t === '') return [];
  const names: string[] = [];
  for (const tpl of templates) {
    if (names.length >= limit) break;
    if (tpl.step_name.includes(t) && !names.includes(tpl.step_name)) names.push(tpl.step_name);
  }
  return names;
}
