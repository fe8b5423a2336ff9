// Remembered whole-list analyses: after each of a few hundred random edits that keep unchanged
// records identical, as the store does, every remembered answer equals running the analysis anew,
// also for memos that skip some lists and so compare other pairs than the last one compared.
import { describe, expect, it } from 'vitest';
import { chartRangeOf } from '../../../web/chart/chartRange';
import { chartViewMemos, noteSectionsOf } from '../../../web/chart/chartViewMemos';
import { noteDaysOf } from '../../../web/chart/dayHighlight';
import type { Dependency, Task } from '../../../web/data/types';
import { countStatus, withReadableDates } from '../../../web/rules';
import { workRulesOf } from '../../../web/schedule/basisReport';
import { findStartsBeforeApproval } from '../../../web/schedule/dependencyRules';
import { lastInputMemo, sameFields, taskListMemo } from '../../../web/schedule/taskListMemo';
import { earnedValue } from '../../../web/screens/projectCommands';
import { derivedMemos } from '../../../web/screens/projectOutputs';
import { readableTasksMemo } from '../../../web/screens/readableDates';
import { linkRecord } from '../../support/linkRecord';
import { projectRecord } from '../../support/projectRecord';
import { mulberry32 } from '../../support/seededRandom';
import { taskRecord } from '../../support/taskRecord';

describe('remembered task-list analyses', () => {
  it('give the last answer again while the input holds the same objects and values, field by field', () => {
    let runs = 0;
    const memo = lastInputMemo((input: { tasks: readonly Task[]; day: string }) => (runs++, { ...input }));
    const base = { tasks: [taskRecord({ id: 'a' })], day: '2025-04-01' };
    const first = memo(base);
    expect(memo({ ...base })).toBe(first);
    expect(runs).toBe(1);
    for (const change of [{ tasks: [...base.tasks] }, { day: '2025-04-02' }]) {
      memo(base);
      const before = runs;
      memo({ ...base, ...change });
      expect(runs).toBe(before + 1);
    }
  });

  it('run again only for a change in a field they read, or in another input', () => {
    let runs = 0;
    const memo = taskListMemo(sameFields<Task>(['planned_start']), (tasks, k: number) => (runs++, tasks.length * k));
    const tasks = [taskRecord({ id: 'a', planned_start: '2025-04-01' }), taskRecord({ id: 'b' })];
    memo(tasks, 1);
    memo([{ ...tasks[0], name: '改' }, tasks[1]], 1);
    expect(runs).toBe(1);
    memo([{ ...tasks[0], planned_start: '2025-04-02' }, tasks[1]], 1);
    expect(runs).toBe(2);
    memo([tasks[1], tasks[0]], 1);
    expect(runs).toBe(3);
    memo([tasks[1], tasks[0]], 2);
    expect(runs).toBe(4);
  });

  it('equal the analyses run anew after each of 300 random edits', () => {
    const random = mulberry32(20261218);
    const int = (n: number) => Math.floor(random() * n);
    const pick = <T,>(list: readonly T[]): T => list[int(list.length)];
    const day = () => pick(['2025-04-01', '2025-04-09', '2025-05-20', '2025-13-01', null]);
    const names = ['作業', '建築確認申請', '足場', '道路使用許可申請', '検査'];
    const project = projectRecord({ start_date: '2025-04-01' });
    const rules = workRulesOf({ saturday_work: 0, sunday_work: 0, holiday_work: 0 }, []);
    let tasks: Task[] = Array.from({ length: 12 }, (_, k) =>
      taskRecord({ id: `t${k}`, section_id: `s${k % 3}`, name: pick(names), planned_start: '2025-04-01', planned_end: '2025-04-09', cost: k }),
    );
    let links: Dependency[] = Array.from({ length: 8 }, (_, n) => linkRecord(`t${n}`, `t${n + 2}`, { id: `l${n}` }));
    const edit = (patch: Partial<Task>) => {
      const id = pick(tasks).id;
      tasks = tasks.map((t) => (t.id === id ? { ...t, ...patch } : t));
    };
    const edits: Array<() => void> = [
      () => edit({ name: pick(names) }),
      () => edit({ planned_start: day(), planned_end: day() }),
      () => edit({ actual_start: day() }),
      () => edit({ step_type: pick([null, 'note', 'application']) }),
      () => edit({ status: pick(['pending', 'active', 'completed']), progress: random() }),
      () => edit({ cost: pick([null, 0, 500]), duration_days: int(4) }),
      () => edit({ lead_days: int(10) }),
      () => edit({ section_id: `s${int(4)}` }),
      () => edit({ bar_text: 'x' }),
      () => {
        tasks = [...tasks].reverse();
      },
      () => {
        links = [...links, linkRecord(pick(tasks).id, pick(tasks).id, { id: `l${links.length + 100}` })];
      },
    ];
    const page = derivedMemos();
    const chart = chartViewMemos();
    const readable = readableTasksMemo();
    for (let i = 0; i < 300; i++) {
      pick(edits)();
      expect(page.earned(tasks)).toEqual(earnedValue(tasks));
      expect(page.beforePermit(tasks, links, rules)).toEqual(findStartsBeforeApproval(tasks, links, rules));
      expect(readable(tasks)).toEqual(withReadableDates(tasks));
      expect(page.noteDays(tasks)).toEqual(noteDaysOf(tasks));
      expect(page.counts(tasks)).toEqual(countStatus(tasks));
      // The chart's memos skip some lists, so they compare other pairs than the page's.
      if (i % 3 === 0) continue;
      expect(chart.range(tasks, project)).toEqual(chartRangeOf(project, tasks));
      expect(chart.noteSections(tasks)).toEqual(noteSectionsOf(tasks));
      expect(chart.noteDays(tasks)).toEqual(noteDaysOf(tasks));
    }
  });
});
