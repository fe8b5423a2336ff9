import { describe, expect, it } from 'vitest';
import { versionedTitle } from '../../../web/frame/windowTitle';
import { APP_VERSION } from '../../../web/host/app';

describe('versionedTitle', () => {
  it.each([
    ['Plinvoro - 建設工程表', `Plinvoro v${APP_VERSION} - 建設工程表`],
    // a reload (after a restore) finds the version there already
    [`Plinvoro v${APP_VERSION} - 建設工程表`, `Plinvoro v${APP_VERSION} - 建設工程表`],
    ['Plinvoro v2.100.0 - 建設工程表', `Plinvoro v${APP_VERSION} - 建設工程表`],
    ['Plinvoro', `Plinvoro v${APP_VERSION}`],
    ['工程表 - Plinvoro', '工程表 - Plinvoro'],
  ])('%s', (title, expected) => {
    expect(versionedTitle(title, APP_VERSION)).toBe(expected);
    expect(versionedTitle(versionedTitle(title, APP_VERSION), APP_VERSION)).toBe(expected);
  });
});
