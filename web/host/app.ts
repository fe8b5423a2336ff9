// The application version from the host, with the built-in fallback when the host cannot answer.
import { invoke } from './invoke';

export const FALLBACK_APP_VERSION = '2.101.2';

export function requestAppVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}

/** Never rejects: the host's version text, or FALLBACK_APP_VERSION when the call fails. */
export async function getAppVersion(): Promise<string> {
  try {
    const version = await requestAppVersion();
    return typeof version === 'string' && version !== '' ? version : FALLBACK_APP_VERSION;
  } catch {
    return FALLBACK_APP_VERSION;
  }
}
