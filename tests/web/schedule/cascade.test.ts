import { describe, expect, it } from 'vitest';
import { cascadeFinishToStart, CASCADE_LOOP_WARNING, CASCADE_NON_FS_WARNING } from '../../../web/schedule/cascade';
import type { Dependency, Task } from '../../../web/data/types';
import { chain, dated, link, plainWeek, task } from './fixtures';

function run(tasks: Task[], links: Dependency[], id: string, start: string, end: string) {
  return cascadeFinishToStart({ taskId: id, newStart: start, newEnd: end, tasks, dependencies: links, rules: plainWeek });
}

function datesOf(result: ReturnType<typeof run>) {
  return Object.fromEntries(result.updates.map((u) => [u.id, `${u.patch.planned_start}..${u.patch.planned_end}/${u.patch.duration_days}`]));
}

describe('cascadeFinishToStart', () => {
  it('moves the task and pulls a successor with slack earlier onto its earliest start', () => {
    // a Mon–Wed; b had slack (starts the Monday after); moving a a week earlier pulls b to Thursday.
    const tasks = [dated('a', '2025-06-09', '2025-06-11'), dated('b', '2025-06-16', '2025-06-17'), dated('c', '2025-06-18', '2025-06-18')];
    const result = run(tasks, chain('a', 'b', 'c'), 'a', '2025-06-02', '2025-06-04');
    expect(datesOf(result)).toEqual({
      a: '2025-06-02..2025-06-04/3',
      b: '2025-06-05..2025-06-06/2',
      c: '2025-06-09..2025-06-09/1',
    });
    expect(result.updates[0].id).toBe('a');
    expect(result.warnings).toEqual([]);
  });

  it('pushes successors later across a weekend with the lag, keeping working-day lengths', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-06')];
    const result = run(tasks, [link('a', 'b', 2)], 'a', '2025-06-04', '2025-06-05');
    // 5 June + 1 + 2 = 8 June (Sunday) → Monday 9 June; 3 working days.
    expect(datesOf(result).b).toBe('2025-06-09..2025-06-11/3');
  });

  it('leaves a successor already on its earliest start alone and does not go on through it', () => {
    const tasks = [
      dated('a', '2025-06-02', '2025-06-04'),
      dated('b', '2025-06-05', '2025-06-05'),
      dated('c', '2025-06-20', '2025-06-20'),
    ];
    // Moving a by the same span keeps b's earliest start; c (slack behind b) stays untouched.
    const result = run(tasks, chain('a', 'b', 'c'), 'a', '2025-06-02', '2025-06-04');
    expect(result.updates.map((u) => u.id)).toEqual(['a']);
  });

  it('places a successor of two predecessors after the later end, the moved one at its new end', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('x', '2025-06-02', '2025-06-06'), dated('b', '2025-06-09', '2025-06-10')];
    const links = [link('a', 'b'), link('x', 'b')];
    expect(datesOf(run(tasks, links, 'a', '2025-06-02', '2025-06-04')).b).toBeUndefined();
    expect(datesOf(run(tasks, links, 'a', '2025-06-09', '2025-06-10')).b).toBe('2025-06-11..2025-06-12/2');
  });

  it('stops at a successor without planned dates', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), task('u'), dated('c', '2025-06-04', '2025-06-04')];
    const result = run(tasks, chain('a', 'u', 'c'), 'a', '2025-06-09', '2025-06-10');
    expect(result.updates.map((u) => u.id)).toEqual(['a']);
  });

  it('reports a real loop with the placements made so far', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-05')];
    const result = run(tasks, [link('a', 'b'), link('b', 'a')], 'a', '2025-06-09', '2025-06-10');
    expect(result.warnings).toEqual([CASCADE_LOOP_WARNING]);
    expect(result.updates.map((u) => u.id)).toEqual(['a', 'b']);
  });

  it('does not report a loop for a long acyclic web where paths of different lengths meet', () => {
    // n0 → n1 → … with a detour n_i → m_i → n_{i+1}: the stepwise walk re-places each n many
    // times over and runs out of its budget, although nothing loops.
    const tasks: Task[] = [];
    const links: Dependency[] = [];
    const count = 60;
    for (let i = 0; i <= count; i++) tasks.push(dated(`n${i}`, '2025-06-02', '2025-06-02'));
    for (let i = 0; i < count; i++) {
      tasks.push(dated(`m${i}`, '2025-06-02', '2025-06-02'));
      links.push(link(`n${i}`, `n${i + 1}`), link(`n${i}`, `m${i}`), link(`m${i}`, `n${i + 1}`));
    }
    const result = run(tasks, links, 'n0', '2025-06-02', '2025-06-02');
    expect(result.warnings).toEqual([]);
    // Every n_i sits two working days after n_{i-1} (through m), so n60 lands 120 working days on.
    const last = result.updates.find((u) => u.id === `n${count}`);
    expect(last?.patch.planned_start).toBe('2025-11-17');
    expect(new Set(result.updates.map((u) => u.id)).size).toBe(result.updates.length);
  });

  it('warns about other link types only at placed tasks', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-03'), dated('b', '2025-06-04', '2025-06-05'), dated('c', '2025-06-02', '2025-06-03'), dated('d', '2025-06-02', '2025-06-03')];
    expect(run(tasks, [link('a', 'b'), link('a', 'c', 0, 'SS')], 'a', '2025-06-09', '2025-06-10').warnings).toEqual([
      CASCADE_NON_FS_WARNING,
    ]);
    expect(run(tasks, [link('a', 'b'), link('c', 'd', 0, 'SS')], 'a', '2025-06-09', '2025-06-10').warnings).toEqual([]);
  });
});
