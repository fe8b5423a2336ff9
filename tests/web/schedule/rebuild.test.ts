import { describe, expect, it } from 'vitest';
import { isoDayDiff, rebuildSchedule, currentWorkdays, REBUILD_CYCLE_WARNING, REBUILD_NON_FS_WARNING } from '../../../web/schedule/rebuild';
import type { Dependency, Task } from '../../../web/data/types';
import { chain, dated, link, plainWeek, task, weekdaysOnly } from './fixtures';

function rebuild(tasks: Task[], links: Dependency[], durations: Record<string, number> = {}, rules = plainWeek) {
  return rebuildSchedule({ tasks, dependencies: links, rules, durations: new Map(Object.entries(durations)) });
}

function updatesOf(result: ReturnType<typeof rebuild>) {
  return Object.fromEntries([...result.updates].map(([id, p]) => [id, `${p.planned_start}..${p.planned_end}/${p.duration_days}`]));
}

describe('rebuildSchedule', () => {
  const base = () => [
    dated('a', '2025-06-02', '2025-06-04', { duration_days: 3 }),
    dated('b', '2025-06-05', '2025-06-06', { duration_days: 2 }),
    dated('c', '2025-06-09', '2025-06-09'),
  ];

  it('changes nothing when durations and starts already fit', () => {
    const result = rebuild(base(), chain('a', 'b', 'c'), { a: 3, b: 2 });
    expect(result.updates.size).toBe(0);
    expect(result).toMatchObject({ projectEndISO: '2025-06-09', projectEndBeforeISO: '2025-06-09', warnings: [] });
  });

  it('places successors after new durations, earlier as well as later', () => {
    const longer = rebuild(base(), chain('a', 'b', 'c'), { a: 5 });
    expect(updatesOf(longer)).toEqual({
      a: '2025-06-02..2025-06-06/5',
      b: '2025-06-09..2025-06-10/2',
      c: '2025-06-11..2025-06-11/1',
    });
    expect(longer.projectEndISO).toBe('2025-06-11');
    const shorter = rebuild(base(), chain('a', 'b', 'c'), { a: 1 });
    expect(updatesOf(shorter)).toEqual({
      a: '2025-06-02..2025-06-02/1',
      b: '2025-06-03..2025-06-04/2',
      c: '2025-06-05..2025-06-05/1',
    });
  });

  it('keeps a task with actual dates and places its successor after its planned end', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-04', { actual_start: '2025-06-02' }), dated('b', '2025-06-20', '2025-06-20')];
    const result = rebuild(tasks, [link('a', 'b')], { a: 10 });
    expect([...result.pinned]).toEqual(['a']);
    expect(updatesOf(result)).toEqual({ b: '2025-06-05..2025-06-05/1' });
  });

  it('moves a free task that starts on a non-working day to the next working day', () => {
    const result = rebuild([dated('a', '2025-06-08', '2025-06-10')], []);
    // Sunday 8 June → Monday 9 June; the span had 2 working days.
    expect(updatesOf(result)).toEqual({ a: '2025-06-09..2025-06-10/2' });
  });

  it('orders free tasks by their start and counts lead days after an application', () => {
    const tasks = [
      dated('w', '2025-06-09', '2025-06-09'),
      dated('app', '2025-05-01', '2025-05-02', { step_type: 'application', lead_days: 3 }),
    ];
    // 2 May + 1 + 3 = 6 May, a holiday in Golden Week → Wednesday 7 May.
    expect(updatesOf(rebuild(tasks, [link('app', 'w')], {}, weekdaysOnly()))).toEqual({ w: '2025-05-07..2025-05-07/1' });
  });

  it('never moves note rows and leaves them out of the project end', () => {
    const tasks = [
      dated('a', '2025-06-02', '2025-06-03'),
      task('n', { step_type: 'note', planned_start: '2025-06-08', planned_end: '2025-07-31', actual_start: '2025-06-09' }),
    ];
    const result = rebuild(tasks, [], { n: 1, a: 1 });
    expect(updatesOf(result)).toEqual({ a: '2025-06-02..2025-06-02/1' });
    // A note row with actual dates is still a protected task.
    expect([...result.pinned]).toEqual(['n']);
    expect(result.projectEndBeforeISO).toBe('2025-06-03');
    expect(result.projectEndISO).toBe('2025-06-02');
  });

  it('refuses a loop and warns about other link types at moved tasks', () => {
    const loop = rebuild(base(), [link('a', 'b'), link('b', 'a')], { a: 5 });
    expect(loop.warnings).toEqual([REBUILD_CYCLE_WARNING]);
    expect(loop.updates.size).toBe(0);
    expect(loop.projectEndISO).toBe('2025-06-09');
    const nonFs = rebuild(base(), [...chain('a', 'b'), link('b', 'c', 0, 'FF')], { a: 5 });
    expect(nonFs.warnings).toEqual([REBUILD_NON_FS_WARNING]);
  });

  it('currentWorkdays and isoDayDiff', () => {
    expect(currentWorkdays(dated('a', '2025-06-06', '2025-06-09'), plainWeek)).toBe(2);
    expect(currentWorkdays(task('u', { duration_days: 4 }), plainWeek)).toBe(4);
    expect(currentWorkdays(task('u'), plainWeek)).toBe(1);
    expect(isoDayDiff('2025-06-10', '2025-06-01')).toBe(9);
    expect(isoDayDiff(null, '2025-06-01')).toBeNull();
  });
});
