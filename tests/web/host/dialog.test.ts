// The dialog bindings against a host answering dialogs from the test queue (--test-dialogs).
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { queueDialogAnswers, startHost, takeDialogRequests, type RunningHost } from '../harness/host';
import { dialogAsk, dialogMessage, dialogOpen, dialogSave } from '../../../web/host/dialog';
import { fsReadTextFile, fsWriteTextFile } from '../../../web/host/fs';

let host: RunningHost;

beforeAll(async () => {
  host = await startHost({ args: ['--test-dialogs'] });
});
afterAll(() => host?.stop());
beforeEach(async () => {
  await takeDialogRequests();
});

describe('dialog bindings', () => {
  it('open and save send their options and answer the picked path or null', async () => {
    const filters = [{ name: 'Plinvoro バックアップ', extensions: ['db'] }];
    await queueDialogAnswers('/media/usb/backup.db', null, ['/a.json', '/b.json']);
    expect(await dialogOpen({ title: 'バックアップから復元', multiple: false, filters })).toBe('/media/usb/backup.db');
    expect(await dialogSave({ title: 'バックアップを保存', defaultPath: 'plinvoro-backup.db', filters })).toBeNull();
    expect(await dialogOpen({ multiple: true })).toEqual(['/a.json', '/b.json']);
    expect(await takeDialogRequests()).toEqual([
      { command: 'open', arguments: { options: { title: 'バックアップから復元', multiple: false, filters } } },
      { command: 'save', arguments: { options: { title: 'バックアップを保存', defaultPath: 'plinvoro-backup.db', filters } } },
      { command: 'open', arguments: { options: { multiple: true } } },
    ]);
  });

  it('a file named in a save dialog can be written in the same run, one picked to open read', async () => {
    const target = join(host.root, 'exports', '工程表');
    await expect(fsWriteTextFile(`${target}.xlsx`, 'x')).rejects.toHaveProperty('message', `forbidden path: ${target}.xlsx`);
    await queueDialogAnswers(target);
    // A name typed without extension gets the filter's.
    const chosen = await dialogSave({ filters: [{ name: 'Excel ワークブック', extensions: ['xlsx'] }] });
    expect(chosen).toBe(`${target}.xlsx`);
    mkdirSync(join(host.root, 'exports'));
    await fsWriteTextFile(chosen!, 'book');
    await expect(fsReadTextFile(chosen!)).rejects.toHaveProperty('message', `forbidden path: ${chosen}`);
    await queueDialogAnswers(chosen);
    await dialogOpen();
    expect(await fsReadTextFile(chosen!)).toBe('book');
  });

  it('message boxes answer the clicked label; a closed box counts as the negative button', async () => {
    await queueDialogAnswers('Ok', '上書き', null, 'Yes', null, '削除する');
    expect(await dialogMessage('保存しました', { title: 'お知らせ', kind: 'info' })).toBe('Ok');
    expect(await dialogMessage('上書きしますか', { buttons: { OkCancelCustom: ['上書き', 'やめる'] } })).toBe('上書き');
    expect(await dialogMessage('保存しますか', { buttons: { YesNoCancelCustom: ['保存', '破棄', '戻る'] } })).toBe('戻る');
    expect(await dialogAsk('削除しますか', { title: '確認', kind: 'warning' })).toBe(true);
    expect(await dialogAsk('削除しますか')).toBe(false);
    expect(await dialogAsk('削除しますか', { okLabel: '削除する' })).toBe(true);
    const requests = await takeDialogRequests();
    expect(requests[3].arguments).toEqual({ message: '削除しますか', title: '確認', kind: 'warning', buttons: 'YesNo' });
    expect(requests[5].arguments.buttons).toEqual({ OkCancelCustom: ['削除する', 'No'] });
  });

  it('a dialog without a queued answer fails, so callers fall back', async () => {
    await expect(dialogAsk('続けますか')).rejects.toHaveProperty('message', 'no test answer queued for plugin:dialog|message');
  });
});
