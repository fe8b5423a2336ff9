// The application version from the host, with the built-in one when the host cannot answer.
import { identity } from '../../config/app.json';
import { invoke } from './invoke';

/** The version this page was built with: config/app.json, the one source the host reads too. */
export const APP_VERSION: string = identity.version;

export function requestAppVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}

/** Never rejects: the host's version text, or APP_VERSION when the call fails. */
export async function getAppVersion(): Promise<string> {
  try {
    const version = await requestAppVersion();
    return typeof version === 'string' && version !== '' ? version : APP_VERSION;
  } catch {
    return APP_VERSION;
  }
}
