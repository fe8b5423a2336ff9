import { afterEach, describe, expect, it } from 'vitest';
import { setLocalSettingsStorage } from '../../../web/chart/localSettings';
import { ENVELOPE_TOGGLE_KEY, readEnvelopeToggle, writeEnvelopeToggle } from '../../../web/views/envelopeToggle';
import { failingStorage, memoryStorage } from '../../support/memoryStorage';

afterEach(() => setLocalSettingsStorage(undefined));

describe('envelope toggle storage', () => {
  it.each([
    ['1', true],
    ['0', false],
    ['true', false],
    [undefined, false],
  ])('stored %s reads as %s', (value, on) => {
    setLocalSettingsStorage(memoryStorage(value === undefined ? {} : { [ENVELOPE_TOGGLE_KEY]: value }));
    expect(readEnvelopeToggle()).toBe(on);
  });

  it('writes "1" and "0" under its key', () => {
    const store = memoryStorage();
    setLocalSettingsStorage(store);
    writeEnvelopeToggle(true);
    expect(Object.fromEntries(store.items)).toEqual({ 'plinvoro.scurve.banana': '1' });
    writeEnvelopeToggle(false);
    expect(store.items.get('plinvoro.scurve.banana')).toBe('0');
  });

  it('treats unusable storage as off and ignores failed writes', () => {
    setLocalSettingsStorage(failingStorage);
    expect(readEnvelopeToggle()).toBe(false);
    expect(() => writeEnvelopeToggle(true)).not.toThrow();
    setLocalSettingsStorage(null);
    expect(readEnvelopeToggle()).toBe(false);
  });
});
