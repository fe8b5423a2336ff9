// @vitest-environment jsdom
// @vitest-environment-options {"url": "http://127.0.0.1:41234/?token=t"}
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('../../../web/host/invoke', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { installLogForwarding, readLogTail } = await import('../../../web/frame/logForwarding');

function forwarded(): unknown[] {
  return invoke.mock.calls.filter(([command]) => command === 'support_log').map(([, args]) => args);
}

describe('log forwarding inside the host', () => {
  afterEach(() => invoke.mockReset().mockResolvedValue(null));

  // The console functions that the forwarding wraps.
  const originalError = vi.fn();
  const originalWarn = vi.fn();

  beforeAll(() => {
    invoke.mockResolvedValue(null);
    console.error = originalError;
    console.warn = originalWarn;
    installLogForwarding();
    installLogForwarding();
  });

  it('announces the start once', () => {
    expect(forwarded()).toEqual([{ level: 'info', message: '画面を起動' }]);
  });

  it('forwards console warnings and errors and keeps the console working', () => {
    console.error('保存に失敗:', { secret: 'project' }, 'C:\\Users\\taro\\a.db');
    console.warn('注意');
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    console.info('not forwarded');

    expect(originalError).toHaveBeenCalledWith('保存に失敗:', { secret: 'project' }, 'C:\\Users\\taro\\a.db');
    expect(originalWarn).toHaveBeenCalledWith('注意');
    expect(forwarded()).toEqual([
      { level: 'error', message: '保存に失敗: (オブジェクト) <ファイルの場所は省略>' },
      { level: 'warn', message: '注意' },
    ]);
  });

  it('forwards uncaught failures and ignores a failing host', async () => {
    invoke.mockImplementation(() => Promise.reject('Command support_log not found'));
    window.dispatchEvent(new ErrorEvent('error', { error: new RangeError('bad'), message: 'bad' }));
    const rejection = new Event('unhandledrejection') as Event & { reason?: unknown };
    rejection.reason = 'lost';
    window.dispatchEvent(rejection);
    await Promise.resolve();
    expect(forwarded()).toEqual([
      { level: 'error', message: expect.stringMatching(/^未処理の例外: RangeError: bad/) },
      { level: 'error', message: '未処理の Promise の失敗: lost' },
    ]);
  });

  it('reads the log tail, and gives null when the host fails or answers nonsense', async () => {
    invoke.mockResolvedValueOnce({ path: '/x/plinvoro.log', lines: ['a', 'b'] });
    await expect(readLogTail(5)).resolves.toEqual({ path: '/x/plinvoro.log', lines: ['a', 'b'] });
    expect(invoke).toHaveBeenLastCalledWith('support_log_tail', { maxLines: 5 });
    invoke.mockRejectedValueOnce('unknown path');
    await expect(readLogTail()).resolves.toBeNull();
    invoke.mockResolvedValueOnce(null);
    await expect(readLogTail()).resolves.toBeNull();
  });
});
