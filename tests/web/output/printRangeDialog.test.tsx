// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { PrintRangeDialog } from '../../../web/output/PrintRangeDialog';
import { section } from '../chart/paintFixtures';
import { dated, project } from '../views/viewFixtures';
import { memoryStorage } from '../../support/memoryStorage';

let items: Map<string, string>;

beforeEach(() => {
  const storage = memoryStorage();
  items = storage.items;
  setLocalSettingsStorage(storage);
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 4, 14, 10, 0)); // Wednesday 14 May 2025
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setLocalSettingsStorage(undefined);
});

const proj = project({ start_date: '2025-04-01', planned_end: '2025-06-30' });
const sections = [section('s1', 1)];
const tasks = [dated('t1', '2025-05-07', '2025-05-20', { section_id: 's1', name: '配筋' })];

function dialog(open = true, onPrint = vi.fn(), onClose = vi.fn()) {
  return <PrintRangeDialog open={open} onClose={onClose} project={proj} tasks={tasks} sections={sections} onPrint={onPrint} />;
}

const tab = (name: string) => screen.getByRole('tab', { name });
const button = (name: string) => screen.getByRole('button', { name });
const estimate = () => screen.getByRole('region', { name: '印刷範囲' }).textContent;
const paperChosen = () => screen.getAllByRole('button', { pressed: true }).map((b) => b.textContent);

describe('PrintRangeDialog', () => {
  it('opens on the present month and hands the choice to onPrint', () => {
    const onPrint = vi.fn();
    render(dialog(true, onPrint));
    expect((screen.getByLabelText('対象月') as HTMLSelectElement).selectedOptions[0].textContent).toBe('2025年5月');
    expect(estimate()).toContain('月間工程表（A4 横）');
    expect(estimate()).toContain('2025年5月1日（木）〜5月31日（土）・31日間');
    expect(estimate()).toContain('列: 31日（1日ごと・曜日付き）');
    expect(estimate()).toContain('行: 工種 1・作業 1 ＋ 空き行');
    fireEvent.click(button('2ヶ月'));
    fireEvent.click(button('印刷プレビューへ'));
    expect(onPrint).toHaveBeenCalledExactlyOnceWith({ startISO: '2025-05-01', endISO: '2025-06-30', title: '2ヶ月工程表', paper: 'A4' });
  });

  it('chooses weeks from a Monday and a month from the list', () => {
    const onPrint = vi.fn();
    render(dialog(true, onPrint));
    fireEvent.click(tab('週間工程'));
    const week = screen.getByLabelText('対象週（月曜始まり）') as HTMLSelectElement;
    expect(week.selectedOptions[0].textContent).toBe('2025/5/12週');
    expect(estimate()).toContain('2週間工程表（A4 横）');
    expect(estimate()).toMatch(/・14日間/);
    fireEvent.click(tab('月間工程'));
    fireEvent.change(screen.getByLabelText('対象月'), { target: { value: '2' } });
    fireEvent.click(button('3ヶ月'));
    fireEvent.click(button('印刷プレビューへ'));
    expect(onPrint).toHaveBeenLastCalledWith({ startISO: '2025-06-01', endISO: '2025-06-30', title: '3ヶ月工程表', paper: 'A4' });
  });

  it('today outside the project leaves the first month and week selected', () => {
    vi.setSystemTime(new Date(2030, 0, 1));
    render(dialog());
    expect((screen.getByLabelText('対象月') as HTMLSelectElement).value).toBe('0');
    fireEvent.click(tab('週間工程'));
    expect((screen.getByLabelText('対象週（月曜始まり）') as HTMLSelectElement).selectedOptions[0].textContent).toBe('2025/3/31週');
  });

  it('a custom range that ends before it starts cannot be printed', () => {
    render(dialog());
    fireEvent.click(tab('カスタム'));
    expect((screen.getByLabelText('開始日') as HTMLInputElement).value).toBe('2025-04-01');
    expect((screen.getByLabelText('終了日') as HTMLInputElement).value).toBe('2025-06-30');
    fireEvent.change(screen.getByLabelText('終了日'), { target: { value: '2025-03-01' } });
    expect(estimate()).toContain('範囲が不正です');
    expect((button('印刷プレビューへ') as HTMLButtonElement).disabled).toBe(true);
  });

  it('remembers the paper per kind across openings', () => {
    const view = render(dialog());
    expect(paperChosen()).toContain('A4 横');
    fireEvent.click(tab('全期間'));
    expect(paperChosen()).toContain('A3 横');
    expect(estimate()).toContain('全体工程表（A3 横）');
    fireEvent.click(tab('週間工程'));
    fireEvent.click(button('A3 横'));
    view.rerender(dialog(false));
    view.rerender(dialog(true));
    expect(within(screen.getByRole('dialog')).getByRole('tab', { selected: true }).textContent).toBe('週間工程');
    expect(paperChosen()).toContain('A3 横');
    fireEvent.click(tab('月間工程'));
    expect(paperChosen()).toContain('A4 横');
    expect(JSON.parse(items.get('plinvoro.printPaper')!)).toEqual({ weekly: 'A3' });
  });

  it('reopening resets the custom dates and cancel closes', () => {
    const onClose = vi.fn();
    const view = render(dialog(true, vi.fn(), onClose));
    fireEvent.click(tab('カスタム'));
    fireEvent.change(screen.getByLabelText('開始日'), { target: { value: '2025-05-01' } });
    fireEvent.click(button('キャンセル'));
    expect(onClose).toHaveBeenCalledTimes(1);
    view.rerender(dialog(false, vi.fn(), onClose));
    view.rerender(dialog(true, vi.fn(), onClose));
    expect((screen.getByLabelText('開始日') as HTMLInputElement).value).toBe('2025-04-01');
  });
});
