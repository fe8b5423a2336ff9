// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Section, Task } from '../../../web/data/types';
import type { ManpowerLoading, ScheduleBasisReport } from '../../../web/schedule/analysisTypes';
import { ManpowerTab } from '../../../web/views/ManpowerTab';
import { task } from './viewFixtures';
import { sectionRecord } from '../../support/sectionRecord';

afterEach(cleanup);

const section: Section = sectionRecord({ id: 's1', category_id: 1, label: '基礎', color_header: '#123456', color_data: '#fff' });

function report(fields: Partial<ManpowerLoading>): ScheduleBasisReport {
  const manpower: ManpowerLoading = {
    startISO: null, dayCount: 0, total: [], bySection: new Map(), peak: { value: 0, iso: null }, totalManDays: 0,
    averageOnWorkingDays: 0, tasks: [], unknown: [], counts: { manual: 0, rate: 0, unknown: 0 }, ...fields,
  };
  return {
    manpower,
    manpowerMonthly: [{ ym: '2025-04', manDays: 12.25, peak: 3 }],
    sectionName: (s: Section) => s.label ?? '工種',
  } as unknown as ScheduleBasisReport;
}

describe('ManpowerTab', () => {
  it('lists twelve tasks without manpower and counts the rest', () => {
    const unknown = Array.from({ length: 15 }, (_, i) => task(`t${i}`, { name: `作業${i}` }));
    const onEditTask = vi.fn<(t: Task) => void>();
    const fresh = task('t0', { name: '作業0（最新）' });
    render(<ManpowerTab report={report({ unknown })} sections={[]} tasks={[fresh]} onEditTask={onEditTask} />);
    expect(screen.getByText('人数を出せる作業がまだありません。')).toBeTruthy();
    expect(screen.getByText(/人数が出せない作業 15 件は山積みに入っていません/)).toBeTruthy();
    expect(screen.getByText('作業11')).toBeTruthy();
    expect(screen.queryByText('作業12')).toBeNull();
    expect(screen.getByRole('note').textContent).toMatch(/ ほか 3 件$/);
    // The store's row wins over the listed entry; a task missing from the store opens as listed.
    fireEvent.click(screen.getByText('作業0'));
    expect(onEditTask).toHaveBeenLastCalledWith(fresh);
    fireEvent.click(screen.getByText('作業5'));
    expect(onEditTask).toHaveBeenLastCalledWith(unknown[5]);
  });

  it('shows the legend of known sections only, and the monthly table with its total', () => {
    const bySection = new Map([['s1', [2, 3]], ['ghost', [1, 0]]]);
    render(
      <ManpowerTab
        report={report({ startISO: '2025-04-01', dayCount: 2, bySection, peak: { value: 3, iso: '2025-04-02' }, totalManDays: 6 })}
        sections={[section]}
        tasks={[]}
        onEditTask={() => undefined}
      />,
    );
    const legend = screen.getByRole('list', { name: '凡例' });
    expect([...legend.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['基礎']);
    const rows = [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent));
    expect(rows).toEqual([
      ['2025/4', '12.3', '3'],
      ['合計', '6', '3'],
    ]);
  });
});
