import { afterEach, describe, expect, it } from 'vitest';
import { setLocalSettingsStorage, type SettingsStorage } from '../../../web/chart/localSettings';
import { ENVELOPE_TOGGLE_KEY, readEnvelopeToggle, writeEnvelopeToggle } from '../../../web/views/envelopeToggle';

function memoryStore(initial: Record<string, string> = {}): SettingsStorage & { data: Record<string, string> } {
  const data = { ...initial };
  return { data, getItem: (k) => data[k] ?? null, setItem: (k, v) => void (data[k] = v) };
}

const broken: SettingsStorage = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('full');
  },
};

afterEach(() => setLocalSettingsStorage(undefined));

describe('envelope toggle storage', () => {
  it.each([
    ['1', true],
    ['0', false],
    ['true', false],
    [undefined, false],
  ])('stored %s reads as %s', (value, on) => {
    setLocalSettingsStorage(memoryStore(value === undefined ? {} : { [ENVELOPE_TOGGLE_KEY]: value }));
    expect(readEnvelopeToggle()).toBe(on);
  });

  it('writes "1" and "0" under its key', () => {
    const store = memoryStore();
    setLocalSettingsStorage(store);
    writeEnvelopeToggle(true);
    expect(store.data).toEqual({ 'plinvoro.scurve.banana': '1' });
    writeEnvelopeToggle(false);
    expect(store.data['plinvoro.scurve.banana']).toBe('0');
  });

  it('treats unusable storage as off and ignores failed writes', () => {
    setLocalSettingsStorage(broken);
    expect(readEnvelopeToggle()).toBe(false);
    expect(() => writeEnvelopeToggle(true)).not.toThrow();
    setLocalSettingsStorage(null);
    expect(readEnvelopeToggle()).toBe(false);
  });
});
