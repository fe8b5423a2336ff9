// The schedule analyses on generated projects with the public holidays of 2024–2035.
// Prints the median time of each analysis next to its target; asserts nothing about time.

import { test } from 'vitest';
import { addWorkingDays, parseIsoDate, toIsoDate, type CalendarRules } from '../../web/rules';
import { seedHolidays } from '../../web/data/seed';
import { buildBaselineSnapshot } from '../../web/data/baselineSnapshot';
import type { Baseline, Dependency, Project, ProductivityRate, Section, SiteDayRecord, Task, WorkCategory } from '../../web/data/types';
import { cascadeFinishToStart } from '../../web/schedule/cascade';
import { computeCriticalPath } from '../../web/schedule/criticalPath';
import { buildScheduleBasisReport, workRulesOf } from '../../web/schedule/basisReport';
import { proposeCrewIncrease } from '../../web/schedule/crewProposal';
import { chartRange, progressCurves } from '../../web/schedule/progressCurves';
import { computeProgressEnvelope } from '../../web/schedule/progressEnvelope';
import type { CrewBasisRow } from '../../web/schedule/analysisTypes';
import { largeProjectRecords, LARGE_START } from '../support/largeProject';
import { linkRecord } from '../support/linkRecord';
import { projectRecord } from '../support/projectRecord';
import { mulberry32 } from '../support/seededRandom';
import { sectionRecord } from '../support/sectionRecord';

const START = '2025-01-06';
const TODAY = '2026-03-02';

const project: Project = projectRecord({ name: 'bench', public_works: 1, start_date: START, planned_end: '2027-12-24' });
const rules: CalendarRules = workRulesOf(project, seedHolidays);

const addWork = (iso: string, n: number) => toIsoDate(addWorkingDays(parseIsoDate(iso), n, rules));
const shift = (iso: string, n: number) => {
  const d = parseIsoDate(iso);
  return toIsoDate(new Date(d.getFullYear(), d.getMonth(), d.getDate() + n));
};

// A literal in column order, as rows read from the database are.
function makeTask(i: number, start: string, length: number, fields: Partial<Task> = {}): Task {
  return {
    id: `t${i}`, project_id: 'p', section_id: `s${i % 20}`, parent_task_id: null, task_number: null, name: `作業${i}`,
    description: null, step_type: 'work', step_type_prev: null, bar_text: null, off_days: null, required_application: null,
    lead_days: 0, planned_start: start, planned_end: addWork(start, length), actual_start: null, actual_end: null,
    duration_days: length, progress: 0, status: 'pending', assignee: null, quantity: null, quantity_unit: null,
    completed_quantity: null, cost: null, productivity_id: null, weather_sensitive: 0, notes: null, sort_order: i,
    created_at: '', updated_at: '', workers_per_day: null, ...fields,
  };
}

let linkSeq = 0;
const link = (from: string, to: string, lag = 0): Dependency => linkRecord(from, to, { id: `l${++linkSeq}`, lag_days: lag });

/** A chain of tasks of 3 working days, each starting right after the one before. */
function chainProject(count: number): { tasks: Task[]; links: Dependency[] } {
  const tasks: Task[] = [];
  const links: Dependency[] = [];
  let start = START;
  for (let i = 0; i < count; i++) {
    const t = makeTask(i, start, 3);
    tasks.push(t);
    if (i > 0) links.push(link(`t${i - 1}`, t.id));
    start = addWork(shift(t.planned_end as string, 1), 1);
  }
  return { tasks, links };
}

/** Tasks spread over three years with links from earlier to later tasks (no loops). */
function webProject(taskCount: number, linkCount: number, seed: number): { tasks: Task[]; links: Dependency[] } {
  const rnd = mulberry32(seed);
  const tasks: Task[] = [];
  for (let i = 0; i < taskCount; i++) {
    const start = addWork(START, 1 + Math.floor((i / taskCount) * 700 + rnd() * 20));
    const progress = i < taskCount / 3 ? Math.min(1, rnd() * 1.4) : 0;
    tasks.push(
      makeTask(i, start, 1 + Math.floor(rnd() * 15), {
        step_type: i % 25 === 0 ? 'application' : i % 40 === 1 ? 'inspection' : 'work',
        lead_days: i % 25 === 0 ? 14 : 0,
        progress,
        status: progress >= 1 ? 'completed' : progress > 0 ? 'active' : 'pending',
        actual_start: progress > 0 ? start : null,
        quantity: i % 3 === 0 ? 50 + Math.floor(rnd() * 500) : null,
        productivity_id: i % 3 === 0 ? 1 + (i % 10) : null,
        workers_per_day: i % 3 === 1 ? 2 + (i % 5) : null,
        cost: i % 2 === 0 ? 100_000 + i : null,
        off_days: i % 17 === 0 ? JSON.stringify([shift(start, 1)]) : null,
      }),
    );
  }
  const links: Dependency[] = [];
  const seen = new Set<string>();
  while (links.length < linkCount) {
    const a = Math.floor(rnd() * (taskCount - 1));
    const b = Math.min(taskCount - 1, a + 1 + Math.floor(rnd() * 60));
    const key = `${a}-${b}`;
    if (seen.has(key)) continue;
    seen.add(key);
    links.push(link(`t${a}`, `t${b}`, rnd() < 0.2 ? 2 : 0));
  }
  return { tasks, links };
}

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

interface Timing {
  median: number;
  best: number;
  /** The untimed warm-up: the first call on these inputs, with nothing kept from them yet. */
  first: number;
}

function measure(runs: number, body: () => unknown): Timing {
  const t = performance.now();
  body(); // warm-up
  const first = performance.now() - t;
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    body();
    times.push(performance.now() - t0);
  }
  return { median: median(times), best: Math.min(...times), first };
}

function report(label: string, t: Timing, targetMs: number): void {
  console.log(
    `${label}: median ${t.median.toFixed(2)} ms, best ${t.best.toFixed(2)} ms ` +
      `(target < ${targetMs} ms, median ${(t.median / targetMs).toFixed(2)} of target)`,
  );
}

test('schedule analyses', () => {
  // Cascade: a chain of 5,001 tasks (5,000 links), the first moved a week later.
  const chainData = chainProject(5001);
  const first = chainData.tasks[0];
  let moved = 0;
  const cascadeMs = measure(25, () => {
    const r = cascadeFinishToStart({
      taskId: first.id,
      newStart: shift(first.planned_start as string, 7),
      newEnd: shift(first.planned_end as string, 7),
      tasks: chainData.tasks,
      dependencies: chainData.links,
      rules,
    });
    moved = r.updates.length;
  });
  report(`cascade over a chain of 5,000 links (${moved} tasks moved)`, cascadeMs, 20);

  // Critical path: 2,000 tasks and 3,000 links over three years.
  const web = webProject(2000, 3000, 7);
  let critical = 0;
  const cpMs = measure(25, () => {
    critical = computeCriticalPath(web.tasks, web.links, rules).critical.size;
  });
  report(`critical path on 2,000 tasks and 3,000 links (${critical} critical)`, cpMs, 20);

  // Basis report: the same project with 200 site-day records and 5 baselines.
  const sections: Section[] = Array.from({ length: 20 }, (_, i) =>
    sectionRecord({ id: `s${i}`, category_id: 100 + i, sort_order: i + 1 }),
  );
  const categoryMap = new Map(sections.map((s) => [s.category_id, { id: s.category_id, name: `工種${s.category_id}` } as WorkCategory]));
  const rates: ProductivityRate[] = Array.from({ length: 10 }, (_, i) => ({
    id: i + 1, category_id: 100 + i, condition: '標準', rate: 5 + i * 3, unit: i % 2 ? '㎡/日/人' : 'm/日',
    crew_size: i % 3 ? 3 : null, equipment: null, source: '社内', effective_date: null,
  }));
  const kinds = ['rain', 'closed', 'substitute', 'worked', 'excluded'] as const;
  const siteDayRecords: SiteDayRecord[] = Array.from({ length: 200 }, (_, i) => ({
    project_id: 'p', date: shift(START, i * 5), kind: kinds[i % 5], note: null, updated_at: '',
  }));
  const baselines: Baseline[] = Array.from({ length: 5 }, (_, b) => {
    const moved = web.tasks.map((t, i) => (i % (b + 2) === 0 ? { ...t, planned_end: shift(t.planned_end as string, b + 1) } : t));
    const snapshot = buildBaselineSnapshot(project, sections, moved, (s) => categoryMap.get(s.category_id)?.name ?? '工種');
    return { id: `b${b}`, project_id: 'p', name: `基準${b}`, note: null, snapshot: JSON.stringify(snapshot), created_at: `2025-0${b + 1}-01` };
  });
  let rows = 0;
  const basisMs = measure(9, () => {
    rows = buildScheduleBasisReport({
      project, sections, tasks: web.tasks, dependencies: web.links, holidays: seedHolidays, rates,
      siteDayRecords, baselines, categoryMap, todayISO: TODAY,
    }).basis.rows.length;
  });
  report(`basis report on 2,000 tasks, 200 site-day records, 5 baselines (${rows} rows)`, basisMs, 150);

  // Crew proposal: a chain of 500 tasks that cannot meet its deadline, all 200 rounds.
  const crewChain = chainProject(500);
  const crewTasks = crewChain.tasks.map((t) => makeTask(Number(t.id.slice(1)), t.planned_start as string, 6));
  const base: CrewBasisRow[] = crewTasks.map((t) => ({ taskId: t.id, quantity: 60, rate: 10, crew: 1, crewSize: 4 }));
  let added = 0;
  const crewMs = measure(3, () => {
    const proposal = proposeCrewIncrease({
      tasks: crewTasks, dependencies: crewChain.links, rules, base, deadlineISO: '2026-01-06', maxCrew: 1000,
    });
    added = [...proposal.crews.values()].reduce((sum, c) => sum + c - 1, 0);
  });
  report(`crew proposal on 500 tasks (${added} crews added in as many rounds)`, crewMs, 1000);

  // Curves and envelope on 2,000 tasks.
  let days = 0;
  const curvesMs = measure(25, () => {
    const range = chartRange(project, web.tasks);
    progressCurves(web.tasks, range.startDate, range.dayCount, TODAY);
    const env = computeProgressEnvelope({ project, tasks: web.tasks, dependencies: web.links, rules, todayISO: TODAY });
    days = env.ok ? env.result.dayCount : 0;
  });
  report(`curves and envelope on 2,000 tasks (${days} days)`, curvesMs, 50);
});

test('growth of the critical path and a one-chain cascade, 1,000 → 10,000 tasks', () => {
  // Chains of 1,000 and 10,000 tasks over every day: both analyses walk every task and link.
  const everyDay: CalendarRules = { saturdayWork: true, sundayWork: true, holidayWork: true, holidays: rules.holidays };
  const chainOf = (count: number) => {
    const tasks = Array.from({ length: count }, (_, i) => {
      const day = shift(START, i);
      return makeTask(i, day, 1, { planned_end: day });
    });
    return { tasks, links: tasks.slice(1).map((t, i) => link(`t${i}`, t.id)) };
  };
  const timed = (count: number) => {
    const { tasks, links } = chainOf(count);
    const first = tasks[0];
    const cp = measure(15, () => computeCriticalPath(tasks, links, everyDay));
    const cascade = measure(15, () =>
      cascadeFinishToStart({
        taskId: first.id, newStart: shift(START, 3), newEnd: shift(START, 3), tasks, dependencies: links, rules: everyDay,
      }),
    );
    return { cp: cp.median, cascade: cascade.median };
  };
  const small = timed(1000);
  const large = timed(10000);
  const exponent = (a: number, b: number) => Math.log(b / a) / Math.log(10);
  console.log(
    `critical path on a 10,000-task chain: ${large.cp.toFixed(2)} ms (target < 16 ms); growth 1k → 10k exponent ` +
      `${exponent(small.cp, large.cp).toFixed(2)} (target ≤ 1.1)`,
  );
  console.log(
    `one-chain cascade over 10,000 tasks: ${large.cascade.toFixed(2)} ms; growth 1k → 10k exponent ` +
      `${exponent(small.cascade, large.cascade).toFixed(2)} (target ≤ 1.1)`,
  );
  // The large project (200 sections × 50 tasks, 10,000 links).
  const big = largeProjectRecords();
  const bigRules: CalendarRules = everyDay;
  const bigCp = measure(15, () => computeCriticalPath(big.tasks, big.links, bigRules));
  report(`critical path on 200 sections × 50 tasks and 10,000 links (first call ${bigCp.first.toFixed(2)} ms)`, bigCp, 16);
  const bigProject = projectRecord({ start_date: LARGE_START, saturday_work: 1, sunday_work: 1, holiday_work: 1 });
  const bigReport = measure(7, () =>
    buildScheduleBasisReport({
      project: bigProject, sections: big.sections, tasks: big.tasks, dependencies: big.links, holidays: seedHolidays, rates: [],
      siteDayRecords: [], baselines: [], categoryMap: new Map(), todayISO: TODAY,
    }),
  );
  report('basis report on 200 sections × 50 tasks and 10,000 links', bigReport, 100);
});
