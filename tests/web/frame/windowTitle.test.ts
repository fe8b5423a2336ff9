import { describe, expect, it } from 'vitest';
import { versionedTitle } from '../../../web/frame/windowTitle';

describe('versionedTitle', () => {
  it.each([
    ['Plinvoro - 建設工程表', 'Plinvoro v2.101.2 - 建設工程表'],
    // a reload (after a restore) finds the version there already
    ['Plinvoro v2.101.2 - 建設工程表', 'Plinvoro v2.101.2 - 建設工程表'],
    ['Plinvoro v2.100.0 - 建設工程表', 'Plinvoro v2.101.2 - 建設工程表'],
    ['Plinvoro', 'Plinvoro v2.101.2'],
    ['工程表 - Plinvoro', '工程表 - Plinvoro'],
  ])('%s', (title, expected) => {
    expect(versionedTitle(title, '2.101.2')).toBe(expected);
    expect(versionedTitle(versionedTitle(title, '2.101.2'), '2.101.2')).toBe(expected);
  });
});
