// The web view's local storage for per-user view settings, the one module that touches it.
// Storage that cannot be read or written is ignored: a setting then falls back to its default.

export interface SettingsStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

let override: SettingsStorage | null | undefined;

/** Tests hand in their own storage; null means none at all, undefined the platform's again. */
export function setLocalSettingsStorage(storage: SettingsStorage | null | undefined): void {
  override = storage;
}

function currentStorage(): SettingsStorage | null {
  if (override !== undefined) return override;
  // Reading localStorage itself throws where storage is denied.
  return typeof globalThis.localStorage === 'undefined' ? null : globalThis.localStorage;
}

export function readLocalSetting(key: string): string | null {
  try {
    return currentStorage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeLocalSetting(key: string, value: string): void {
  try {
    currentStorage()?.setItem(key, value);
  } catch {
    // Full or denied storage only loses the remembered choice.
  }
}
