// The large project the performance targets speak of: 200 sections of 50 tasks, 10,000 links,
// one task (the last of the first section) with 2,050 tasks downstream. Every day is a working
// day (the project works Saturdays, Sundays and holidays), tasks last one day.
//   - each section is a chain of its 50 tasks, one a day;
//   - sections 1–41 follow the section before (last task → first task), so the hub's 2,050
//     downstream tasks are sections 1–41 whole;
//   - sections 42–199 start at staggered days; 159 more links skip a task inside them.
import type { Dependency, Section, Task } from '../../web/data/types';
import { shiftIso } from '../../web/rules';
import { linkRecord } from './linkRecord';
import { sectionRecord } from './sectionRecord';
import { taskRecord } from './taskRecord';

export const LARGE_START = '2025-04-07';
const SECTIONS = 200;
const PER_SECTION = 50;
const CHAINED_SECTIONS = 42;

export interface LargeTask {
  section: number;
  name: string;
  sortOrder: number;
  start: string;
}

export interface LargeProjectShape {
  sectionLabels: string[];
  tasks: LargeTask[];
  /** Links as task indices [predecessor, successor]. */
  links: Array<[number, number]>;
  /** Index of the task with 2,050 tasks downstream. */
  hub: number;
}

export function largeProjectShape(): LargeProjectShape {
  const tasks: LargeTask[] = [];
  const links: Array<[number, number]> = [];
  for (let s = 0; s < SECTIONS; s++) {
    const first = s < CHAINED_SECTIONS ? s * PER_SECTION : ((s - CHAINED_SECTIONS) % 40) * 20;
    for (let i = 0; i < PER_SECTION; i++) {
      const k = s * PER_SECTION + i;
      tasks.push({ section: s, name: `作業${k}`, sortOrder: k + 1, start: shiftIso(LARGE_START, first + i) });
      if (i > 0) links.push([k - 1, k]);
    }
    if (s > 0 && s < CHAINED_SECTIONS) links.push([s * PER_SECTION - 1, s * PER_SECTION]);
  }
  // Skips inside the free sections, first task to third, then second to fourth, up to 10,000.
  for (let n = 0; links.length < 10000; n++) {
    const s = CHAINED_SECTIONS + (n % (SECTIONS - CHAINED_SECTIONS));
    const k = s * PER_SECTION + Math.floor(n / (SECTIONS - CHAINED_SECTIONS));
    links.push([k, k + 2]);
  }
  return { sectionLabels: Array.from({ length: SECTIONS }, (_, s) => `工区${s + 1}`), tasks, links, hub: PER_SECTION - 1 };
}

/** The large project as records of project "p", ids `s<n>`, `t<n>`, for analyses run in Node. */
export function largeProjectRecords(): { sections: Section[]; tasks: Task[]; links: Dependency[]; hubId: string } {
  const shape = largeProjectShape();
  const sections = shape.sectionLabels.map((label, s) => sectionRecord({ id: `s${s}`, label, sort_order: s + 1 }));
  const tasks = shape.tasks.map((t, k) =>
    taskRecord({
      id: `t${k}`, section_id: `s${t.section}`, name: t.name, sort_order: t.sortOrder,
      planned_start: t.start, planned_end: t.start, duration_days: 1, cost: 1000 + (k % 50),
    }),
  );
  const links = shape.links.map(([a, b], n) => linkRecord(`t${a}`, `t${b}`, { id: `l${n}` }));
  return { sections, tasks, links, hubId: `t${shape.hub}` };
}
