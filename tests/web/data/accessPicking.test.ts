// Picking pictures through the host's file dialog (test queue): the folder, the dialog's
// question, skipped files. Decoding itself needs a canvas and runs in the browser tests.
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { pickAttachmentFiles } from '../../../web/data/attachmentFiles';
import { queueDialogAnswers, takeDialogRequests } from '../harness/host';
import { useHost } from './accessFixture';

const { host } = useHost({ args: ['--test-dialogs'] });
const PROJECT = '5f0c3a52-9d1e-4b7a-8c2d-0e1f2a3b4c5d';

describe('pickAttachmentFiles', () => {
  it('asks for pictures and PDFs; a cancelled dialog stores nothing and makes no folder', async () => {
    await queueDialogAnswers(null);
    expect(await pickAttachmentFiles(PROJECT)).toEqual([]);
    const [request] = await takeDialogRequests();
    expect(request.command).toBe('open');
    expect(request.arguments).toMatchObject({
      options: {
        multiple: true,
        title: '図面に貼り付ける写真・PDFを選択',
        filters: [{ name: '画像・PDF', extensions: ['jpg', 'jpeg', 'png', 'webp', 'gif', 'bmp', 'pdf'] }],
      },
    });
    expect(existsSync(join(host().dataDir, 'attachments', PROJECT))).toBe(false);
  });

  it('makes the project folder and skips each file that cannot be stored, with a warning', async () => {
    const bad = join(host().root, 'broken.png');
    writeFileSync(bad, 'not a picture');
    await queueDialogAnswers([bad, join(host().root, 'gone.pdf')]);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await pickAttachmentFiles(PROJECT)).toEqual([]);
    expect(warn.mock.calls.map((c) => [c[0], c[1]])).toEqual([
      ['取り込みに失敗:', bad],
      ['取り込みに失敗:', join(host().root, 'gone.pdf')],
    ]);
    warn.mockRestore();
    expect(existsSync(join(host().dataDir, 'attachments', PROJECT))).toBe(true);
  });

  it('refuses a project id that is no UUID before any folder is made', async () => {
    const folders = readdirSync(join(host().dataDir, 'attachments'));
    await queueDialogAnswers([join(host().root, 'broken.png')]);
    await expect(pickAttachmentFiles('')).rejects.toThrow('不正なプロジェクト ID です: ');
    expect(readdirSync(join(host().dataDir, 'attachments'))).toEqual(folders);
  });
});
