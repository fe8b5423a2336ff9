// The template and baseline formats: pure building, reading, placing and comparing.
import { describe, expect, it } from 'vitest';
import {
  baselineSpans,
  buildBaselineSnapshot,
  compareWithBaseline,
  parseBaselineSnapshot,
  remapBaselineSnapshot,
} from '../../../web/data/baselineSnapshot';
import {
  buildTemplateSnapshot,
  normalizeTemplateName,
  parseTemplateSnapshot,
  placeTemplate,
  templateSummary,
} from '../../../web/data/templateSnapshot';
import { makeLink, makeSection, makeTask, weekdaysOnly } from './accessRecords';

const section = makeSection({ id: 's1', color_header: '#123abc', color_data: 'red' });

describe('template snapshot', () => {
  const tasks = [
    makeTask({ id: 'b', sort_order: 2, planned_start: '2025-04-09', planned_end: '2025-04-10', bar_text: '  ' }),
    makeTask({ id: 'a', sort_order: 1, planned_start: '2025-04-07', planned_end: '2025-04-04', bar_text: ' 北 ' }),
    makeTask({ id: 'c', sort_order: 3, lead_days: Number.NaN }),
  ];
  const links = [makeLink('l1', 'a', 'b', 2), makeLink('l2', 'b', 'outside'), makeLink('l3', 'a', 'a')];

  it('builds offsets and durations in working days from the earliest start', () => {
    const snapshot = buildTemplateSnapshot(section, '外壁', tasks, links, weekdaysOnly);
    expect(snapshot.steps.map((s) => [s.name, s.offset, s.duration, s.barText, s.leadDays])).toEqual([
      ['a', 0, 1, '北', 0], // end before start: one day
      ['b', 2, 2, null, 0],
      ['c', null, null, null, 0],
    ]);
    expect(snapshot.deps).toEqual([{ from: 0, to: 1, type: 'FS', lag: 2 }]);
    expect([snapshot.colorHeader, snapshot.colorData, snapshot.categoryId]).toEqual(['#123abc', null, 1101]);
  });

  it('places steps from the first working day and survives a JSON round trip', () => {
    const snapshot = parseTemplateSnapshot(JSON.stringify(buildTemplateSnapshot(section, '外壁', tasks, links, weekdaysOnly)))!;
    const placed = placeTemplate(snapshot, '2025-04-12', weekdaysOnly); // a Saturday
    expect(placed.steps.map((s) => [s.start, s.end])).toEqual([
      ['2025-04-14', '2025-04-14'],
      ['2025-04-16', '2025-04-17'],
      [null, null],
    ]);
    expect(placed.endDate).toBe('2025-04-17');
    expect(templateSummary(snapshot)).toEqual({ steps: 3, deps: 1, spanWorkdays: 4, undated: 1 });
  });

  it.each([
    ['v 2', { v: 2, categoryId: 1, steps: [{ name: 'x' }] }],
    ['fractional category', { v: 1, categoryId: 12.5, steps: [{ name: 'x' }] }],
    ['only a blank step', { v: 1, categoryId: 1, steps: [{ name: '  ' }] }],
    ['steps not a list', { v: 1, categoryId: 1, steps: {} }],
  ])('refuses a template with %s', (_, doc) => {
    expect(parseTemplateSnapshot(JSON.stringify(doc))).toBeNull();
  });

  it('refuses text that is empty or no JSON object', () => {
    for (const text of ['', 'not json', '[1]', 'null']) expect(parseTemplateSnapshot(text)).toBeNull();
  });

  it('drops bad steps and links and defaults bad fields', () => {
    const parsed = parseTemplateSnapshot(
      JSON.stringify({
        v: 1,
        categoryId: 7,
        steps: [
          { name: 'a', offset: 3, duration: 0, stepType: 'bogus', leadDays: -1, weatherSensitive: 3, workersPerDay: 0 },
          { name: ' ' },
          { name: 'c', offset: 1, duration: 2, productivityId: 4, description: '   ' },
          'junk',
        ],
        deps: [
          { from: 0, to: 1, type: 'FS', lag: 0 },
          { from: 0, to: 2, type: 'XX', lag: 2.7 },
          { from: 2, to: 0, type: 'SS', lag: -2.7 },
          { from: 2, to: 2 },
          { from: '0', to: 2 },
        ],
      }),
    )!;
    expect(parsed.steps.map((s) => [s.name, s.offset, s.duration, s.stepType, s.leadDays, s.weatherSensitive, s.workersPerDay, s.description])).toEqual([
      ['a', null, null, null, 0, 0, null, null],
      ['c', 1, 2, null, 0, 0, null, null],
    ]);
    expect(parsed.deps).toEqual([
      { from: 0, to: 1, type: 'FS', lag: 2 },
      { from: 1, to: 0, type: 'SS', lag: -2 },
    ]);
    expect(parsed.sourceLabel).toBe('');
  });

  it.each([
    ['  外壁\n 2階  工事 ', '外壁 2階 工事'],
    ['あ'.repeat(60), 'あ'.repeat(60)],
    ['あ'.repeat(61), null],
    [' \t\n', null],
  ])('normalises the name %j', (input, expected) => {
    expect(normalizeTemplateName(input)).toBe(expected);
  });
});

describe('baseline snapshot', () => {
  const sections = [makeSection({ id: 's1', sort_order: 2, label: 'A' }), makeSection({ id: 's2', sort_order: 1, label: 'B' })];
  const name = (s: { label: string | null }) => s.label ?? '';
  const base = [
    makeTask({ id: 'same', section_id: 's1', sort_order: 1, planned_start: '2025-04-01', planned_end: '2025-04-03' }),
    makeTask({ id: 'moved', section_id: 's2', sort_order: 1, planned_start: '2025-04-01', planned_end: '2025-04-05' }),
    makeTask({ id: 'deleted', section_id: 's1', sort_order: 3, planned_start: '2025-04-02', planned_end: '2025-04-09' }),
    makeTask({ id: 'noted', section_id: 's1', sort_order: 2, planned_start: '2025-04-02', planned_end: '2025-04-04' }),
    makeTask({ id: 'note', section_id: 's1', step_type: 'note', planned_start: '2025-04-01', planned_end: '2025-05-01' }),
  ];
  const snapshot = buildBaselineSnapshot({ start_date: '2025-04-01', planned_end: '2025-06-30' }, sections, base, name);

  it('leaves note rows out and reads back what it wrote', () => {
    expect(snapshot.tasks.map((t) => t.id)).toEqual(['same', 'moved', 'deleted', 'noted']);
    expect(parseBaselineSnapshot(JSON.stringify(snapshot))).toEqual(snapshot);
    expect(baselineSpans(snapshot).get('moved')).toEqual({ start: '2025-04-01', end: '2025-04-05' });
  });

  it('compares: moved and delayed, removed (deleted or turned into a note), added', () => {
    const current = [
      base[0],
      { ...base[1], planned_end: '2025-04-07' },
      { ...base[3], step_type: 'note' as const },
      makeTask({ id: 'new', section_id: 's1', sort_order: 9, planned_start: '2025-04-20', planned_end: '2025-07-02' }),
    ];
    const result = compareWithBaseline(snapshot, { planned_end: '2025-07-01' }, sections, current, name);
    expect(result.rows.map((r) => [r.taskId, r.status, r.endShift])).toEqual([
      ['moved', 'moved', 2],
      ['same', 'same', 0],
      ['new', 'added', null],
      ['noted', 'removed', null],
      ['deleted', 'removed', null],
    ]);
    expect(result.counts).toEqual({ same: 1, moved: 1, added: 1, removed: 2, delayed: 1, advanced: 0 });
    expect(result).toMatchObject({ baseEnd: '2025-04-09', curEnd: '2025-07-02', baseContractEnd: '2025-06-30', curContractEnd: '2025-07-01' });
    expect(result.endShift).toBe(84);
  });

  it('reads damaged baselines defensively', () => {
    expect(parseBaselineSnapshot(JSON.stringify({ v: 2, tasks: [] }))).toBeNull();
    const parsed = parseBaselineSnapshot(
      JSON.stringify({ v: 1, projectStart: '2025/04/01', tasks: [{ id: 'x' }, { id: 'y', name: 'Y', start: '2025-4-1', sortOrder: '3' }] }),
    )!;
    expect(parsed).toEqual({
      v: 1,
      projectStart: '',
      contractEnd: null,
      tasks: [{ id: 'y', sectionId: '', sectionName: '', name: 'Y', barText: null, start: null, end: null, sectionOrder: 0, sortOrder: 0 }],
    });
  });

  it('remaps ids: unmapped tasks get fresh ids, unmapped sections stay', () => {
    let n = 0;
    const copy = remapBaselineSnapshot(snapshot, new Map([['same', 'T1']]), new Map([['s1', 'S1']]), () => `new${++n}`);
    expect(copy.tasks.map((t) => [t.id, t.sectionId])).toEqual([
      ['T1', 'S1'],
      ['new1', 's2'],
      ['new2', 'S1'],
      ['new3', 'S1'],
    ]);
    expect(snapshot.tasks[0].id).toBe('same');
  });
});
