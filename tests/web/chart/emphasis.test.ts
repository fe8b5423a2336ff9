import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  emphasisFill,
  emphasisStroke,
  newEmphasis,
  normalizeEmphasis,
  parseEmphases,
  serializeEmphases,
  type Emphasis,
} from '../../../web/chart/emphasis';
import { emphasisLabel, rangeEmphases, rowEmphases, sectionEmphases } from '../../../web/chart/emphasisScope';

afterEach(() => vi.useRealTimers());

const common = { color: '#F59E0B', opacity: 0.18, enabled: true, label: null };

describe('normalizeEmphasis', () => {
  it.each<[string, unknown, unknown]>([
    ['not an object', 'range', null],
    ['a list', [{ kind: 'note' }], null],
    ['unknown kind', { kind: 'column' }, null],
    [
      'range with swapped dates',
      { id: 'a', kind: 'range', start: '2025-05-10', end: '2025-05-01' },
      { id: 'a', kind: 'range', ...common, start: '2025-05-01', end: '2025-05-10' },
    ],
    ['range with a short date', { id: 'a', kind: 'range', start: '2025-05-10', end: '2025-5-1' }, null],
    ['range without an end', { id: 'a', kind: 'range', start: '2025-05-10' }, null],
    [
      'repairs colour, opacity and label, keeps only its own fields',
      { id: 'b', kind: 'section', sectionId: 's1', color: 'red', opacity: 2, enabled: 0, label: '  足場  ', rowName: 'x', start: '2025-01-01' },
      { id: 'b', kind: 'section', color: '#3B82F6', opacity: 0.8, enabled: true, label: '足場', sectionId: 's1' },
    ],
    [
      'an opacity given as text takes the default',
      { id: 'c', kind: 'row', sectionId: 's1', rowName: '配筋', opacity: '0.3', color: ' #abcdef ', enabled: false, label: ' ' },
      { id: 'c', kind: 'row', color: '#abcdef', opacity: 0.2, enabled: false, label: null, sectionId: 's1', rowName: '配筋' },
    ],
    ['opacity below the minimum', { id: 'd', kind: 'note', opacity: 0.01 }, { id: 'd', kind: 'note', color: '#0EA5E9', opacity: 0.05, enabled: true, label: null }],
    ['opacity NaN', { id: 'd', kind: 'note', opacity: NaN }, { id: 'd', kind: 'note', color: '#0EA5E9', opacity: 0.22, enabled: true, label: null }],
    ['section without a section id', { id: 'e', kind: 'section', sectionId: '' }, null],
    ['row without a name', { id: 'e', kind: 'row', sectionId: 's1' }, null],
  ])('%s', (_, input, expected) => {
    expect(normalizeEmphasis(input)).toEqual(expected);
  });

  it('gives a missing id a fresh one', () => {
    expect(normalizeEmphasis({ kind: 'note', id: '' })?.id).toMatch(/^e[0-9a-z]{8}$/);
  });
});

describe('stored emphases', () => {
  it('parse drops what cannot be repaired; anything but a list is empty', () => {
    const text = JSON.stringify([{ id: 'a', kind: 'note' }, { kind: 'range' }, 7, { id: 'b', kind: 'section', sectionId: 's' }]);
    expect(parseEmphases(text).map((e) => e.id)).toEqual(['a', 'b']);
    for (const bad of [null, '', '{', '{"kind":"note"}']) expect(parseEmphases(bad)).toEqual([]);
  });

  it('serialises compactly in field order, only the fields of each kind', () => {
    const text = serializeEmphases([
      { id: 'r', kind: 'range', start: '2025-04-02', end: '2025-04-01', sectionId: 'x', color: '#112233', opacity: 0.5, label: '搬入' },
      { kind: 'bogus' },
    ]);
    expect(text).toBe(
      '[{"id":"r","kind":"range","color":"#112233","opacity":0.5,"enabled":true,"label":"搬入","start":"2025-04-01","end":"2025-04-02"}]',
    );
    expect(parseEmphases(text)).toEqual(JSON.parse(text));
  });

  it('newEmphasis stamps an id from the clock and lays extra fields over the defaults', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-04-01T00:00:00Z'));
    const e = newEmphasis('range', { start: '2025-04-01', end: '2025-04-03' });
    expect(e).toMatchObject({ kind: 'range', color: '#F59E0B', opacity: 0.18, enabled: true, start: '2025-04-01' });
    expect(e?.id).toMatch(new RegExp('^e' + Date.now().toString(36) + '[0-9a-z]{4}$'));
    expect(newEmphasis('range')).toBeNull();
    expect(newEmphasis('row', { sectionId: 's', rowName: '配筋', opacity: 0.3 })).toMatchObject({ opacity: 0.3, color: '#10B981' });
  });

  it('fill and stroke', () => {
    expect(emphasisFill({ color: '#10B981', opacity: 0.2 })).toBe('rgba(16, 185, 129, 0.2)');
    expect(emphasisStroke({ color: '#10B981', opacity: 0.8 })).toBe('rgba(16, 185, 129, 0.95)');
    expect(emphasisStroke({ color: '#10B981', opacity: 0.5 })).toBe('rgba(16, 185, 129, 0.85)');
  });
});

describe('where emphases apply', () => {
  const base = { color: '#000000', opacity: 0.2, enabled: true, label: null };
  const list: Emphasis[] = [
    { ...base, id: 'r2', kind: 'range', start: '2025-05-01', end: '2025-05-03' },
    { ...base, id: 'r1', kind: 'range', start: '2025-04-01', end: '2025-04-03' },
    { ...base, id: 'r0', kind: 'range', start: '2025-01-01', end: '2025-01-03', enabled: false },
    { ...base, id: 's', kind: 'section', sectionId: 'S' },
    { ...base, id: 'w', kind: 'row', sectionId: 'S', rowName: '配筋' },
    { ...base, id: 'w2', kind: 'row', sectionId: 'T', rowName: '配筋' },
    { ...base, id: 'n', kind: 'note' },
    { ...base, id: 'off', kind: 'section', sectionId: 'S', enabled: false },
  ];
  const ids = (items: { id: string }[]) => items.map((e) => e.id);

  it('rangeEmphases: enabled ranges by start', () => {
    expect(ids(rangeEmphases(list))).toEqual(['r1', 'r2']);
    expect(rangeEmphases(undefined)).toEqual([]);
  });

  it('rowEmphases', () => {
    const work = [{ step_type: 'work' as const }];
    const notes = [{ step_type: 'note' as const }, { step_type: 'note' as const }];
    expect(ids(rowEmphases(list, 'S', '配筋', work))).toEqual(['s', 'w']);
    expect(ids(rowEmphases(list, 'S', '調整', notes))).toEqual(['s', 'n']);
    expect(ids(rowEmphases(list, 'T', '調整', [...notes, ...work]))).toEqual([]);
    expect(ids(rowEmphases(list, 'T', '調整', []))).toEqual([]);
    expect(rowEmphases(null, 'S', '配筋', work)).toEqual([]);
  });

  it('sectionEmphases gives each its extent in the section', () => {
    const task = (name: string, step_type: 'work' | 'note', planned_start: string | null, planned_end: string | null) => ({
      name,
      step_type,
      planned_start,
      planned_end,
    });
    const tasks = [
      task('配筋', 'work', '2025-04-10', '2025-04-12'),
      task('配筋', 'work', '2025-04-03', null),
      task('配筋', 'work', null, '2025-04-20'),
      task('調整', 'note', '2025-04-15', '2025-04-16'),
    ];
    const result = sectionEmphases(list, { id: 'S' }, tasks);
    expect(result.map((r) => [r.emphasis.id, r.startISO, r.endISO])).toEqual([
      ['s', null, null],
      ['w', '2025-04-03', '2025-04-20'],
      ['n', '2025-04-15', '2025-04-16'],
    ]);
    // A section of note rows only gets the whole band; notes without dates give nothing.
    const onlyNotes = sectionEmphases(list, { id: 'X' }, [task('調整', 'note', null, null)]);
    expect(onlyNotes.map((r) => [r.emphasis.id, r.startISO, r.endISO])).toEqual([['n', null, null]]);
    expect(sectionEmphases(list, { id: 'X' }, [task('調整', 'note', null, null), task('a', 'work', null, null)])).toEqual([]);
    // A row name without tasks is skipped.
    expect(sectionEmphases(list, { id: 'T' }, [task('型枠', 'work', '2025-04-01', '2025-04-02')])).toEqual([]);
  });

  it('emphasisLabel', () => {
    const names = { sectionName: (id: string) => (id === 'S' ? '鉄筋工事' : null) };
    const byId = new Map(list.map((e) => [e.id, e]));
    expect(emphasisLabel(byId.get('r1')!, names)).toBe('期間 2025-04-01 〜 2025-04-03');
    expect(emphasisLabel({ ...byId.get('r1')!, start: '' } as Emphasis, names)).toBe('期間 ? 〜 2025-04-03');
    expect(emphasisLabel(byId.get('s')!, names)).toBe('工種「鉄筋工事」');
    expect(emphasisLabel({ ...base, id: 'z', kind: 'section', sectionId: 'gone' }, names)).toBe('工種「（削除済み）」');
    expect(emphasisLabel(byId.get('w')!, names)).toBe('作業行「配筋」（鉄筋工事）');
    expect(emphasisLabel(byId.get('w2')!, names)).toBe('作業行「配筋」（工種不明）');
    expect(emphasisLabel(byId.get('n')!, names)).toBe('工事外の調整（🔕 の行）');
  });
});
