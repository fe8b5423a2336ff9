// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const initDatabase = vi.fn();
vi.mock('../../../web/data/database', () => ({ initDatabase: () => initDatabase() }));
const autoBackup = vi.fn();
vi.mock('../../../web/data/backup', () => ({ autoBackup: () => autoBackup() }));

async function renderStartup() {
  // A fresh module per test: the start runs once per page load.
  const { AppStartup } = await import('../../../web/frame/AppStartup');
  render(
    <StrictMode>
      <AppStartup>
        <p>shell</p>
      </AppStartup>
    </StrictMode>,
  );
}

beforeEach(() => {
  vi.resetModules();
  initDatabase.mockReset();
  autoBackup.mockReset().mockReturnValue(new Promise(() => undefined));
});
afterEach(cleanup);

describe('AppStartup', () => {
  it('shows the loading screen, opens the database and starts the backup once under strict mode, then the shell', async () => {
    let open!: () => void;
    initDatabase.mockReturnValue(new Promise<void>((resolve) => (open = resolve)));
    await renderStartup();
    expect(screen.getByText('データベースを初期化しています...')).toBeTruthy();
    expect(autoBackup).not.toHaveBeenCalled();
    open();
    // The backup never settles here: the shell does not wait for it.
    expect(await screen.findByText('shell')).toBeTruthy();
    expect(initDatabase).toHaveBeenCalledTimes(1);
    expect(autoBackup).toHaveBeenCalledTimes(1);
  });

  it('shows a start failure with its whole message, and no shell', async () => {
    const message = 'error returned from database: (code: 14) unable to open database file ' + 'x'.repeat(300);
    initDatabase.mockRejectedValue(new Error(message));
    await renderStartup();
    expect(await screen.findByText('データベースの初期化に失敗しました')).toBeTruthy();
    expect(screen.getByText(message).tagName).toBe('PRE');
    expect(screen.queryByText('shell')).toBeNull();
    expect(autoBackup).not.toHaveBeenCalled();
  });

  it.each([
    ['ready', () => Promise.resolve(), 'shell'],
    ['failed', () => Promise.reject(new Error('disk full')), 'disk full'],
  ])('after a start that %s before the first render, shows its outcome in that render', async (_, start, shown) => {
    initDatabase.mockImplementation(start);
    const { startSettledOrAfter } = await import('../../../web/frame/startup');
    await startSettledOrAfter(60000);
    await renderStartup();
    // Synchronously, in the first render: the loading screen never paints.
    expect(screen.getByText(shown)).toBeTruthy();
    expect(screen.queryByText('データベースを初期化しています...')).toBeNull();
  });

  it('stops waiting for a slow start after the grace period, which then shows the loading screen', async () => {
    initDatabase.mockReturnValue(new Promise(() => undefined));
    const { startSettledOrAfter } = await import('../../../web/frame/startup');
    await startSettledOrAfter(1);
    await renderStartup();
    expect(screen.getByText('データベースを初期化しています...')).toBeTruthy();
  });

  it('shows a thrown text as it is', async () => {
    initDatabase.mockRejectedValue('invalid connection url: x');
    await renderStartup();
    expect(await screen.findByText('invalid connection url: x')).toBeTruthy();
  });
});
