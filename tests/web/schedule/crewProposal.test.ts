import { describe, expect, it } from 'vitest';
import { drivingChain, proposeCrewIncrease } from '../../../web/schedule/crewProposal';
import { rebuildSchedule } from '../../../web/schedule/rebuild';
import type { CrewBasisRow } from '../../../web/schedule/analysisTypes';
import type { Dependency, Task } from '../../../web/data/types';
import { chain, dated, link, plainWeek, task } from './fixtures';

// a: 100 at 10 a day (10 days with one crew, 5 with two, 4 with three, 3 with four);
// b: 60 at 10 a day (6, 3, 2, 2 days).
const tasks = (): Task[] => [dated('a', '2025-06-02', '2025-06-13'), dated('b', '2025-06-16', '2025-06-23')];
const row = (taskId: string, quantity: number, crewSize: number | null = 2, crew = 1): CrewBasisRow => ({
  taskId,
  quantity,
  rate: 10,
  crew,
  crewSize,
});

function propose(deadlineISO: string | null, options: Partial<Parameters<typeof proposeCrewIncrease>[0]> = {}, links: Dependency[] = chain('a', 'b')) {
  return proposeCrewIncrease({
    tasks: tasks(),
    dependencies: links,
    rules: plainWeek,
    base: [row('a', 100), row('b', 60)],
    deadlineISO,
    ...options,
  });
}

describe('proposeCrewIncrease', () => {
  it('proposes nothing when the deadline is already met', () => {
    const result = propose('2025-06-30');
    expect(result).toMatchObject({ items: [], fits: true, overrunAfter: -7, projectEndISO: '2025-06-23', totalAddedWorkers: 0 });
    expect(Object.fromEntries(result.crews)).toEqual({ a: 1, b: 1 });
  });

  it('adds one crew per round to the chain task that shrinks most', () => {
    // Round 1: a shrinks 5, b 3 → a; end 16 June. Round 2: a shrinks 1, b 3 → b; end 11 June.
    const result = propose('2025-06-11');
    expect(result.items).toEqual([
      { taskId: 'a', fromCrew: 1, toCrew: 2, fromDays: 10, toDays: 5, addedWorkers: 2 },
      { taskId: 'b', fromCrew: 1, toCrew: 2, fromDays: 6, toDays: 3, addedWorkers: 2 },
    ]);
    expect(result).toMatchObject({ projectEndISO: '2025-06-11', overrunAfter: 0, fits: true, totalAddedWorkers: 4, unknownWorkerCounts: false });
    expect(propose('2025-06-16').items.map((i) => i.taskId)).toEqual(['a']);
  });

  it('gives the crew to the later task on a tie', () => {
    const result = proposeCrewIncrease({
      tasks: [dated('a', '2025-06-02', '2025-06-05'), dated('b', '2025-06-06', '2025-06-11')],
      dependencies: chain('a', 'b'),
      rules: plainWeek,
      base: [row('a', 40), row('b', 40)],
      deadlineISO: '2025-06-09',
    });
    expect(result.items.map((i) => i.taskId)).toEqual(['b']);
    expect(result.fits).toBe(true);
  });

  it('stops without a candidate when every chain task is at the crew limit, excluded or over the worker cap', () => {
    for (const options of [{ maxCrew: 1 }, { excluded: new Set(['a', 'b']) }, { maxAdditionalWorkers: 1 }]) {
      const result = propose('2025-06-11', options);
      expect(result.items).toEqual([]);
      expect(result.fits).toBe(false);
      expect(result.overrunAfter).toBe(12);
    }
  });

  it('keeps the added workers within the cap and flags unknown crew sizes', () => {
    const result = proposeCrewIncrease({
      tasks: tasks(),
      dependencies: chain('a', 'b'),
      rules: plainWeek,
      base: [row('a', 100, 3), row('b', 60, null)],
      deadlineISO: '2025-06-11',
      maxAdditionalWorkers: 2,
    });
    // a would add 3 workers (over the cap of 2); b has no crew size and counts 0, and stops at
    // three crews because a fourth shrinks nothing.
    expect(result.items).toEqual([{ taskId: 'b', fromCrew: 1, toCrew: 3, fromDays: 6, toDays: 2, addedWorkers: null }]);
    expect(result).toMatchObject({ unknownWorkerCounts: true, totalAddedWorkers: 0, fits: false });
  });

  it('counts crews from at least one', () => {
    const result = proposeCrewIncrease({ tasks: tasks(), dependencies: chain('a', 'b'), rules: plainWeek, base: [row('a', 100, 2, 0), row('b', 60, 2, 0)], deadlineISO: '2025-06-30' });
    expect(Object.fromEntries(result.crews)).toEqual({ a: 1, b: 1 });
    expect(result.items).toEqual([]);
  });

  it('stops before the first round on a loop', () => {
    const result = propose('2025-06-11', {}, [link('a', 'b'), link('b', 'a')]);
    expect(result.items).toEqual([]);
    expect(result).toMatchObject({ projectEndISO: '2025-06-23', fits: false, overrunAfter: 12 });
  });

  it('ends at once without a deadline', () => {
    expect(propose(null)).toMatchObject({ items: [], fits: false, overrunAfter: null });
  });
});

describe('drivingChain', () => {
  it('walks back from the last end over the predecessors that fix each start', () => {
    const ts = [
      dated('a', '2025-06-02', '2025-06-04'),
      dated('x', '2025-06-02', '2025-06-02'), // has slack before c
      dated('c', '2025-06-05', '2025-06-06'),
      dated('d', '2025-06-09', '2025-06-10'),
      task('n', { step_type: 'note', planned_start: '2025-06-02', planned_end: '2025-07-31' }),
    ];
    const links = [link('a', 'c'), link('x', 'c'), link('c', 'd')];
    const result = rebuildSchedule({ tasks: ts, dependencies: links, rules: plainWeek, durations: new Map() });
    expect(drivingChain(result, ts, links, plainWeek)).toEqual(['d', 'c', 'a']);
  });
});
