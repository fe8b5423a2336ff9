// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Baseline, Task } from '../../../web/data/types';
import { projectStore } from '../../../web/schedule/projectStore';
import { listProductivityRates } from '../../../web/data/productivityRates';
import { BasisScreen, type BasisScreenProps } from '../../../web/views/BasisScreen';
import { basisKeep } from '../../../web/views/basisKeep';
import { baseline, basisInput, rates } from '../output/basisFixtures';

vi.mock('../../../web/data/productivityRates', () => ({ listProductivityRates: vi.fn(async () => rates) }));

const broken: Baseline = { ...baseline, id: 'b0', name: '壊れた写し', snapshot: '{oops', created_at: '2025-05-01T00:00:00.000Z' };
const input = basisInput();

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2025-06-05T10:00:00+09:00'));
  projectStore.setState({ siteDayRecords: input.siteDayRecords as never, baselines: [broken, baseline] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function screenProps(): BasisScreenProps {
  return {
    project: input.project,
    sections: input.sections,
    tasks: input.tasks,
    dependencies: input.dependencies,
    holidays: [],
    categoryMap: input.categoryMap,
    overlayBaselineId: null,
    onOverlayBaselineChange: () => undefined,
    onEditTask: vi.fn<(task: Task) => void>(),
    onExportExcel: vi.fn<(id: string | null) => void>(),
    exportBusy: false,
  };
}

/** The screen once its rates have come (it shows the loading text until then). */
async function view(props: Partial<BasisScreenProps> = {}) {
  const all = { ...screenProps(), ...props };
  render(<BasisScreen {...all} />);
  await waitFor(() => expect(screen.queryByText('読み込み中...')).toBeNull());
  return { onEditTask: vi.mocked(all.onEditTask), onExportExcel: vi.mocked(all.onExportExcel) };
}

const excelButton = () => screen.getByRole('button', { name: /Excel で出力/ });

describe('BasisScreen', () => {
  it('compares with the oldest readable baseline and exports with its id', async () => {
    const { onExportExcel } = await view();
    expect(screen.getByRole('tab', { name: '基準工程（2）' })).toBeTruthy();
    expect(screen.getByText('当初（2025/05/20 保存）')).toBeTruthy();
    expect(screen.getByText('10 日遅れ')).toBeTruthy();
    fireEvent.click(excelButton());
    expect(onExportExcel).toHaveBeenCalledWith('b1');
    // Built with the rates: the rate-based task counts as having a basis.
    expect(screen.getByText('1 件', { selector: 'div' })).toBeTruthy();
  });

  it('exports without a baseline when none can be read, and says so', async () => {
    projectStore.setState({ baselines: [broken] });
    const { onExportExcel } = await view();
    expect(screen.getByText('基準工程の写しが読めませんでした。')).toBeTruthy();
    fireEvent.click(excelButton());
    expect(onExportExcel).toHaveBeenCalledWith(null);
  });

  it('builds the report without rates when they cannot be read', async () => {
    vi.mocked(listProductivityRates).mockRejectedValueOnce('読めません');
    await view();
    expect(screen.queryByText('1 件', { selector: 'div' })).toBeNull();
    expect((excelButton() as HTMLButtonElement).disabled).toBe(false);
  });

  it('opens again at once with what the page kept, and takes a rate list that has changed since', async () => {
    const keep = basisKeep();
    await view({ keep });
    cleanup();
    vi.mocked(listProductivityRates).mockResolvedValueOnce([]);
    await view({ keep });
    // Without the rates read now, the rate-based task no longer counts as having a basis.
    await waitFor(() => expect(screen.queryByText('1 件', { selector: 'div' })).toBeNull());
    cleanup();
    render(<BasisScreen {...screenProps()} keep={keep} />);
    expect(screen.queryByText('読み込み中...')).toBeNull();
    expect(screen.getByText('歩掛の根拠がある作業')).toBeTruthy();
  });

  it('disables the Excel button while a workbook is written', async () => {
    await view({ exportBusy: true });
    expect((excelButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it('follows a baseline saved in the store at once', async () => {
    projectStore.setState({ baselines: [] });
    await view();
    expect(screen.getByText('まだ保存していません。「基準工程」で今の工程を当初工程として残せます。')).toBeTruthy();
    act(() => projectStore.setState({ baselines: [baseline] }));
    expect(screen.getByText('当初（2025/05/20 保存）')).toBeTruthy();
    expect(screen.getByRole('tab', { name: '基準工程（1）' })).toBeTruthy();
  });

  it('lists the per-task basis, filters critical rows and opens the editor on a row click', async () => {
    const { onEditTask } = await view();
    fireEvent.click(screen.getByRole('tab', { name: '作業ごとの根拠' }));
    await waitFor(() => expect(screen.getByText('100 m')).toBeTruthy());
    expect(screen.getByText('許可待ち 7 日')).toBeTruthy();
    fireEvent.click(screen.getByText('掘削'));
    expect(onEditTask).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }));

    const rowsBefore = document.querySelectorAll('tbody tr').length;
    fireEvent.click(screen.getByRole('checkbox', { name: 'クリティカルだけ' }));
    const rows = [...document.querySelectorAll('tbody tr')];
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.length).toBeLessThan(rowsBefore);
    for (const row of rows) expect(row.textContent).toContain('⚡');
  });

  it('falls back to the oldest readable baseline when the chosen one is removed', async () => {
    const later: Baseline = { ...baseline, id: 'b2', name: '変更工程 1', created_at: '2025-06-01T00:00:00.000Z' };
    projectStore.setState({ baselines: [baseline, later] });
    const { onExportExcel } = await view();
    fireEvent.click(screen.getByRole('tab', { name: '基準工程（2）' }));
    fireEvent.click(screen.getByRole('radio', { name: '変更工程 1と比べる' }));
    expect(screen.getByText('「変更工程 1」と今の工程の比較')).toBeTruthy();
    act(() => projectStore.setState({ baselines: [baseline] }));
    expect(screen.getByText('「当初」と今の工程の比較')).toBeTruthy();
    fireEvent.click(excelButton());
    expect(onExportExcel).toHaveBeenCalledWith('b1');
  });
});
