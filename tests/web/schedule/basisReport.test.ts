import { describe, expect, it } from 'vitest';
import { analysePlan, buildScheduleBasisReport, workRulesOf } from '../../../web/schedule/basisReport';
import type { ScheduleBasisInput } from '../../../web/schedule/analysisTypes';
import type { Baseline, Holiday, Project, ProductivityRate, Section, WorkCategory } from '../../../web/data/types';
import { shiftIso, taskKind } from '../../../web/rules';
import { mulberry32 } from '../../support/seededRandom';
import { dated, link, task } from './fixtures';
import { projectRecord } from '../../support/projectRecord';
import { sectionRecord } from '../../support/sectionRecord';

const project: Project = projectRecord({ start_date: '2025-06-02', planned_end: '2025-06-13' });

function section(id: string, sort_order: number, category_id: number, label: string | null = null): Section {
  return sectionRecord({ id, category_id, label, sort_order });
}

function rate(id: number, value: number, unit: string, fields: Partial<ProductivityRate> = {}): ProductivityRate {
  return { id, category_id: 10, condition: null, rate: value, unit, crew_size: null, equipment: null, source: null, effective_date: null, ...fields };
}

function baseline(id: string, snapshot: string): Baseline {
  return { id, project_id: 'p', name: id, note: null, snapshot, created_at: '2025-01-01T00:00:00.000Z' };
}

const goodSnapshot = JSON.stringify({
  v: 1,
  projectStart: '2025-06-02',
  contractEnd: null,
  tasks: [{ id: 'a', sectionId: 's1', sectionName: '躯体', name: 'a', barText: null, start: '2025-06-02', end: '2025-06-03', sectionOrder: 1, sortOrder: 1 }],
});

function input(fields: Partial<ScheduleBasisInput> = {}): ScheduleBasisInput {
  const holidays: Holiday[] = [{ date: '2025-06-11', name: '休日', year: 2025 }];
  return {
    project,
    sections: [section('s2', 2, 20), section('s1', 1, 10, '躯体'), section('s3', 3, 99)],
    tasks: [
      // s2 comes after s1 in the rows although it is listed first.
      dated('z', '2025-06-02', '2025-06-06', { section_id: 's2', sort_order: 1, workers_per_day: 2 }),
      // 101 at 10 a day = 10.1 → 11 crew-days over 4 working days (Wednesday the 11th is a holiday) → 3 crews.
      dated('a', '2025-06-09', '2025-06-13', { section_id: 's1', sort_order: 2, quantity: 101, productivity_id: 1 }),
      dated('b', '2025-06-02', '2025-06-04', { section_id: 's1', sort_order: 1, productivity_id: 2, quantity: 30 }),
      // End before start: no working days, so the crews stay unknown.
      dated('c', '2025-06-05', '2025-06-04', { section_id: 's3', sort_order: 1, quantity: 10, productivity_id: 1 }),
      task('d', { section_id: 's3', sort_order: 2, productivity_id: 3, quantity: 5 }),
      dated('app', '2025-06-02', '2025-06-03', { section_id: 's3', sort_order: 3, step_type: 'application', lead_days: 7 }),
      task('n', { section_id: 's1', step_type: 'note', planned_start: '2025-06-02', planned_end: '2025-07-31' }),
    ],
    dependencies: [link('b', 'a')],
    holidays,
    rates: [rate(1, 10, 'm/日', { crew_size: 2, source: '標準', condition: '基礎' }), rate(2, 5, '㎡/日/人'), rate(3, 0, 'm/日')],
    siteDayRecords: [
      { project_id: 'p', date: '2025-06-10', kind: 'rain', note: null, updated_at: '' },
      { project_id: 'p', date: '2025-06-03', kind: 'closed', note: null, updated_at: '' },
    ],
    baselines: [baseline('broken', '{"v":2}'), baseline('good', goodSnapshot)],
    categoryMap: new Map([
      [10, { id: 10, name: '基礎工事' } as WorkCategory],
      [20, { id: 20, name: '仮設工事' } as WorkCategory],
    ]),
    todayISO: '2025-06-05',
    ...fields,
  };
}

describe('buildScheduleBasisReport', () => {
  const report = buildScheduleBasisReport(input());

  it('forms the rules and section names', () => {
    expect(report.rules).toMatchObject({ saturdayWork: false, sundayWork: false, holidayWork: false });
    expect([...report.rules.holidays]).toEqual(['2025-06-11']);
    expect(Object.fromEntries(report.sectionNameById)).toEqual({ s1: '躯体', s2: '仮設工事', s3: '工種' });
    expect(report.siteDayRecords.map((r) => r.date)).toEqual(['2025-06-03', '2025-06-10']);
  });

  it('builds the basis rows in section and task order with crew-days, crews and notes', () => {
    const rows = report.basis.rows;
    expect(rows.map((r) => r.taskId)).toEqual(['b', 'a', 'z', 'c', 'd', 'app']);
    const byId = Object.fromEntries(rows.map((r) => [r.taskId, r]));
    expect(byId.a).toMatchObject({
      sectionName: '躯体', kindLabel: '作業', workdays: 4, quantity: 101, rateText: '10m/日（1班で）', rateSource: '標準・基礎',
      crewDays: 11, crews: 3, manDays: 20.2, perDay: 5.05, manpowerSource: 'rate', source: 'rate', notes: [],
    });
    expect(byId.b).toMatchObject({ crewDays: 6, crews: 2, manDays: 6, source: 'rate', rateSource: null, notes: ['1班の人数が歩掛に無いので1人で計算'] });
    expect(byId.z).toMatchObject({ rateText: null, crewDays: null, crews: null, manDays: 10, perDay: 2, manpowerSource: 'manual', source: 'placed', notes: ['歩掛が未選択'] });
    expect(byId.c).toMatchObject({ workdays: 0, crewDays: 1, crews: null, notes: ['人数が出せない（1日の人数か、数量と歩掛の人数を入れる）'] });
    expect(byId.d).toMatchObject({ start: null, workdays: null, crewDays: null, crews: null, notes: ['歩掛の値が 0', '日付が未設定'] });
    expect(byId.app).toMatchObject({ kindLabel: '申請', leadDays: 7, notes: [] });
    expect(byId.a.critical).toBe(true);
    expect(byId.z.float).toBe(4); // 9, 10, 12, 13 June
  });

  it('adds up the basis', () => {
    expect(report.basis).toMatchObject({ withRate: 3, placedWork: 2, totalManDays: 36.2, fsEdgeCount: 1, hasCycle: false });
  });

  it('gives the plan figures, closure, manpower, critical path and envelope', () => {
    expect(report.plan).toEqual({
      startISO: '2025-06-02',
      contractEndISO: '2025-06-13',
      lastEndISO: '2025-06-13',
      contractCalendarDays: 12,
      planWorkdays: 9,
      overrunDays: 0,
    });
    expect(report.period).toEqual({ startISO: '2025-06-02', endISO: '2025-06-13', endSource: 'contract' });
    expect(report.closure?.counts).toMatchObject({ rain: 1, closed: 1 });
    expect(report.manpower.counts).toEqual({ manual: 1, rate: 2, unknown: 2 });
    expect(report.manpowerMonthly.map((m) => m.ym)).toEqual(['2025-06']);
    expect(report.cp.datedCount).toBe(5);
    expect(report.banana.ok).toBe(true);
  });

  it('gives the same report from plan analyses kept from before the rates arrived', () => {
    const planned = analysePlan(input({ rates: [] }));
    const kept = buildScheduleBasisReport(input(), planned);
    expect(kept.cp).toBe(planned.cp);
    expect({ ...kept, sectionName: null }).toEqual({ ...report, sectionName: null });
  });

  it('compares the first readable baseline and counts the broken ones', () => {
    expect(report.brokenBaselines).toBe(1);
    expect(report.baseline?.record.id).toBe('good');
    expect(report.baseline?.comparison.counts).toMatchObject({ moved: 1, added: 5 });
    expect(buildScheduleBasisReport(input({ baselineId: 'broken' })).baseline).toBeNull();
    expect(buildScheduleBasisReport(input({ baselineId: 'good' })).baseline?.record.id).toBe('good');
    expect(buildScheduleBasisReport(input({ baselines: [] })).baseline).toBeNull();
  });

  it('counts the same tasks as its rows show, on random plans', () => {
    const rnd = mulberry32(5);
    const pick = <T,>(xs: readonly T[]): T => xs[Math.floor(rnd() * xs.length)];
    for (let k = 0; k < 20; k++) {
      const tasks = Array.from({ length: 30 }, (_, i) => {
        const start = shiftIso('2025-06-02', Math.floor(rnd() * 20));
        return dated(`t${i}`, start, shiftIso(start, Math.floor(rnd() * 6)), {
          section_id: pick(['s1', 's2', 's3']),
          sort_order: Math.floor(rnd() * 5),
          step_type: pick([null, 'work', 'inspection', 'note', 'application']),
          quantity: pick([null, 0, 12]),
          productivity_id: pick([null, 1, 2, 3, 9]),
        });
      });
      const links = Array.from({ length: 25 }, () => {
        const a = Math.floor(rnd() * 29);
        return link(`t${a}`, `t${a + 1 + Math.floor(rnd() * (29 - a))}`);
      });
      const { basis } = buildScheduleBasisReport(input({ tasks, dependencies: links, baselines: [] }));
      const rows = basis.rows;
      const kinds = new Map(tasks.map((t) => [t.id, taskKind(t)]));
      expect(basis.withRate).toBe(rows.filter((r) => r.source === 'rate').length);
      expect(basis.placedWork).toBe(rows.filter((r) => r.source === 'placed' && kinds.get(r.taskId) === 'work').length);
      expect(basis.critical).toBe(rows.filter((r) => r.critical).length);
    }
  });

  it('shows an unlisted kind as itself', () => {
    const odd = (kind: string) => dated(kind, '2025-06-02', '2025-06-03', { step_type: kind as never });
    const r = buildScheduleBasisReport(input({ tasks: [odd('足場'), odd('constructor')] }));
    expect(r.basis.rows.map((row) => row.kindLabel)).toEqual(['足場', 'constructor']);
  });

  it('has no period or closure without an end', () => {
    const r = buildScheduleBasisReport(input({ project: { ...project, planned_end: null }, tasks: [task('u')] }));
    expect(r.period).toBeNull();
    expect(r.closure).toBeNull();
    expect(r.plan).toMatchObject({ contractEndISO: null, lastEndISO: null, contractCalendarDays: null, planWorkdays: null, overrunDays: null });
  });

  it('reuses one holiday set per list of holiday rows', () => {
    const holidays: Holiday[] = [{ date: '2025-06-11', name: '休日', year: 2025 }];
    expect(workRulesOf(project, holidays).holidays).toBe(workRulesOf({ ...project, saturday_work: 1 }, holidays).holidays);
  });
});
