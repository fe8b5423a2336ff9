// The tabs of the schedule-basis screen and their labels.

export type BasisTab = 'summary' | 'basis' | 'closure' | 'manpower' | 'baseline';

/** Tab labels in order; the baseline tab shows how many copies are stored, readable or not. */
export function basisTabLabels(baselineCount: number): { tab: BasisTab; label: string }[] {
  return [
    { tab: 'summary', label: '概要' },
    { tab: 'basis', label: '作業ごとの根拠' },
    { tab: 'closure', label: '週休2日' },
    { tab: 'manpower', label: '人員の山積み' },
    { tab: 'baseline', label: baselineCount > 0 ? `基準工程（${baselineCount}）` : '基準工程' },
  ];
}

/** The chosen comparison baseline while it is still stored; null (the oldest readable) otherwise. */
export function resolveCompareId(chosen: string | null, baselines: readonly { id: string }[]): string | null {
  return chosen != null && baselines.some((b) => b.id === chosen) ? chosen : null;
}
