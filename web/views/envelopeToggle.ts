// The remembered on/off state of the S-curve's envelope band, kept through the view settings of
// local storage. Storage that cannot be read gives "off"; a failed write only loses the choice.
import { readLocalSetting, writeLocalSetting } from '../chart/localSettings';

export const ENVELOPE_TOGGLE_KEY = 'plinvoro.scurve.banana';

export function readEnvelopeToggle(): boolean {
  return readLocalSetting(ENVELOPE_TOGGLE_KEY) === '1';
}

export function writeEnvelopeToggle(on: boolean): void {
  writeLocalSetting(ENVELOPE_TOGGLE_KEY, on ? '1' : '0');
}
