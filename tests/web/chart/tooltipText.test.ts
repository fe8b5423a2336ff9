import { describe, expect, it } from 'vitest';
import { tooltipLines, tooltipPosition } from '../../../web/chart/tooltipText';
import { marqueeBadgePlace, marqueeBadgeText } from '../../../web/chart/paintGestures';
import { dated, task } from './paintFixtures';

describe('tooltip lines', () => {
  it('a plain task: bar text, plan, progress and status', () => {
    const t = dated('t', '2025-04-01', '2025-04-03', { name: '型枠', duration_days: 3, progress: 0.456, status: 'active' });
    expect(tooltipLines(t)).toEqual([
      { text: '型枠', tone: 'title' },
      { text: '計画: 2025-04-01 〜 2025-04-03（3日）', tone: 'plain' },
      { text: '進捗: 46%\u3000状態: 進行中', tone: 'plain' },
    ]);
  });

  it('every optional line, in order', () => {
    const t = dated('t', '2025-04-01', '2025-04-03', {
      name: '型枠',
      bar_text: '1F型枠',
      actual_start: '2025-04-02',
      status: 'completed',
      assignee: '山田',
      description: '一行目\n二行目',
    });
    const lines = tooltipLines(t, {
      floatDays: 2,
      baselineName: '契約時',
      baselineSpan: { start: '2025-03-30', end: '2025-04-02' },
    });
    expect(lines.map((l) => l.text)).toEqual([
      '1F型枠',
      '行: 型枠',
      '計画: 2025-04-01 〜 2025-04-03（—日）',
      '基準「契約時」: 2025-03-30 〜 2025-04-02',
      '余裕: 2 営業日',
      '実績: 2025-04-02 〜 —',
      '進捗: 100%\u3000状態: 完了',
      '担当: 山田',
      '💬 一行目\n二行目',
    ]);
    expect(lines.at(-1)!.tone).toBe('description');
  });

  it('a critical task, a task missing from the baseline and an unknown status', () => {
    const t = task('t', { status: 'on_hold' as never });
    const lines = tooltipLines(t, { floatDays: 0, isCritical: true, baselineName: '契約時', baselineSpan: null });
    expect(lines.map((l) => [l.text, l.tone])).toEqual([
      ['t', 'title'],
      ['計画: — 〜 —（—日）', 'plain'],
      ['基準「契約時」に無い作業（後で追加）', 'baselineMissing'],
      ['⚡ クリティカル（余裕 0 営業日）', 'critical'],
      ['進捗: 0%\u3000状態: on_hold', 'plain'],
    ]);
  });
});

describe('tooltip position', () => {
  it.each([
    [100, 50, 1200, { left: 114, top: 64 }],
    [906, 50, 1200, { left: 920, top: 64 }], // just fits
    [907, 50, 1200, { left: 613, top: 64 }],
    [200, 50, 300, { left: 8, top: 64 }], // a narrow window keeps 8 px from the left edge
  ])('pointer at %d, %d in a %d px window', (x, y, w, expected) => {
    expect(tooltipPosition(x, y, w)).toEqual(expected);
  });

  it.each([
    [100, 200, { left: 514, top: 114 }], // fits below
    [600, 200, { left: 514, top: 386 }], // would pass the bottom: above the pointer
    [300, 684, { left: 514, top: 8 }], // as high as the window allows: from the top margin
  ])('pointer at y %d with a card %d px high in a 700 px window', (y, height, expected) => {
    expect(tooltipPosition(500, y, 1200, 700, height)).toEqual(expected);
  });
});

describe('marquee badge', () => {
  it('counts the hits, and the union when adding to a selection', () => {
    const hits = new Set(['a', 'b']);
    expect(marqueeBadgeText(2, false, new Set(['c']), hits)).toBe('2件を選択');
    expect(marqueeBadgeText(2, true, new Set(), hits)).toBe('2件を選択');
    expect(marqueeBadgeText(2, true, new Set(['b', 'c']), hits)).toBe('＋2件（計3件）');
  });

  it('stays inside the chart and below the header', () => {
    expect(marqueeBadgePlace(100, 10, 50, 1000)).toEqual({ x: 112, y: 54 });
    expect(marqueeBadgePlace(980, 200, 50, 1000)).toEqual({ x: 936, y: 216 });
  });
});
