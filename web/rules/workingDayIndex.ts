// Working-day index of one set of calendar rules. Every working-day operation reduces to two
// functions over day numbers:
//   prefix(x) = the number of working days before day x (relative to a fixed origin),
//   nth(v)    = the working day whose prefix is v (the v-th working day from that origin).
// Weekends repeat every week, so outside the holiday range both are plain arithmetic; inside
// it a dense table gives O(1) answers. Holidays on days that are off anyway, and all holidays
// when holidays are worked, do not enter the index.

import { MAX_DAY_NUMBER, dayNumberOf, weekdayOf } from './dayNumber';

export interface CalendarRules {
  /** Saturdays are working days. */
  saturdayWork: boolean;
  /** Sundays are working days. */
  sundayWork: boolean;
  /** Listed public holidays are working days. */
  holidayWork: boolean;
  /** The public holidays as "YYYY-MM-DD" texts. */
  holidays: ReadonlySet<string>;
}

/** Holiday ranges wider than this many days use binary search instead of dense tables. */
const DENSE_SPAN_LIMIT = 150_000;

// Day 3 (1970-01-04) is a Sunday: weeks are counted from there.
const WEEK_ORIGIN = 3;

const CANONICAL_DATE = /^(-?\d+)-(\d\d)-(\d\d)$/;

/** Day number of a holiday text that is exactly how a day is written, else NaN. */
function holidayDayNumber(text: string): number {
  const m = CANONICAL_DATE.exec(text);
  if (m === null) return NaN;
  const y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  if (String(y) !== m[1] || mo < 1 || mo > 12 || d < 1) return NaN;
  const first = dayNumberOf(y, mo, 1);
  const next = mo === 12 ? dayNumberOf(y + 1, 1, 1) : dayNumberOf(y, mo + 1, 1);
  const n = first + d - 1;
  // Days beyond the range of a Date can never be asked about (and would not fit the tables).
  return d > next - first || Math.abs(n) > MAX_DAY_NUMBER ? NaN : n;
}

export class WorkingDayIndex {
  /** 1 when the weekday (0 = Sunday) is a working day of the week pattern. */
  private readonly weekWorking = new Uint8Array(7);
  /** weekPrefix[r]: working weekdays among Sunday … weekday r − 1. */
  private readonly weekPrefix = new Int32Array(8);
  /** weekdayOfNth[j]: the weekday of the j-th working weekday of a week. */
  private readonly weekdayOfNth: Int32Array;
  private readonly perWeek: number;
  /** Sorted day numbers of the holidays that take a day off the week pattern. */
  private readonly holidays: Int32Array;
  /** Dense tables over [lo, hi]: holidays before each day, and the working days in order. */
  private readonly lo: number;
  private readonly hi: number;
  private readonly holidaysBefore: Int32Array | null;
  private readonly workingDays: Int32Array | null;
  private readonly prefixLo: number;
  private readonly prefixHi: number;
  /** Size of the holiday set the index was built from (a cheap staleness check). */
  readonly sourceSize: number;

  constructor(rules: CalendarRules, denseSpanLimit = DENSE_SPAN_LIMIT) {
    for (let wd = 0; wd < 7; wd++) {
      const off = (wd === 0 && !rules.sundayWork) || (wd === 6 && !rules.saturdayWork);
      this.weekWorking[wd] = off ? 0 : 1;
      this.weekPrefix[wd + 1] = this.weekPrefix[wd] + this.weekWorking[wd];
    }
    this.perWeek = this.weekPrefix[7];
    this.weekdayOfNth = new Int32Array(this.perWeek);
    for (let wd = 0, j = 0; wd < 7; wd++) if (this.weekWorking[wd]) this.weekdayOfNth[j++] = wd;

    const source = rules.holidays;
    this.sourceSize = source.size;
    const days: number[] = [];
    if (!rules.holidayWork) {
      for (const text of source) {
        const n = holidayDayNumber(text);
        if (n === n && this.weekWorking[weekdayOf(n)]) days.push(n);
      }
    }
    days.sort((a, b) => a - b);
    this.holidays = Int32Array.from(days.filter((n, i) => i === 0 || n !== days[i - 1]));

    const count = this.holidays.length;
    this.lo = count > 0 ? this.holidays[0] : 0;
    this.hi = count > 0 ? this.holidays[count - 1] : -1;
    const span = this.hi - this.lo + 1;
    if (count > 0 && span <= denseSpanLimit) {
      const before = new Int32Array(span + 1);
      const working = new Int32Array(span - count);
      const holidayDays = this.holidays;
      const weekWorking = this.weekWorking;
      let h = 0;
      let w = 0;
      let weekday = weekdayOf(this.lo);
      for (let i = 0; i < span; i++) {
        before[i] = h;
        const x = this.lo + i;
        if (h < count && holidayDays[h] === x) h++;
        else if (weekWorking[weekday] === 1) working[w++] = x;
        weekday = weekday === 6 ? 0 : weekday + 1;
      }
      before[span] = h;
      this.holidaysBefore = before;
      this.workingDays = working.subarray(0, w);
    } else {
      this.holidaysBefore = null;
      this.workingDays = null;
    }
    this.prefixLo = this.weekPrefixOf(this.lo);
    this.prefixHi = this.weekPrefixOf(this.hi + 1) - count;
  }

  /** Working days of the week pattern before day x. */
  private weekPrefixOf(x: number): number {
    const y = x - WEEK_ORIGIN;
    const q = Math.floor(y / 7);
    return q * this.perWeek + this.weekPrefix[y - 7 * q];
  }

  /** The day with week-pattern prefix u that is a working weekday. */
  private weekNth(u: number): number {
    const q = Math.floor(u / this.perWeek);
    return WEEK_ORIGIN + 7 * q + this.weekdayOfNth[u - q * this.perWeek];
  }

  /** Index holidays before day x. */
  private holidaysBeforeDay(x: number): number {
    if (x <= this.lo) return 0;
    if (x > this.hi) return this.holidays.length;
    if (this.holidaysBefore !== null) return this.holidaysBefore[x - this.lo];
    let a = 0;
    let b = this.holidays.length;
    while (a < b) {
      const mid = (a + b) >>> 1;
      if (this.holidays[mid] < x) a = mid + 1;
      else b = mid;
    }
    return a;
  }

  /** Working days before day x. */
  prefix(x: number): number {
    return this.weekPrefixOf(x) - this.holidaysBeforeDay(x);
  }

  /** The working day with prefix v. */
  nth(v: number): number {
    const count = this.holidays.length;
    if (count === 0 || v < this.prefixLo) return this.weekNth(v);
    if (v >= this.prefixHi) return this.weekNth(v + count);
    if (this.workingDays !== null) return this.workingDays[v - this.prefixLo];
    // Smallest h whose h-th holiday lies after the (v + h)-th working weekday: the condition
    // is monotone in h because holidays are distinct working weekdays.
    let a = 0;
    let b = count;
    while (a < b) {
      const h = (a + b) >>> 1;
      if (v < this.weekPrefixOf(this.holidays[h]) - h) b = h;
      else a = h + 1;
    }
    return this.weekNth(v + a);
  }

  isWorking(x: number): boolean {
    return this.prefix(x + 1) !== this.prefix(x);
  }
}

const EMPTY_HOLIDAYS: ReadonlySet<string> = new Set();
type Slots = (WorkingDayIndex | undefined)[];
// Indexes by holiday set, kept while the set lives; a set whose size changed is indexed again.
const bySet = new WeakMap<ReadonlySet<string>, Slots>();
// Callers that build a fresh but equal holiday set per call still share one index; cleared when full.
const byContent = new Map<string, Slots>();
const CONTENT_CACHE_LIMIT = 8;

function slotsOf(holidays: ReadonlySet<string>): Slots {
  let slots = bySet.get(holidays);
  if (slots !== undefined) return slots;
  // The texts themselves, not joined with a separator a malformed text could hold.
  const key = JSON.stringify([...holidays]);
  slots = byContent.get(key);
  if (slots === undefined) {
    if (byContent.size >= CONTENT_CACHE_LIMIT) byContent.clear();
    slots = [];
    byContent.set(key, slots);
  }
  bySet.set(holidays, slots);
  return slots;
}

/**
 * The index of a set of rules, built once per holiday set and flag combination. The holiday
 * set is treated as immutable; a set whose size changed is re-indexed.
 */
export function workingDayIndexOf(rules: CalendarRules): WorkingDayIndex {
  const holidays = rules.holidays ?? EMPTY_HOLIDAYS;
  const key = (rules.saturdayWork ? 1 : 0) | (rules.sundayWork ? 2 : 0) | (rules.holidayWork ? 4 : 0);
  const slots = slotsOf(holidays);
  let index = slots[key];
  if (index === undefined || index.sourceSize !== holidays.size) {
    index = new WorkingDayIndex(holidays === rules.holidays ? rules : { ...rules, holidays });
    slots[key] = index;
  }
  return index;
}
