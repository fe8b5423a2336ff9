// What the project page keeps of the basis screen between its openings: the plan analyses, the
// last report and the rate list, each given again while its inputs are the same, so reopening
// the screen on an unchanged project shows the summary at once.
import type { ProductivityRate } from '../data/types';
import type { ScheduleBasisInput, ScheduleBasisReport } from '../schedule/analysisTypes';
import { analysePlan, buildScheduleBasisReport, type PlanAnalyses, type PlanInput } from '../schedule/basisReport';
import { sameRecord } from '../schedule/storeRecords';
import { lastInputMemo } from '../schedule/taskListMemo';

export interface BasisKeep {
  plan: (input: PlanInput) => PlanAnalyses;
  report: (input: ScheduleBasisInput & { planned: PlanAnalyses }) => ScheduleBasisReport;
  /** The rate list last read; null before the first. */
  rates: readonly ProductivityRate[] | null;
}

export function basisKeep(): BasisKeep {
  return {
    plan: lastInputMemo(analysePlan),
    report: lastInputMemo(({ planned, ...input }) => buildScheduleBasisReport(input, planned)),
    rates: null,
  };
}

/** True when two rate lists hold equal rates in the same order. */
export function sameRates(a: readonly ProductivityRate[], b: readonly ProductivityRate[]): boolean {
  return a.length === b.length && a.every((rate, i) => sameRecord(rate, b[i]));
}
