// The file bindings against the real host: bytes both ways, folders, scopes and error texts.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from '../harness/host';
import {
  BaseDirectory,
  fsExists,
  fsMkdir,
  fsReadDir,
  fsReadFile,
  fsReadTextFile,
  fsRemove,
  fsRename,
  fsWriteFile,
  fsWriteTextFile,
} from '../../../web/host/fs';

const inData = { baseDir: BaseDirectory.AppData };
let host: RunningHost;
let documents: string;

beforeAll(async () => {
  const root = mkdtempSync(join(tmpdir(), 'plinvoro-fs-'));
  documents = join(root, 'Documents');
  mkdirSync(documents);
  host = await startHost({ root, env: { XDG_DOCUMENTS_DIR: documents } });
});
afterAll(async () => {
  await host?.stop();
  if (host) rmSync(host.root, { recursive: true, force: true });
});

describe('file bindings', () => {
  it('write and read every byte value unchanged, in private files and folders', async () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    await fsMkdir('attachments/p1', { ...inData, recursive: true });
    await fsWriteFile('attachments/p1/写真 1.jpg', bytes, inData);
    expect(await fsReadFile('attachments/p1/写真 1.jpg', inData)).toEqual(bytes);
    const file = join(host.dataDir, 'attachments', 'p1', '写真 1.jpg');
    expect(readFileSync(file)).toEqual(Buffer.from(bytes));
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(statSync(join(host.dataDir, 'attachments')).mode & 0o777).toBe(0o700);
  });

  it('decodes text as UTF-8, dropping a byte-order mark and replacing invalid bytes', async () => {
    writeFileSync(join(host.dataDir, 'budget.json'), Buffer.from([0xef, 0xbb, 0xbf, 0x7b, 0xff, 0x7d]));
    expect(await fsReadTextFile('budget.json', inData)).toBe('{\uFFFD}');
    await fsWriteTextFile(`${host.dataDir}/note.txt`, '工程表\n');
    expect(readFileSync(join(host.dataDir, 'note.txt'), 'utf8')).toBe('工程表\n');
  });

  it('lists, tests and removes paths', async () => {
    await fsMkdir('backups', inData);
    await fsWriteFile('backups/auto-20261217.db', new Uint8Array([1]), inData);
    expect(await fsReadDir('backups', inData)).toEqual([
      { name: 'auto-20261217.db', isDirectory: false, isFile: true, isSymlink: false },
    ]);
    expect(await fsExists('backups/auto-20261217.db', inData)).toBe(true);
    await expect(fsRemove('backups', inData)).rejects.toHaveProperty('message',
      `failed to remove path: ${host.dataDir}/backups with error: Directory not empty (os error 39)`,
    );
    await fsRemove('backups', { ...inData, recursive: true });
    expect(await fsExists('backups', inData)).toBe(false);
    await expect(fsReadFile('missing.db', inData)).rejects.toMatchObject({
      kind: 'not-found',
      message: `failed to open file at path: ${host.dataDir}/missing.db with error: No such file or directory (os error 2)`,
    });
  });

  it('move a folder within the data folder, never over an existing name', async () => {
    await fsMkdir('attachments/.import-1', { ...inData, recursive: true });
    await fsWriteFile('attachments/.import-1/a.jpg', new Uint8Array([7]), inData);
    await fsRename('attachments/.import-1', 'attachments/1', inData);
    expect(await fsReadFile('attachments/1/a.jpg', inData)).toEqual(new Uint8Array([7]));
    await fsMkdir('attachments/.import-1', inData);
    await expect(fsRename('attachments/.import-1', 'attachments/1', inData)).rejects.toMatchObject({
      kind: 'exists',
      message: `failed to rename old path: ${host.dataDir}/attachments/.import-1 to new path: ${host.dataDir}/attachments/1 with error: File exists (os error 17)`,
    });
    const away = join(documents, 'moved');
    await expect(fsRename('attachments/1', away, inData)).rejects.toHaveProperty('message', `forbidden path: ${away}`);
    expect(await fsReadFile('attachments/1/a.jpg', inData)).toEqual(new Uint8Array([7]));
  });

  it('reach Documents only with whole-file commands and nothing else outside the data folder', async () => {
    const book = join(documents, '工程表.xlsx');
    await fsWriteFile(book, new Uint8Array([80, 75]));
    expect(await fsReadFile(book)).toEqual(new Uint8Array([80, 75]));
    await expect(fsReadDir(documents)).rejects.toHaveProperty('message', `forbidden path: ${documents}`);
    await expect(fsRemove(book)).rejects.toMatchObject({ kind: 'refused', message: `forbidden path: ${book}` });
    const outside = join(host.root, 'elsewhere.txt');
    await expect(fsExists(outside)).rejects.toHaveProperty('message', `forbidden path: ${outside}`);
    await expect(fsWriteTextFile(outside, 'x')).rejects.toHaveProperty('message', `forbidden path: ${outside}`);
    await expect(fsReadFile('attachments/../../x', inData)).rejects.toHaveProperty('message',
      'Unsafe PathBuf: cannot traverse directory, rewrite the path without the use of `../`',
    );
  });
});
