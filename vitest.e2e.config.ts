import { defineConfig } from 'vitest/config';

// End-to-end tests: the host in serve mode driven by Debian's Chromium through playwright-core.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.test.ts'],
    environment: 'node',
    testTimeout: 60000,
    hookTimeout: 60000,
    fileParallelism: false,
    // Conditions wait on the browser's frames, which come slowly on a loaded machine.
    expect: { poll: { timeout: 10000 } },
  },
});
