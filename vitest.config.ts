import { defineConfig } from 'vitest/config';

// Unit and data-layer tests. Data-layer tests start the real host in serve mode
// (see tests/web/harness); everything runs with TZ=Asia/Tokyo set by the Makefile.
export default defineConfig({
  test: {
    include: ['tests/web/**/*.test.ts', 'tests/web/**/*.test.tsx'],
    environment: 'node',
    testTimeout: 30000,
    hookTimeout: 60000,
  },
});
