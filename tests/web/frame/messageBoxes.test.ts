import { afterEach, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('../../../web/host/invoke', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { confirmDialog, notify } = await import('../../../web/frame/messageBoxes');

afterEach(() => {
  invoke.mockReset();
  vi.unstubAllGlobals();
});

describe('confirmDialog', () => {
  it('asks Yes/No with the defaults and is true only for Yes', async () => {
    invoke.mockResolvedValueOnce('Yes').mockResolvedValueOnce('No');
    await expect(confirmDialog('削除しますか？')).resolves.toBe(true);
    await expect(confirmDialog('削除しますか？')).resolves.toBe(false);
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|message', {
      message: '削除しますか？',
      title: '確認',
      kind: 'warning',
      buttons: 'YesNo',
    });
  });

  it('with an OK label shows it beside "No" and is true only for that label', async () => {
    invoke.mockResolvedValueOnce('復元する').mockResolvedValueOnce('No');
    await expect(confirmDialog('復元しますか？', { okLabel: '復元する', title: '復元' })).resolves.toBe(true);
    await expect(confirmDialog('復元しますか？', { okLabel: '復元する' })).resolves.toBe(false);
    expect(invoke.mock.calls[0][1]).toMatchObject({ title: '復元', buttons: { OkCancelCustom: ['復元する', 'No'] } });
  });

  it('counts a question that cannot be asked as "No", even where the page could confirm', async () => {
    invoke.mockRejectedValue('Command plugin:dialog|message not allowed by ACL');
    const confirm = vi.fn(() => true);
    vi.stubGlobal('window', { confirm });
    await expect(confirmDialog('上書きしますか？')).resolves.toBe(false);
    expect(confirm).not.toHaveBeenCalled();
  });
});

describe('notify', () => {
  it('shows a notice with the defaults', async () => {
    invoke.mockResolvedValue('Ok');
    await notify('保存しました');
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|message', {
      message: '保存しました',
      title: 'お知らせ',
      kind: 'info',
      buttons: undefined,
    });
  });

  it("falls back to the page's alert, and to nothing without a window", async () => {
    invoke.mockRejectedValue('no display');
    const alert = vi.fn();
    vi.stubGlobal('window', { alert });
    await notify('失敗しました: x', { kind: 'error' });
    expect(alert).toHaveBeenCalledWith('失敗しました: x');
    vi.unstubAllGlobals();
    await expect(notify('x')).resolves.toBeUndefined();
  });
});
