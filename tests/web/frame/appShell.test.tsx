// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Project } from '../../../web/data/types';
import { APP_VERSION } from '../../../web/host/app';

const invoke = vi.fn();
vi.mock('../../../web/host/invoke', () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { AppRouter } = await import('../../../web/routes');
const { projectStore } = await import('../../../web/schedule/projectStore');

const header = () => document.querySelector('header')!.textContent;
const footer = () => document.querySelector('footer')!.textContent;

async function go(route: string) {
  await act(async () => {
    window.location.hash = `#${route}`;
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

beforeEach(() => {
  invoke.mockRejectedValue('no host');
  window.location.hash = '#/';
});
afterEach(() => {
  cleanup();
  projectStore.setState({ project: null });
});

describe('application shell', () => {
  it('shows unknown routes as not found between header and footer, with the fallback version', async () => {
    render(<AppRouter />);
    await go('/xyz');
    expect(screen.getByRole('main').textContent).toBe('ページが見つかりません。');
    expect(header()).toContain(`v${APP_VERSION}`);
    expect(footer()).toBe(`データベース準備完了Plinvoro v${APP_VERSION} · Varumbo`);
  });

  it("names the open project in the header on project routes only, and in the footer while it is open", async () => {
    invoke.mockImplementation(async (command: string, args: { value?: string }) => {
      if (command === 'plugin:app|version') return '2.102.0';
      if (command === 'plugin:window|title') return 'Plinvoro - 建設工程表';
      if (command === 'plugin:window|set_title') return args.value === 'Plinvoro v2.102.0 - 建設工程表' ? null : Promise.reject('bad title');
      return null;
    });
    projectStore.setState({ project: { id: 'p1', name: '〇〇邸新築工事' } as Project });
    await go('/project/p1');
    render(<AppRouter />);
    await screen.findByText('v2.102.0');
    expect(header()).toContain('／〇〇邸新築工事');
    expect(footer()).toBe('プロジェクト: 〇〇邸新築工事Plinvoro v2.102.0 · Varumbo');
    expect(invoke).toHaveBeenCalledWith('plugin:window|set_title', { label: 'main', value: 'Plinvoro v2.102.0 - 建設工程表' });

    // Another project gets a fresh page, not the old one with a new id (the page loads on its first visit).
    await waitFor(() => expect(screen.getByRole('main').firstElementChild).not.toBeNull(), { timeout: 30000 });
    const pageOfP1 = screen.getByRole('main').firstElementChild;
    await go('/project/p2');
    expect(screen.getByRole('main').firstElementChild).not.toBe(pageOfP1);

    // Leaving the project page closes its project; the footer names one while the store holds it.
    await go('/reference');
    expect(footer()).toContain('データベース準備完了');
    act(() => projectStore.setState({ project: { id: 'p1', name: '〇〇邸新築工事' } as Project }));
    expect(header()).not.toContain('〇〇邸新築工事');
    expect(footer()).toContain('プロジェクト: 〇〇邸新築工事');
  }, 60000);
});
