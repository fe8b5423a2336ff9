import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllEnvs();
  vi.resetModules();
});

describe('support mailbox build setting', () => {
  it.each([
    ['help@example.com', 'help@example.com'],
    ['', 'support@varumbo.example'],
  ])('PLINVORO_SUPPORT_EMAIL=%j gives %s', async (value, address) => {
    vi.stubEnv('PLINVORO_SUPPORT_EMAIL', value);
    const { SUPPORT_MAIL_ADDRESS } = await import('../../../web/frame/productSettings');
    expect(SUPPORT_MAIL_ADDRESS).toBe(address);
  });
});
