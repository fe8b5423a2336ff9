// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SiteDayChange } from '../../../web/data/siteDays';
import type { SiteDayRecord } from '../../../web/data/types';
import { notify } from '../../../web/frame/messageBoxes';
import { buildScheduleBasisReport } from '../../../web/schedule/basisReport';
import { projectStore } from '../../../web/schedule/projectStore';
import { ClosureTab } from '../../../web/views/ClosureTab';
import { project } from './viewFixtures';

vi.mock('../../../web/frame/messageBoxes', () => ({ notify: vi.fn(async () => undefined) }));

const todayISO = '2025-04-15';
const rain: SiteDayRecord = { project_id: 'p', date: '2025-04-07', kind: 'rain', note: null, updated_at: '' };
let setSiteDays: ReturnType<typeof vi.fn<(entries: SiteDayChange[]) => Promise<void>>>;

function view(records: SiteDayRecord[], fields = {}) {
  const proj = project({ start_date: '2025-04-03', planned_end: '2026-03-31', ...fields });
  projectStore.setState({ siteDayRecords: records, setSiteDays });
  const report = buildScheduleBasisReport({
    project: proj, sections: [], tasks: [], dependencies: [], holidays: [], rates: [],
    siteDayRecords: records, baselines: [], categoryMap: new Map(), todayISO,
  });
  return render(<ClosureTab report={report} todayISO={todayISO} />);
}

const dayButton = (iso: string) => screen.getByTitle((t) => t.startsWith(iso.replaceAll('-', '/')));
// By text, not by role: working out the accessible name of a year of day buttons takes seconds in jsdom.
const buttonByText = (text: string) => screen.getByText(text, { selector: 'button' });

beforeEach(() => {
  setSiteDays = vi.fn(async () => undefined);
  vi.mocked(notify).mockClear();
});
afterEach(cleanup);

describe('ClosureTab', () => {
  it('removes a record with the same kind and changes it with another', async () => {
    view([rain]);
    fireEvent.click(dayButton('2025-04-07'));
    await waitFor(() => expect(setSiteDays).toHaveBeenCalledWith([{ date: '2025-04-07', kind: null }]));
    fireEvent.click(buttonByText('🚧 その他の閉所'));
    fireEvent.click(dayButton('2025-04-07'));
    await waitFor(() => expect(setSiteDays).toHaveBeenLastCalledWith([{ date: '2025-04-07', kind: 'closed' }]));
  });

  it('leaves days before the start as plain numbers', () => {
    view([]);
    const april = screen.getByLabelText('2025/4');
    const buttons = [...april.querySelectorAll('button')].map((b) => b.textContent);
    expect(buttons[0]).toBe('3');
    const plain = [...april.querySelectorAll('div')].filter((d) => d.children.length === 0).map((d) => d.textContent);
    expect(plain).toEqual(expect.arrayContaining(['1', '2']));
  });

  it('excludes the year-end days in one call and then shows the button done', async () => {
    const { unmount } = view([]);
    fireEvent.click(buttonByText('年末年始（12/29〜1/3）を対象外にする'));
    await waitFor(() => expect(setSiteDays).toHaveBeenCalledTimes(1));
    expect(setSiteDays.mock.calls[0][0].map((e) => e.date)).toEqual([
      '2025-12-29', '2025-12-30', '2025-12-31', '2026-01-01', '2026-01-02', '2026-01-03',
    ]);
    unmount();
    const excluded = setSiteDays.mock.calls[0][0].map((e) => ({ ...rain, date: e.date, kind: 'excluded' as const }));
    view(excluded);
    const done = buttonByText('年末年始（12/29〜1/3）を対象外にする（済み）') as HTMLButtonElement;
    expect(done.disabled).toBe(true);
  });

  it('reports a failed save and keeps the records', async () => {
    setSiteDays.mockRejectedValueOnce(new Error('ディスクがいっぱいです'));
    view([]);
    fireEvent.click(dayButton('2025-04-08'));
    await waitFor(() => expect(notify).toHaveBeenCalledWith('記録できませんでした: ディスクがいっぱいです', { kind: 'error' }));
    await waitFor(() => expect((dayButton('2025-04-08') as HTMLButtonElement).disabled).toBe(false));
  });

  it('shows only the notice without a period', () => {
    view([], { start_date: '2025-04-03', planned_end: '2025-03-01' });
    expect(screen.getByText(/対象期間（着工日〜竣工予定日）が決まりません。/)).toBeTruthy();
    expect(screen.queryByText('月別の閉所率')).toBeNull();
  });

  it('shows monthly rows with a total', () => {
    view([rain]);
    expect(screen.getByText('通期')).toBeTruthy();
    const aprilRow = screen.getAllByText('2025/4').find((el) => el.tagName === 'TD')!.closest('tr')!;
    // 3rd to 30th April: 28 days, 8 weekend days closed, plus one rain day → 9 closed.
    expect([...aprilRow.querySelectorAll('td')].slice(1, 6).map((c) => c.textContent)).toEqual(['28', '8', '9', '32.1%', '4週9休']);
  });
});
