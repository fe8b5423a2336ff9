// Paths, version, window title and the permission set, against a host without test dialogs.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from '../harness/host';
import { APP_VERSION, getAppVersion, requestAppVersion } from '../../../web/host/app';
import { dialogOpen } from '../../../web/host/dialog';
import { configureIpc, invoke } from '../../../web/host/invoke';
import { pathJoin, resolveAppDataDirectory } from '../../../web/host/path';
import { printPage, setWindowTitle, windowTitle } from '../../../web/host/window';

let host: RunningHost;

beforeAll(async () => {
  host = await startHost();
});
afterAll(() => host?.stop());

describe('path, app and window bindings', () => {
  it('resolve the data folder and join paths', async () => {
    expect(await resolveAppDataDirectory()).toBe(host.dataDir);
    expect(await pathJoin(host.dataDir, 'backups', 'auto-20261217.db')).toBe(`${host.dataDir}/backups/auto-20261217.db`);
  });

  it('answer the version, or the fallback when the host cannot be reached', async () => {
    expect(await requestAppVersion()).toBe(APP_VERSION);
    expect(await getAppVersion()).toBe(APP_VERSION);
    configureIpc('http://127.0.0.1:9', host.token);
    try {
      await expect(requestAppVersion()).rejects.toThrow(/^IPC transport failed/);
      expect(await getAppVersion()).toBe(APP_VERSION);
    } finally {
      configureIpc(host.baseUrl, host.token);
    }
  });

  it('read and set the title of the window "main"', async () => {
    expect(await windowTitle()).toBe('Plinvoro - 建設工程表');
    await setWindowTitle(`Plinvoro v${APP_VERSION} - 建設工程表`);
    expect(await windowTitle()).toBe(`Plinvoro v${APP_VERSION} - 建設工程表`);
  });

  it('print only in the window, and only on the two papers', async () => {
    await expect(printPage('A4')).rejects.toHaveProperty('message', 'printing needs the application window');
    await expect(invoke('plugin:window|print', { label: 'main', paper: 'A5' })).rejects.toHaveProperty('message',
      'invalid arguments for plugin:window|print: `paper` must be "A3" or "A4"',
    );
  });

  it('refuse commands outside the permission set and dialogs without a display', async () => {
    await expect(invoke('plugin:window|show', { label: 'main' })).rejects.toHaveProperty('message', 'Command plugin:window|show not allowed by ACL');
    await expect(invoke('plugin:dialog|confirm', { message: 'x' })).rejects.toHaveProperty('message',
      'Command plugin:dialog|confirm not allowed by ACL',
    );
    await expect(invoke('test_dialog_answers', { answers: [] })).rejects.toHaveProperty('message', 'Command test_dialog_answers not found');
    await expect(dialogOpen()).rejects.toThrow(/^dialogs are unavailable: .*--test-dialogs/);
  });
});
