// File access through the host's file service ("plugin:fs|…"). Contents travel as raw bytes both
// ways; a write sends the path and options in headers beside the body.
import { isHostError } from './hostError';
import { invoke } from './invoke';

/** Base folders a relative path may be joined to; the page uses only the data folder. */
export const BaseDirectory = { AppData: 14 } as const;
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

export interface FsOptions {
  baseDir?: BaseDirectory;
  recursive?: boolean;
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

const PATH_HEADER = 'X-Plinvoro-Path';
const OPTIONS_HEADER = 'X-Plinvoro-Options';

// Commands are named whole ('plugin:fs|…'), so a host test can check them against the host.
function call<T>(command: string, path: string, options?: FsOptions): Promise<T> {
  return invoke<T>(command, { path, options: options ?? {} });
}

function writeBytes(command: string, path: string, bytes: Uint8Array, options?: FsOptions): Promise<void> {
  return invoke<void>(command, null, {
    body: bytes,
    headers: { [PATH_HEADER]: encodeURIComponent(path), [OPTIONS_HEADER]: JSON.stringify(options ?? {}) },
  });
}

/** False for a missing path; a path outside the allowed folders rejects instead. */
export function fsExists(path: string, options?: FsOptions): Promise<boolean> {
  return call<boolean>('plugin:fs|exists', path, options);
}

export async function fsMkdir(path: string, options?: FsOptions): Promise<void> {
  await call<null>('plugin:fs|mkdir', path, options);
}

export function fsReadDir(path: string, options?: FsOptions): Promise<DirEntry[]> {
  return call<DirEntry[]>('plugin:fs|read_dir', path, options);
}

/** Whether a read failed because the file is larger than the host returns (256 MiB). */
export function isFileTooLarge(error: unknown): boolean {
  return isHostError(error, 'too-large');
}

export function fsReadFile(path: string, options?: FsOptions): Promise<Uint8Array> {
  return invoke<Uint8Array>('plugin:fs|read_file', { path, options: options ?? {} }, { binary: true });
}

/** UTF-8 text; a leading byte-order mark is dropped and invalid sequences become U+FFFD. */
export async function fsReadTextFile(path: string, options?: FsOptions): Promise<string> {
  const bytes = await invoke<Uint8Array>('plugin:fs|read_text_file', { path, options: options ?? {} }, { binary: true });
  return new TextDecoder('utf-8').decode(bytes);
}

export async function fsRemove(path: string, options?: FsOptions): Promise<void> {
  await call<null>('plugin:fs|remove', path, options);
}

/**
 * Moves a file or folder inside the data folder to a name that does not exist yet; an existing
 * name is never replaced (the call rejects instead).
 */
export async function fsRename(path: string, newPath: string, options?: FsOptions): Promise<void> {
  await invoke<null>('plugin:fs|rename', { path, newPath, options: options ?? {} });
}

/** Creates or replaces the file; the old content survives a failed write. */
export function fsWriteFile(path: string, data: Uint8Array | ArrayBuffer, options?: FsOptions): Promise<void> {
  return writeBytes('plugin:fs|write_file', path, data instanceof Uint8Array ? data : new Uint8Array(data), options);
}

export function fsWriteTextFile(path: string, text: string, options?: FsOptions): Promise<void> {
  return writeBytes('plugin:fs|write_text_file', path, new TextEncoder().encode(text), options);
}
