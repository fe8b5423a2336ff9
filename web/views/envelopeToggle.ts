// The remembered on/off state of the S-curve's envelope band, kept in the web view's local
// storage. Storage that cannot be read gives "off"; a failed write only loses the choice.

export const ENVELOPE_TOGGLE_KEY = 'plinvoro.scurve.banana';

export interface ToggleStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function platformStore(): ToggleStore | null {
  // Touching localStorage itself throws where storage is denied.
  return typeof globalThis.localStorage === 'undefined' ? null : globalThis.localStorage;
}

export function readEnvelopeToggle(store?: ToggleStore | null): boolean {
  try {
    return (store === undefined ? platformStore() : store)?.getItem(ENVELOPE_TOGGLE_KEY) === '1';
  } catch {
    return false;
  }
}

export function writeEnvelopeToggle(on: boolean, store?: ToggleStore | null): void {
  try {
    (store === undefined ? platformStore() : store)?.setItem(ENVELOPE_TOGGLE_KEY, on ? '1' : '0');
  } catch {
    // Ignored: the band simply starts off next time.
  }
}
