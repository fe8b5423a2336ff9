import { describe, expect, it } from 'vitest';
import { ENVELOPE_TOGGLE_KEY, readEnvelopeToggle, writeEnvelopeToggle, type ToggleStore } from '../../../web/views/envelopeToggle';

function memoryStore(initial: Record<string, string> = {}): ToggleStore & { data: Record<string, string> } {
  const data = { ...initial };
  return { data, getItem: (k) => data[k] ?? null, setItem: (k, v) => void (data[k] = v) };
}

const broken: ToggleStore = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('full');
  },
};

describe('envelope toggle storage', () => {
  it.each([
    ['1', true],
    ['0', false],
    ['true', false],
    [undefined, false],
  ])('stored %s reads as %s', (value, on) => {
    expect(readEnvelopeToggle(memoryStore(value === undefined ? {} : { [ENVELOPE_TOGGLE_KEY]: value }))).toBe(on);
  });

  it('writes "1" and "0" under its key', () => {
    const store = memoryStore();
    writeEnvelopeToggle(true, store);
    expect(store.data).toEqual({ 'plinvoro.scurve.banana': '1' });
    writeEnvelopeToggle(false, store);
    expect(store.data['plinvoro.scurve.banana']).toBe('0');
  });

  it('treats unusable storage as off and ignores failed writes', () => {
    expect(readEnvelopeToggle(broken)).toBe(false);
    expect(readEnvelopeToggle(null)).toBe(false);
    expect(() => writeEnvelopeToggle(true, broken)).not.toThrow();
  });
});
