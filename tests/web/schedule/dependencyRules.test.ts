import { describe, expect, it } from 'vitest';
import {
  applicationLeadCheck,
  checkLink,
  dependencyClosure,
  earliestStart,
  effectiveLag,
  findParallelCandidates,
  findStartBeforePredecessor,
  findStartsBeforeApproval,
  fitApplicationBefore,
  fsViolationKey,
  linkCheckMessages,
  predecessorCandidates,
} from '../../../web/schedule/dependencyRules';
import { taskMapOf } from '../../../web/schedule/fsLinks';
import { fsEarliestStart, fsLatestFinish } from '../../../web/schedule/isoDays';
import { chain, dated, link, plainWeek, task, weekdaysOnly } from './fixtures';

describe('effectiveLag', () => {
  const app = task('app', { step_type: 'application', lead_days: 14 });
  const appNoLead = task('app0', { step_type: null, name: '足場設置届', lead_days: null as unknown as number });
  const work = task('w');
  const map = taskMapOf([app, appNoLead, work]);
  it.each([
    ['application lead days replace the lag', link('app', 'w', 3), 14],
    ['application found by its name, lead missing', link('app0', 'w', 5), 0],
    ['plain lag', link('w', 'app', 3), 3],
    ['negative lag', link('w', 'app', -2), 0],
    ['missing lag', { ...link('w', 'app'), lag_days: null as unknown as number }, 0],
    ['predecessor outside the list', link('zz', 'w', 2), 2],
  ])('%s', (_, l, expected) => {
    expect(effectiveLag(l, map)).toBe(expected);
  });
});

describe('FS earliest start and latest finish', () => {
  it.each([
    ['Friday end, lag 0 → Monday', '2025-06-06', 0, plainWeek, '2025-06-09'],
    ['Friday end, lag 3 → Tuesday', '2025-06-06', 3, plainWeek, '2025-06-10'],
    ['Thursday end, lag 1 → Monday', '2025-06-05', 1, plainWeek, '2025-06-09'],
    ['Golden Week: Friday 2 May → Wednesday 7 May', '2025-05-02', 0, weekdaysOnly(), '2025-05-07'],
    ['holidays worked: Friday 2 May → Monday 5 May', '2025-05-02', 0, weekdaysOnly({ holidayWork: true }), '2025-05-05'],
  ])('%s', (_, end, lag, rules, expected) => {
    expect(fsEarliestStart(end, lag, rules)).toBe(expected);
  });

  it.each([
    ['Monday start, lag 0 → Friday', '2025-06-09', 0, '2025-06-06'],
    ['Tuesday start, lag 3 → Friday', '2025-06-10', 3, '2025-06-06'],
    ['Wednesday start, lag 0 → Tuesday', '2025-06-11', 0, '2025-06-10'],
  ])('latest finish: %s', (_, start, lag, expected) => {
    expect(fsLatestFinish(start, lag, plainWeek)).toBe(expected);
  });

  it('earliestStart takes the latest over the FS predecessors and counts lead days after an application', () => {
    const tasks = [
      dated('a', '2025-06-02', '2025-06-06'),
      dated('app', '2025-06-02', '2025-06-03', { step_type: 'application', lead_days: 10 }),
      dated('c', '2025-06-20', '2025-06-25'),
      task('undated'),
    ];
    const links = [link('a', 'c'), link('app', 'c', 1), link('undated', 'c'), link('a', 'c', 9, 'SS')];
    // app: 3 June + 1 + 10 = 14 June (Saturday) → Monday 16 June, later than a's Monday 9 June.
    expect(earliestStart(tasks, links, 'c', plainWeek)).toBe('2025-06-16');
    expect(earliestStart(tasks, links, 'a', plainWeek)).toBeNull();
  });
});

describe('application lead times', () => {
  const app = dated('app', '2025-04-25', '2025-05-01', { step_type: 'application', lead_days: 10, name: '道路使用許可申請' });
  it.each([
    ['successor on the approval day starts before approval', '2025-05-11', true],
    ['successor the day after does not', '2025-05-12', false],
  ])('%s', (_, start, before) => {
    const tasks = [app, dated('w', start, '2025-05-20')];
    const [row] = applicationLeadCheck(tasks, [link('app', 'w')]);
    expect(row.approvalISO).toBe('2025-05-11');
    expect(row.startsBeforeApproval).toBe(before);
    expect(findStartsBeforeApproval(tasks, [link('app', 'w')]).length).toBe(before ? 1 : 0);
  });

  it('submit deadline is the working day before the earliest successor start, with slack', () => {
    const a = dated('a', '2025-05-26', '2025-05-28', { step_type: 'application', lead_days: 0 });
    // Successors by any link type; the earliest start (Monday 9 June) counts.
    const tasks = [a, dated('w1', '2025-06-09', '2025-06-13'), dated('w2', '2025-06-16', '2025-06-20'), task('w3')];
    const links = [link('a', 'w2'), link('a', 'w1', 0, 'SS'), link('a', 'w3')];
    const [withRules] = applicationLeadCheck(tasks, links, plainWeek);
    expect(withRules).toMatchObject({ successorStartISO: '2025-06-09', submitDeadlineISO: '2025-06-06', slackDays: 9 });
    // Without rules the deadline stays on the calendar day (the Sunday).
    expect(applicationLeadCheck(tasks, links)[0]).toMatchObject({ submitDeadlineISO: '2025-06-08', slackDays: 11 });
  });

  it('an application without a successor has no deadline; undated applications have no row', () => {
    const rows = applicationLeadCheck([app, task('x', { step_type: 'application' })], []);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ successorStartISO: null, submitDeadlineISO: null, slackDays: null, startsBeforeApproval: false });
  });

  it('fitApplicationBefore moves the application to end by its deadline and notes a colliding predecessor', () => {
    const pre = dated('pre', '2025-06-02', '2025-06-04', { name: '調査' });
    const a = dated('a', '2025-06-09', '2025-06-11', { step_type: 'application', lead_days: 5 });
    const w = dated('w', '2025-06-16', '2025-06-20');
    const tasks = [pre, a, w];
    const links = [link('pre', 'a'), link('a', 'w')];
    // Deadline: 16 June − 6 = 10 June (Tuesday); 3 working days → 6 June to 10 June, before pre allows (5 June is fine).
    expect(fitApplicationBefore(a, tasks, links, plainWeek)).toEqual({
      planned_start: '2025-06-06',
      planned_end: '2025-06-10',
      collisionNote: null,
    });
    const late = { ...pre, planned_end: '2025-06-06' };
    expect(fitApplicationBefore(a, [late, a, w], links, plainWeek)?.collisionNote).toBe(
      '先行「調査」の終了より前になります。先行側の日程もご確認ください',
    );
  });

  it.each([
    ['has an actual start', { actual_start: '2025-06-09' }],
    ['is not an application', { step_type: 'work' as const }],
    ['is undated', { planned_start: null }],
  ])('fitApplicationBefore gives nothing when the task %s', (_, fields) => {
    const a = dated('a', '2025-06-09', '2025-06-11', { step_type: 'application', lead_days: 5, ...fields });
    expect(fitApplicationBefore(a, [a, dated('w', '2025-06-16', '2025-06-20')], [link('a', 'w')], plainWeek)).toBeNull();
  });
});

describe('link graph', () => {
  const tasks = ['a', 'b', 'c', 'd', 'e'].map((id) => dated(id, '2025-06-02', '2025-06-03'));
  const notes = [...tasks, task('n', { step_type: 'note' })];
  const links = [...chain('a', 'b', 'c'), link('d', 'c', 0, 'SS')];

  it('dependencyClosure follows every link type both ways', () => {
    const { up, down } = dependencyClosure('b', links);
    expect([...up]).toEqual(['a']);
    expect([...down]).toEqual(['c']);
    expect([...dependencyClosure('c', links).up].sort()).toEqual(['a', 'b', 'd']);
  });

  it('parallel candidates are the dated tasks neither up nor down', () => {
    expect([...findParallelCandidates('b', notes, links)].sort()).toEqual(['d', 'e']);
  });

  it.each([
    ['self, even when missing', 'zz', 'zz', 'self'],
    ['missing task', 'a', 'zz', 'missing'],
    ['into a note row', 'a', 'n', 'note'],
    ['existing link of another type', 'd', 'c', 'duplicate'],
    ['last of a chain to its first', 'c', 'a', 'cycle'],
    ['allowed', 'a', 'e', null],
  ])('checkLink: %s', (_, from, to, code) => {
    expect(checkLink(notes, links, from, to)).toBe(code);
  });

  it('every code has its message', () => {
    expect(linkCheckMessages).toEqual({
      self: '同じ作業どうしは繋げません',
      duplicate: 'すでに繋がっています',
      cycle: '繋ぐと矢印が輪になります（後の作業から前の作業へ戻る）',
      note: '調整・注記（工事外）の行は繋げません',
      missing: '作業が見つかりません',
    });
  });

  it('predecessor candidates leave out the task, notes, direct predecessors and downstream tasks', () => {
    expect(predecessorCandidates(notes, links, 'b').map((t) => t.id)).toEqual(['d', 'e']);
    expect(predecessorCandidates(notes, links, 'n')).toEqual([]);
  });
});

describe('findStartBeforePredecessor', () => {
  it('reports a successor that starts two days before its earliest start', () => {
    const tasks = [dated('a', '2025-06-02', '2025-06-04'), dated('b', '2025-06-03', '2025-06-06'), dated('c', '2025-06-05', '2025-06-06')];
    const links = [link('a', 'b'), link('a', 'c'), link('b', 'c', 0, 'SS')];
    const found = findStartBeforePredecessor(tasks, links, plainWeek);
    expect(found).toEqual([
      {
        successorId: 'b',
        successorName: 'b',
        predecessorId: 'a',
        predecessorName: 'a',
        earliestStartISO: '2025-06-05',
        actualStartISO: '2025-06-03',
        overlapDays: 2,
      },
    ]);
    expect(fsViolationKey(found[0])).toBe('a->b');
  });
});
