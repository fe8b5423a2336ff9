import type { SettingsStorage } from '../../web/chart/localSettings';

/** Local storage in memory for the view-settings tests; `items` shows what was written. */
export function memoryStorage(initial: Record<string, string> = {}): SettingsStorage & { items: Map<string, string> } {
  const items = new Map(Object.entries(initial));
  return { items, getItem: (key) => items.get(key) ?? null, setItem: (key, value) => void items.set(key, value) };
}

/** Storage that refuses every read and write, as a web view with storage denied or full does. */
export const failingStorage: SettingsStorage = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('full');
  },
};
