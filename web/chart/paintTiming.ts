// The chart's own work as performance measures, for benchmarks and profiling. Off unless a
// benchmark turns it on, so a long session does not fill the measure buffer.

let enabled = false;

export function setChartTiming(on: boolean): void {
  enabled = on;
}

/** Runs the work and, while timing is on, records it as a measure of that name. */
export function timed<T>(name: string, work: () => T): T {
  if (!enabled) return work();
  const start = performance.now();
  try {
    return work();
  } finally {
    performance.measure(name, { start, end: performance.now() });
  }
}
