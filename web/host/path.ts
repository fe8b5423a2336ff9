// Paths from the host ("plugin:path|…"): the per-user data folder and joining with its separator.
import { invoke } from './invoke';
import { BaseDirectory } from './fs';

/** The per-user data folder: database, backups and attachments live here. */
export function resolveAppDataDirectory(): Promise<string> {
  return invoke<string>('plugin:path|resolve_directory', { directory: BaseDirectory.AppData });
}

export function pathJoin(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|join', { paths });
}
