// Working-day arithmetic through the cached index versus the plain day-by-day definition.
// Prints ns per call and the speed-up; asserts nothing about time.

import { test } from 'vitest';
import { addWorkingDays, countWorkingDays, type CalendarRules } from '../../web/rules';
import { WorkingDayIndex } from '../../web/rules/workingDayIndex';
import { MALFORMED_HOLIDAYS, holidayTexts } from '../web/rules/holidayFixture';
import { mulberry32 } from '../support/seededRandom';

const RULES: CalendarRules = {
  saturdayWork: false,
  sundayWork: false,
  holidayWork: false,
  holidays: new Set([...holidayTexts(2024, 2035), ...MALFORMED_HOLIDAYS]),
};

const pad = (n: number) => String(n).padStart(2, '0');
const iso = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const step = (d: Date, by: number) => new Date(d.getFullYear(), d.getMonth(), d.getDate() + by);
function off(d: Date, r: CalendarRules): boolean {
  const wd = d.getDay();
  return (wd === 0 && !r.sundayWork) || (wd === 6 && !r.saturdayWork) || (!r.holidayWork && r.holidays.has(iso(d)));
}
function plainCount(start: Date, end: Date, r: CalendarRules): number {
  let n = 0;
  for (let d = start; d <= end; d = step(d, 1)) if (!off(d, r)) n++;
  return n;
}
function plainAdd(start: Date, n: number, r: CalendarRules): Date {
  if (n <= 0) return start;
  let d = start;
  while (off(d, r)) d = step(d, 1);
  for (let left = n; left > 1; ) {
    d = step(d, 1);
    if (!off(d, r)) left--;
  }
  return d;
}

const POOL = 4096;
const rnd = mulberry32(42);
const startDays = Array.from({ length: POOL }, () => new Date(2025, 0, 1 + Math.floor(rnd() * 730)));

function nsPerCall(calls: number, body: (i: number) => number): { ns: number; sink: number } {
  let sink = 0;
  for (let i = 0; i < Math.min(calls, 20_000); i++) sink += body(i); // warm-up
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < calls; i++) sink += body(i);
  const ns = Number(process.hrtime.bigint() - t0) / calls;
  return { ns, sink };
}

function report(name: string, calls: number, plainCalls: number, fast: (i: number) => number, plain: (i: number) => number) {
  const f = nsPerCall(calls, fast);
  const p = nsPerCall(plainCalls, plain);
  console.log(
    `${name}: index ${f.ns.toFixed(1)} ns/call over ${calls.toLocaleString('en')} calls; ` +
      `day by day ${(p.ns / 1000).toFixed(1)} µs/call over ${plainCalls.toLocaleString('en')} calls; ` +
      `${(p.ns / f.ns).toFixed(0)}× faster`,
  );
  // Keep the results observable so the loops cannot be optimised away.
  (globalThis as { benchSink?: number }).benchSink = f.sink + p.sink;
}

test('working-day index versus day by day', () => {
  const t0 = process.hrtime.bigint();
  new WorkingDayIndex(RULES);
  console.log(`index build (12 years of holidays): ${(Number(process.hrtime.bigint() - t0) / 1000).toFixed(0)} µs`);

  const span = (days: number) => startDays.map((d) => step(d, days));
  const ends3 = span(3 * 365);
  report(
    'countWorkingDays, 3-year span',
    1_000_000,
    2_000,
    (i) => countWorkingDays(startDays[i % POOL], ends3[i % POOL], RULES),
    (i) => plainCount(startDays[i % POOL], ends3[i % POOL], RULES),
  );
  const ends1 = span(365);
  report(
    'countWorkingDays, 1-year span',
    1_000_000,
    5_000,
    (i) => countWorkingDays(startDays[i % POOL], ends1[i % POOL], RULES),
    (i) => plainCount(startDays[i % POOL], ends1[i % POOL], RULES),
  );
  const ns = Array.from({ length: POOL }, () => 1 + Math.floor(rnd() * 500));
  report(
    'addWorkingDays, n up to 500',
    1_000_000,
    10_000,
    (i) => addWorkingDays(startDays[i % POOL], ns[i % POOL], RULES).getTime(),
    (i) => plainAdd(startDays[i % POOL], ns[i % POOL], RULES).getTime(),
  );
});
