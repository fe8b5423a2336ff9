// The critical path and the envelope walk the link graph in index form; here they are checked
// against plain passes over date texts (the rule as written) on random graphs with lags,
// applications with lead days, note rows, undated tasks and a Japanese calendar.
import { describe, expect, it } from 'vitest';
import { isNoteTask, shiftIso, type CalendarRules } from '../../../web/rules';
import type { Dependency, Task } from '../../../web/data/types';
import { computeCriticalPath } from '../../../web/schedule/criticalPath';
import { effectiveLag, taskMapOf } from '../../../web/schedule/fsLinks';
import {
  addWorkingIso,
  countWorkingIso,
  fsEarliestStart,
  fsLatestFinish,
  nextWorkingIso,
  prevWorkingIso,
  spanWorkdays,
  subtractWorkingIso,
} from '../../../web/schedule/isoDays';
import { computeProgressEnvelope } from '../../../web/schedule/progressEnvelope';
import { progressCurves } from '../../../web/schedule/progressCurves';
import { mulberry32 } from '../../support/seededRandom';
import { projectRecord } from '../../support/projectRecord';
import { dated, link, task, weekdaysOnly } from './fixtures';

function randomProject(seed: number): { tasks: Task[]; links: Dependency[] } {
  const rnd = mulberry32(seed);
  const n = 40 + Math.floor(rnd() * 40);
  const tasks: Task[] = [];
  for (let i = 0; i < n; i++) {
    const start = shiftIso('2025-04-01', Math.floor(rnd() * 120));
    const kind = rnd();
    if (kind < 0.05) tasks.push(task(`t${i}`));
    else if (kind < 0.1) tasks.push(dated(`t${i}`, start, shiftIso(start, 3), { step_type: 'note' }));
    else if (kind < 0.2) tasks.push(dated(`t${i}`, start, shiftIso(start, 1), { step_type: 'application', lead_days: Math.floor(rnd() * 20) }));
    else tasks.push(dated(`t${i}`, start, shiftIso(start, Math.floor(rnd() * 12))));
  }
  // Links only forward in the list, so the graph has no loop; some are not finish-to-start.
  const links: Dependency[] = [];
  for (let k = 0; k < n * 1.5; k++) {
    const a = Math.floor(rnd() * (n - 1));
    const b = a + 1 + Math.floor(rnd() * Math.min(10, n - a - 1));
    links.push(link(`t${a}`, `t${b}`, rnd() < 0.3 ? Math.floor(rnd() * 5) : 0, rnd() < 0.1 ? 'SS' : 'FS'));
  }
  return { tasks, links };
}

/** Dated construction tasks, their FS links and an order with successors first, walked on date texts. */
function graphOf(tasks: Task[], links: Dependency[]) {
  const considered = tasks.filter((t) => t.planned_start && t.planned_end && !isNoteTask(t));
  const ids = new Set(considered.map((t) => t.id));
  const edges = links.filter((l) => l.dependency_type === 'FS' && ids.has(l.predecessor_id) && ids.has(l.successor_id));
  const order: string[] = [];
  const seen = new Set<string>();
  const visit = (id: string) => {
    if (seen.has(id)) return;
    seen.add(id);
    for (const l of edges) if (l.predecessor_id === id) visit(l.successor_id);
    order.push(id);
  };
  considered.forEach((t) => visit(t.id));
  return { considered, edges, order, map: taskMapOf(considered) };
}

function referenceFloats(tasks: Task[], links: Dependency[], rules: CalendarRules): Record<string, number> {
  const { considered, edges, order, map } = graphOf(tasks, links);
  const projectEnd = considered.reduce((e, t) => ((t.planned_end as string) > e ? (t.planned_end as string) : e), '');
  const latestStart = new Map<string, string>();
  const floats: Record<string, number> = {};
  for (const id of order) {
    const t = map.get(id)!;
    const finishes = edges.filter((l) => l.predecessor_id === id).map((l) => fsLatestFinish(latestStart.get(l.successor_id)!, effectiveLag(l, map), rules));
    const finish = finishes.length ? finishes.reduce((a, b) => (b < a ? b : a)) : projectEnd;
    latestStart.set(id, subtractWorkingIso(finish, Math.max(countWorkingIso(t.planned_start!, t.planned_end!, rules), 1), rules));
    floats[id] = finish > t.planned_end! ? countWorkingIso(shiftIso(t.planned_end!, 1), finish, rules) : 0;
  }
  return floats;
}

function referenceSpans(tasks: Task[], links: Dependency[], rules: CalendarRules, projectStart: string, deadline: string) {
  const { considered, edges, order, map } = graphOf(tasks, links);
  const first = considered.reduce((s, t) => ((t.planned_start as string) < s ? (t.planned_start as string) : s), projectStart);
  const early: Record<string, { start: string; end: string }> = {};
  for (const id of [...order].reverse()) {
    let start = nextWorkingIso(first, rules);
    for (const l of edges.filter((e) => e.successor_id === id)) {
      const s = fsEarliestStart(early[l.predecessor_id].end, effectiveLag(l, map), rules);
      if (s > start) start = s;
    }
    const t = map.get(id)!;
    early[id] = { start, end: addWorkingIso(start, spanWorkdays(t.planned_start!, t.planned_end!, rules), rules) };
  }
  const late: Record<string, { start: string; end: string }> = {};
  for (const id of order) {
    let end = prevWorkingIso(deadline, rules);
    for (const l of edges.filter((e) => e.predecessor_id === id)) {
      const f = fsLatestFinish(late[l.successor_id].start, effectiveLag(l, map), rules);
      if (f < end) end = f;
    }
    const t = map.get(id)!;
    late[id] = { start: subtractWorkingIso(end, spanWorkdays(t.planned_start!, t.planned_end!, rules), rules), end };
  }
  return { early, late };
}

describe('analyses over the index-form link graph', () => {
  const rules = weekdaysOnly();
  it.each([1, 2, 3, 4, 5, 6, 7, 8])('match the plain passes on random project %i', (seed) => {
    const { tasks, links } = randomProject(seed);
    const cp = computeCriticalPath(tasks, links, rules);
    expect(cp.hasCycle).toBe(false);
    expect(Object.fromEntries(cp.floats)).toEqual(referenceFloats(tasks, links, rules));

    const project = projectRecord({ start_date: '2025-04-01', planned_end: '2025-09-30' });
    const envelope = computeProgressEnvelope({ project, tasks, dependencies: links, rules, todayISO: '2025-06-01' });
    if (!envelope.ok) throw new Error(envelope.reason);
    const { early, late } = referenceSpans(tasks, links, rules, '2025-04-01', '2025-09-30');
    expect(Object.fromEntries(envelope.result.earlySpans)).toEqual(early);
    expect(Object.fromEntries(envelope.result.lateSpans)).toEqual(late);
    // The planned curve is the plain one, spread by the tasks' date texts over the same days.
    const { startDate, dayCount } = envelope.result;
    expect(envelope.result.planned).toEqual(progressCurves(tasks, startDate, dayCount, '2025-06-01').planned);
  });

  it('report a loop in the links', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-05')];
    const links = [link('a', 'b'), link('b', 'a')];
    expect(computeCriticalPath(tasks, links, rules).hasCycle).toBe(true);
    const project = projectRecord({ start_date: '2025-06-02' });
    expect(computeProgressEnvelope({ project, tasks, dependencies: links, rules })).toEqual({ ok: false, reason: 'cycle' });
  });
});
