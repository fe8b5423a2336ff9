// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HalfMonthProgressTable } from '../../../web/views/HalfMonthProgressTable';
import { SCurveView } from '../../../web/views/SCurveView';
import { chain, dated, project, task } from './viewFixtures';

const KEY = 'plinvoro.scurve.banana';
const note = (id: string) => task(id, { step_type: 'note' });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2025-04-15T10:00:00+09:00'));
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const toggleButton = () => screen.queryByRole('button', { name: /出来高の帯/ });

describe('SCurveView', () => {
  const view = (tasks: ReturnType<typeof task>[], dependencies = chain()) =>
    render(<SCurveView project={project({ planned_end: '2025-04-30' })} tasks={tasks} holidays={[]} dependencies={dependencies} />);

  it('shows no chart when every task is a note row', () => {
    view([note('n1'), note('n2')]);
    expect(screen.getByText('タスクがありません。')).toBeTruthy();
    expect(toggleButton()).toBeNull();
  });

  it('counts the undated tasks in the empty state and offers no band', () => {
    view(['a', 'b', 'c', 'd', 'e'].map((id) => task(id)));
    expect(screen.getByText('計画日付のある作業がまだありません')).toBeTruthy();
    expect(screen.getByText(/名称のみで登録した作業（5 件）/)).toBeTruthy();
    expect(toggleButton()).toBeNull();
    expect(document.querySelector('canvas')).toBeNull();
  });

  it('turns the band on, remembers it and reports a link cycle instead of drawing it', () => {
    const tasks = [dated('a', '2025-04-01', '2025-04-10', { progress: 0.2, actual_start: '2025-04-01', status: 'active' }), dated('b', '2025-04-11', '2025-04-20'), task('u')];
    view(tasks, [...chain('a', 'b'), ...chain('b', 'a')]);
    expect(screen.getByText(/日程の無い 1 件は数えていません/)).toBeTruthy();
    const button = toggleButton()!;
    expect(button.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(button);
    expect(localStorage.getItem(KEY)).toBe('1');
    expect(button.getAttribute('aria-pressed')).toBe('true');
    expect(button.textContent).toContain('：表示中');
    const warnings = screen.getAllByRole('listitem');
    expect(warnings).toHaveLength(1);
    expect(warnings[0].textContent).toMatch(/^⚠ 作業どうしの矢印が輪になっている/);
    expect(warnings[0].className).toContain('text-red');
    expect(screen.queryByText('出来高の帯（上＝最早・下＝最遅）')).toBeNull();
    // Behind plan: the difference is red.
    expect(document.querySelector('[data-figure="差分"]')!.className).toContain('text-red');
    fireEvent.click(button);
    expect(localStorage.getItem(KEY)).toBe('0');
    expect(screen.queryAllByRole('listitem')).toHaveLength(0);
  });

  it('starts with the band on when it was left on and shows its legend and note', () => {
    localStorage.setItem(KEY, '1');
    const done = { status: 'completed' as const, actual_start: '2025-04-01', actual_end: '2025-04-10' };
    view([dated('a', '2025-04-01', '2025-04-10', done), dated('b', '2025-04-11', '2025-04-20')], chain('a', 'b'));
    expect(toggleButton()!.getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('出来高の帯（上＝最早・下＝最遅）')).toBeTruthy();
    expect(screen.getByText(/^最遅の基準 2025\/04\/30（竣工予定日）/)).toBeTruthy();
  });
});

describe('HalfMonthProgressTable', () => {
  const table = (tasks: ReturnType<typeof task>[]) =>
    render(<HalfMonthProgressTable project={project({ start_date: '2025-04-01', planned_end: '2025-05-31' })} tasks={tasks} />);

  it.each([
    [[], 'タスクがありません。'],
    [[note('n')], '出来高の対象となる工事の作業がありません（調整・注記のみ）。'],
  ])('without construction tasks says why', (tasks, text) => {
    table(tasks);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('counts the undated tasks in the empty state', () => {
    table([task('a'), task('b'), note('n')]);
    expect(screen.getByText(/名称のみで登録した作業（2 件）/)).toBeTruthy();
  });

  it('shows the periods with their values and highlights the one holding today', () => {
    table([dated('a', '2025-04-01', '2025-04-30', { actual_start: '2025-04-01', progress: 0.5, status: 'active' }), task('u')]);
    const headers = [...document.querySelectorAll('thead th')].map((th) => th.textContent);
    expect(headers).toEqual(['区分', '2025/04上', '4月下', '2025/05上', '5月下']);
    const current = document.querySelectorAll('thead th[data-current]');
    expect([...current].map((th) => th.textContent)).toEqual(['2025/04上']);
    const rows = [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((c) => c.textContent));
    expect(rows[0]).toEqual(['計画 出来高当期', '50.0%', '50.0%', '—', '—']);
    expect(rows[2]).toEqual(['計画 累計%', '50.0%', '100.0%', '100.0%', '100.0%']);
    expect([rows[4][1], rows[4][2]]).toEqual(['0.0%', '-50.0%']);
    expect(screen.getByText(/日程の無い 1 件は数えていません/)).toBeTruthy();
  });

  it('reopened on another day or over changed tasks, shows them afresh', () => {
    const active = dated('a', '2025-04-01', '2025-05-31', { actual_start: '2025-04-01', progress: 0.5, status: 'active' });
    const same = project({ start_date: '2025-04-01', planned_end: '2025-05-31' });
    const open = (tasks: ReturnType<typeof task>[]) => render(<HalfMonthProgressTable project={same} tasks={tasks} />);
    const shown = () => ({
      current: [...document.querySelectorAll('thead th[data-current]')].map((th) => th.textContent),
      actual: [...document.querySelectorAll('tbody tr')[1].children].slice(1).map((c) => c.textContent),
    });
    const tasks = [active];
    open(tasks);
    expect(shown()).toEqual({ current: ['2025/04上'], actual: ['50.0%', '—', '—', '—'] });
    cleanup();
    vi.setSystemTime(new Date('2025-05-20T10:00:00+09:00'));
    open(tasks);
    expect(shown()).toEqual({ current: ['5月下'], actual: ['15.0%', '15.0%', '15.0%', '5.0%'] });
    cleanup();
    open([{ ...active, progress: 1 }]);
    expect(shown().actual).toEqual(['30.0%', '30.0%', '30.0%', '10.0%']);
  });
});
