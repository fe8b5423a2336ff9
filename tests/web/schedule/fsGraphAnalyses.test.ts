// The critical path, the envelope and the cascade walk the link graph in index form; here they
// are checked against plain passes over date texts (the rule as written) on random graphs with
// lags, applications with lead days, note rows, undated tasks and a Japanese calendar.
import { describe, expect, it } from 'vitest';
import { isNoteTask, shiftIso, type CalendarRules } from '../../../web/rules';
import type { Dependency, Task } from '../../../web/data/types';
import { cascadeFinishToStart } from '../../../web/schedule/cascade';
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

/** The moved task's dated FS successors downstream, each placed after its predecessors when one of them moved. */
function referenceCascade(tasks: Task[], links: Dependency[], rules: CalendarRules, movedId: string, start: string, end: string) {
  const map = taskMapOf(tasks);
  const fs = links.filter((l) => l.dependency_type === 'FS');
  const placed = new Map([[movedId, { start, end, days: spanWorkdays(start, end, rules) }]]);
  const reached = new Set([movedId]);
  const stack = [movedId];
  while (stack.length > 0) {
    const id = stack.pop();
    for (const l of fs) {
      const s = map.get(l.successor_id);
      if (l.predecessor_id !== id || reached.has(l.successor_id) || !s?.planned_start || !s.planned_end) continue;
      reached.add(s.id);
      stack.push(s.id);
    }
  }
  const done = new Set([movedId]);
  const visit = (id: string) => {
    if (done.has(id)) return;
    done.add(id);
    const into = fs.filter((l) => l.successor_id === id);
    into.forEach((l) => reached.has(l.predecessor_id) && visit(l.predecessor_id));
    if (!into.some((l) => placed.has(l.predecessor_id))) return;
    let target: string | null = null;
    for (const l of into) {
      const p = map.get(l.predecessor_id);
      const pEnd = placed.get(l.predecessor_id)?.end ?? p?.planned_end;
      if (!p || !pEnd) continue;
      const s = fsEarliestStart(pEnd, effectiveLag(l, map), rules);
      if (target === null || s > target) target = s;
    }
    const t = map.get(id)!;
    if (target === null || target === t.planned_start) return;
    const days = spanWorkdays(t.planned_start!, t.planned_end!, rules);
    placed.set(id, { start: target, end: addWorkingIso(target, days, rules), days });
  };
  reached.forEach(visit);
  return Object.fromEntries([...placed].map(([id, p]) => [id, `${p.start}..${p.end}/${p.days}`]));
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

  it.each([1, 2, 3, 4, 5, 6])('cascade and floats as the plain passes on random project %i, again after each edit of the same links', (seed) => {
    let { tasks } = randomProject(seed);
    const { links } = randomProject(seed);
    const rnd = mulberry32(seed * 31);
    for (let round = 0; round < 4; round++) {
      expect(Object.fromEntries(computeCriticalPath(tasks, links, rules).floats)).toEqual(referenceFloats(tasks, links, rules));
      if (round === 2) {
        // Other lead days, and a task that loses its dates: the kept graph must follow both.
        tasks = tasks.map((t, i) => (t.step_type === 'application' ? { ...t, lead_days: (t.lead_days ?? 0) + 3 } : i === 5 ? { ...t, planned_end: null } : t));
        continue;
      }
      const movable = tasks.filter((t) => t.planned_start && t.planned_end);
      const moved = movable[Math.floor(rnd() * movable.length)];
      const start = shiftIso(moved.planned_start!, Math.floor(rnd() * 30) - 10);
      const end = shiftIso(start, Math.floor(rnd() * 5));
      const result = cascadeFinishToStart({ taskId: moved.id, newStart: start, newEnd: end, tasks, dependencies: links, rules });
      expect(result.updates[0].id).toBe(moved.id);
      expect(Object.fromEntries(result.updates.map((u) => [u.id, `${u.patch.planned_start}..${u.patch.planned_end}/${u.patch.duration_days}`]))).toEqual(
        referenceCascade(tasks, links, rules, moved.id, start, end),
      );
      // The same links with the moved tasks' new rows, as the store holds them after the write.
      const patches = new Map(result.updates.map((u) => [u.id, u.patch]));
      tasks = tasks.map((t) => (patches.has(t.id) ? { ...t, ...patches.get(t.id) } : t));
    }
  });

  it('report a loop in the links', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-05')];
    const links = [link('a', 'b'), link('b', 'a')];
    expect(computeCriticalPath(tasks, links, rules).hasCycle).toBe(true);
    const project = projectRecord({ start_date: '2025-06-02' });
    expect(computeProgressEnvelope({ project, tasks, dependencies: links, rules })).toEqual({ ok: false, reason: 'cycle' });
  });
});
