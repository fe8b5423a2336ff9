import { describe, expect, it } from 'vitest';
import { computeCriticalPath } from '../../../web/schedule/criticalPath';
import { chain, dated, link, plainWeek, task } from './fixtures';

describe('computeCriticalPath', () => {
  it('gives zero float along a gapless chain and the working days to the end elsewhere', () => {
    const tasks = [
      dated('a', '2025-06-02', '2025-06-04'),
      dated('b', '2025-06-05', '2025-06-06'),
      dated('c', '2025-06-09', '2025-06-13'),
      dated('d', '2025-06-02', '2025-06-10'), // ends 3 working days before the end (11–13 June)
      task('n', { step_type: 'note', planned_start: '2025-06-02', planned_end: '2025-06-30' }),
      task('u'),
    ];
    const result = computeCriticalPath(tasks, chain('a', 'b', 'c'), plainWeek);
    expect(Object.fromEntries(result.floats)).toEqual({ a: 0, b: 0, c: 0, d: 3 });
    expect([...result.critical].sort()).toEqual(['a', 'b', 'c']);
    expect(result).toMatchObject({ projectEndISO: '2025-06-13', hasCycle: false, fsEdgeCount: 2, datedCount: 4 });
  });

  it('never gives a negative float to a task that ends after its latest finish', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-10'), dated('b', '2025-06-05', '2025-06-13')];
    const result = computeCriticalPath(tasks, [link('a', 'b')], plainWeek);
    expect(result.floats.get('a')).toBe(0);
    expect(result.critical.has('a')).toBe(true);
  });

  it('lets an application finish lead days plus one before its successor, back on a working day', () => {
    // Successor starts Monday 23 June; lead 5 → 23 − 6 = 17 June (Tuesday) is the latest finish.
    const tasks = [
      dated('app', '2025-06-02', '2025-06-03', { step_type: 'application', lead_days: 5 }),
      dated('w', '2025-06-23', '2025-06-27'),
    ];
    const result = computeCriticalPath(tasks, [link('app', 'w', 1)], plainWeek);
    // Float: working days 4–17 June.
    expect(result.floats.get('app')).toBe(10);
    // Lead 6 → 23 − 7 = 16 June (Monday); lead 7 → 15 June (Sunday) moves back to Friday 13 June.
    const lead7 = computeCriticalPath([{ ...tasks[0], lead_days: 7 }, tasks[1]], [link('app', 'w')], plainWeek);
    expect(lead7.floats.get('app')).toBe(8);
  });

  it('reports a loop with the counts filled and nothing else', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-05'), dated('c', '2025-06-04', '2025-06-05')];
    const result = computeCriticalPath(tasks, [link('a', 'b'), link('b', 'a'), link('a', 'c', 0, 'SS')], plainWeek);
    expect(result).toMatchObject({ hasCycle: true, projectEndISO: null, datedCount: 3, fsEdgeCount: 2 });
    expect(result.floats.size).toBe(0);
    expect(result.critical.size).toBe(0);
  });
});
