// @vitest-environment jsdom
// @vitest-environment-options {"url": "http://127.0.0.1:41234/#/project/p1"}
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('../../../web/host/invoke', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { ErrorBoundary } = await import('../../../web/frame/ErrorBoundary');
const { SUPPORT_MAIL_ADDRESS } = await import('../../../web/frame/productSettings');

let failing = true;
function Screen() {
  if (failing) throw new TypeError('cannot read C:\\Users\\taro\\現場.plinvoro');
  return <p>画面</p>;
}

const report = () => screen.getByLabelText<HTMLTextAreaElement>('サポート用の情報');

beforeEach(() => {
  failing = true;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  invoke.mockImplementation(async (command: string) => {
    if (command === 'plugin:app|version') return '2.200.0';
    if (command === 'support_log_tail') return { path: '/x/plinvoro.log', lines: ['[2026-12-16][09:41:07][INFO][app_lib] 起動'] };
    return null;
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('ErrorBoundary', () => {
  it('replaces a failed screen by the panel, logs it and completes the report from the host', async () => {
    render(
      <ErrorBoundary resetKey="/project/p1">
        <Screen />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('画面の表示中に問題が起きました');
    const panel = screen.getByRole('alert');
    expect([...panel.querySelectorAll('p')].slice(0, 2).map((p) => p.textContent)).toEqual([
      'ここまでに入力した内容は保存されています（作業ごとに保存しています。毎日の自動バックアップもあります）。',
      '下の［もう一度表示する］か［ダッシュボードへ戻る］でお使いを続けられます。 同じことが続くときは、［サポート用の情報をコピー］を押して、メールに貼り付けて ' +
        SUPPORT_MAIL_ADDRESS +
        ' へお送りください（工事の名前や作業の中身は入っていません）。',
    ]);
    expect([...panel.querySelectorAll('button')].map((b) => b.textContent)).toEqual([
      'もう一度表示する',
      'ダッシュボードへ戻る',
      'サポート用の情報をコピー',
    ]);
    expect(screen.getByText(/^エラーの内容:/).textContent).toBe('エラーの内容: cannot read C:\\Users\\taro\\現場.plinvoro');
    expect(console.error).toHaveBeenCalledWith('[Plinvoro] 画面の表示で例外:', expect.any(TypeError), expect.stringContaining('Screen'));

    await waitFor(() => expect(report().value).toContain('版数: 2.200.0'));
    const text = report().value;
    expect(text).toContain('画面: #/project/p1');
    expect(text).toContain('エラー: TypeError: cannot read <ファイルの場所は省略>');
    expect(text).toContain('[画面の部品]');
    expect(text).toContain('[最近のログ（1 行）]\n[2026-12-16][09:41:07][INFO][app_lib] 起動');
    expect(text).not.toContain('taro');
  });

  it('shows the children again on retry, on a new reset key, and after going home', () => {
    const { rerender } = render(
      <ErrorBoundary resetKey="/a">
        <Screen />
      </ErrorBoundary>,
    );
    failing = false;
    fireEvent.click(screen.getByText('もう一度表示する'));
    expect(screen.getByText('画面')).toBeTruthy();

    failing = true;
    rerender(
      <ErrorBoundary resetKey="/b">
        <Screen />
      </ErrorBoundary>,
    );
    expect(screen.queryByText('画面')).toBeNull();
    failing = false;
    rerender(
      <ErrorBoundary resetKey="/c">
        <Screen />
      </ErrorBoundary>,
    );
    expect(screen.getByText('画面')).toBeTruthy();

    failing = true;
    rerender(
      <ErrorBoundary resetKey="/c">
        <Screen key="again" />
      </ErrorBoundary>,
    );
    failing = false;
    fireEvent.click(screen.getByText('ダッシュボードへ戻る'));
    expect(window.location.hash).toBe('#/');
    expect(screen.getByText('画面')).toBeTruthy();
  });

  it('confirms a copy for 2 seconds', async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
    render(
      <ErrorBoundary>
        <Screen />
      </ErrorBoundary>,
    );
    await waitFor(() => expect(report().value).toContain('[最近のログ'));
    vi.useFakeTimers();
    await act(async () => fireEvent.click(screen.getByText('サポート用の情報をコピー')));
    expect(writeText).toHaveBeenCalledWith(report().value);
    expect(screen.getByText('✓ コピーしました')).toBeTruthy();
    act(() => vi.advanceTimersByTime(2000));
    expect(screen.getByText('サポート用の情報をコピー')).toBeTruthy();
  });

  it('after a failed copy asks for manual copying with the report selected', async () => {
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText: () => Promise.reject(new Error('denied')) } });
    document.execCommand = vi.fn(() => false);
    render(
      <ErrorBoundary>
        <Screen />
      </ErrorBoundary>,
    );
    await waitFor(() => expect(report().value).toContain('[最近のログ'));
    await act(async () => fireEvent.click(screen.getByText('サポート用の情報をコピー')));
    expect(screen.getByRole('status').textContent).toMatch(/^コピーできませんでした。/);
    expect(document.activeElement).toBe(report());
    expect(report().selectionStart).toBe(0);
    expect(report().selectionEnd).toBe(report().value.length);
  });
});
