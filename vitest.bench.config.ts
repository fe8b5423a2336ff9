import { defineConfig } from 'vitest/config';

// Benchmarks: each file measures and prints its figures; nothing here asserts on time.
export default defineConfig({
  test: {
    include: ['tests/bench/**/*.bench.test.ts'],
    environment: 'node',
    testTimeout: 600000,
    hookTimeout: 120000,
    fileParallelism: false,
    disableConsoleIntercept: true,
  },
});
