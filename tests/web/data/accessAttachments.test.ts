// Attachment files: the path guard, the picture geometry, and storing, reading and deleting
// through the real host's file service. Canvas work runs in the browser tests.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import {
  attachmentUrl,
  deleteAttachmentFile,
  deleteProjectAttachments,
  storeAttachmentJpeg,
  trimAttachmentImage,
} from '../../../web/data/attachmentFiles';
import { imageMimeType, isSafeAttachmentPath, projectAttachmentFolder } from '../../../web/data/attachmentPaths';
import { fitWithin, pdfPageCanvas, trimBox } from '../../../web/data/pictureGeometry';
import { failedIpcDuring } from '../harness/failedRequests';
import { useHost } from './accessFixture';

const { host } = useHost();
const PROJECT = '0b9d6f7e-2c1a-4d5e-9f00-112233445566';

describe('path guard', () => {
  it.each([
    ['attachments/0b9d6f7e-2c1a-4d5e-9f00-112233445566/a1b2.jpg', true],
    ['attachments/abc/x_y-z.jpg', true],
    ['attachments/../plinvoro.db', false],
    ['attachments/x/../y.jpg', false],
    ['attachments/x/..jpg', false],
    ['attachments/x/y/z.jpg', false],
    ['/etc/passwd', false],
    ['attachments\\x\\y.jpg', false],
    ['backups/x/y.db', false],
    ['attachments//y.jpg', false],
    ['', false],
  ])('%j is safe: %s', (path, safe) => {
    expect(isSafeAttachmentPath(path)).toBe(safe);
  });

  it('builds folders only for UUID project ids', () => {
    expect(projectAttachmentFolder(PROJECT)).toBe(`attachments/${PROJECT}`);
    for (const id of ['', '..', 'x/y', '*']) expect(() => projectAttachmentFolder(id)).toThrow();
  });

  it('takes the picture type from the extension', () => {
    expect(['a.PNG', 'b.webp', 'c.gif', 'd.bmp', 'e.jpeg', 'f.tiff', 'g'].map(imageMimeType)).toEqual([
      'image/png', 'image/webp', 'image/gif', 'image/bmp', 'image/jpeg', 'image/jpeg', 'image/jpeg',
    ]);
  });
});

describe('picture geometry', () => {
  it.each([
    [4000, 3000, 1600, 1200],
    [1200, 800, 1200, 800],
    [1601, 10, 1600, 10],
    [10, 5000, 3, 1600],
    [5000, 1, 1600, 1],
  ])('stores %i×%i as %i×%i', (w, h, ew, eh) => {
    expect(fitWithin(w, h)).toEqual({ width: ew, height: eh });
  });

  it('draws PDF pages at up to 3× and never beyond 1600 px', () => {
    expect(pdfPageCanvas(595, 842)).toMatchObject({ width: 1131, height: 1600 });
    expect(pdfPageCanvas(595, 842).scale).toBeCloseTo(1600 / 842);
    expect(pdfPageCanvas(200, 100)).toEqual({ scale: 3, width: 600, height: 300 });
    expect(pdfPageCanvas(0, 0)).toEqual({ scale: 1.5, width: 1, height: 1 });
    // Sizes whose scaled side lands a hair above 1600 in floating point.
    for (const side of [534.3, 536.11, 536.25, 841.89]) {
      const page = pdfPageCanvas(side, side / 1.414);
      expect(Math.max(page.width, page.height)).toBeLessThanOrEqual(1600);
    }
  });

  function picture(width: number, height: number, ink: Array<[number, number]>, transparent = false): Uint8ClampedArray {
    const pixels = new Uint8ClampedArray(width * height * 4).fill(255);
    if (transparent) for (let i = 3; i < pixels.length; i += 4) pixels[i] = 0;
    for (const [x, y] of ink) pixels.set([10, 10, 10, 255], (y * width + x) * 4);
    return pixels;
  }

  it('trims white borders to a margin of 0.5 % of the longer side', () => {
    // 400×200: margin 2 px; ink from (100, 50) to (199, 99).
    expect(trimBox(picture(400, 200, [[100, 50], [199, 99]]), 400, 200)).toEqual({ left: 98, top: 48, width: 104, height: 54 });
    // transparent pixels count as blank
    expect(trimBox(picture(400, 200, [[10, 10]], true), 400, 200)).toEqual({ left: 8, top: 8, width: 5, height: 5 });
  });

  it('gives nothing to trim for a blank picture or content on every edge', () => {
    expect(trimBox(picture(50, 40, []), 50, 40)).toBeNull();
    expect(trimBox(picture(50, 40, [[0, 0], [49, 39]]), 50, 40)).toBeNull();
  });
});

describe('files in the data folder', () => {
  it('stores a JPEG under a new UUID name and reads it back', async () => {
    const bytes = new Uint8Array([0xff, 0xd8, 1, 2, 3, 0xff, 0xd9]);
    mkdirSync(join(host().dataDir, 'attachments', PROJECT), { recursive: true });
    const stored = await storeAttachmentJpeg(`attachments/${PROJECT}`, new Blob([bytes]), 7, 1);
    expect(stored).toMatchObject({ mime: 'image/jpeg', width: 7, height: 1 });
    expect(stored.fileName).toMatch(/^[0-9a-f-]{36}\.jpg$/);
    expect(stored.relPath).toBe(`attachments/${PROJECT}/${stored.fileName}`);
    expect(new Uint8Array(readFileSync(join(host().dataDir, stored.relPath)))).toEqual(bytes);

    const url = await attachmentUrl(stored.relPath);
    const blob = await (await fetch(url)).blob();
    URL.revokeObjectURL(url);
    expect(blob.type).toBe('image/jpeg');
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(bytes);
  });

  it('refuses to read, trim or delete outside the attachments folder', async () => {
    writeFileSync(join(host().dataDir, 'keep.txt'), 'x');
    await expect(attachmentUrl('attachments/../keep.txt')).rejects.toThrow('不正な添付パスを拒否しました: attachments/../keep.txt');
    await expect(trimAttachmentImage('keep.txt')).rejects.toThrow('不正な添付パスを拒否しました: keep.txt');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await deleteAttachmentFile('attachments/../keep.txt');
    await deleteAttachmentFile(`attachments/${PROJECT}/missing.jpg`); // never fails
    expect(warn.mock.calls.map((c) => c[0])).toEqual(['不正な添付パスの削除要求を拒否:', '添付ファイル削除をスキップ:']);
    warn.mockRestore();
    expect(existsSync(join(host().dataDir, 'keep.txt'))).toBe(true);
  });

  it('removes a project folder; a missing folder or a non-UUID id touches nothing', async () => {
    const root = join(host().dataDir, 'attachments');
    mkdirSync(join(root, PROJECT), { recursive: true });
    writeFileSync(join(root, PROJECT, 'a.jpg'), 'x');
    writeFileSync(join(root, 'other.jpg'), 'x');
    await deleteProjectAttachments(PROJECT);
    // A project without pictures asks first and sends no removal that must fail.
    expect(await failedIpcDuring(() => deleteProjectAttachments(PROJECT))).toEqual([]);
    await deleteProjectAttachments('');
    expect(existsSync(join(root, PROJECT))).toBe(false);
    expect(existsSync(join(root, 'other.jpg'))).toBe(true);
  });
});
