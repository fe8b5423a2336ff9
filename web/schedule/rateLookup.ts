// Reads the productivity-rate master and the work categories for the rate search.

import { listWorkCategories } from '../data/masterData';
import { listProductivityRates } from '../data/productivityRates';
import type { RateSearchHit } from './analysisTypes';
import { searchRates } from './rateSearch';

/** Rates for a task name, read from the master tables. */
export async function findRatesForName(text: string, limit = 8): Promise<RateSearchHit[]> {
  const [rates, categories] = await Promise.all([listProductivityRates(), listWorkCategories()]);
  return searchRates(text, rates, categories, limit);
}
