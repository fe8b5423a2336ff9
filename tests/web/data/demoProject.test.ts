// The demo project against the real host: its rows, its place around a fixed today, the
// baseline that shows one slipped task and its successors, and the rainy day.
import { describe, expect, it } from 'vitest';
import { compareWithBaseline, parseBaselineSnapshot } from '../../../web/data/baselineSnapshot';
import { listBaselines } from '../../../web/data/baselines';
import { DEMO_PREFIX, createDemoProject } from '../../../web/data/demoProject';
import { listDependencies } from '../../../web/data/dependencies';
import { listHolidays } from '../../../web/data/masterData';
import { getProject } from '../../../web/data/projects';
import { listSections } from '../../../web/data/sections';
import { listSiteDayRecords } from '../../../web/data/siteDays';
import { listTasks } from '../../../web/data/tasks';
import { useDialogHost } from './projectFileFixture';

useDialogHost();

describe('createDemoProject', () => {
  // Thursday 2025-07-10: the start is Tuesday 2025-05-27; no holidays are given.
  const today = new Date(2025, 6, 10, 15, 30);

  it('writes the project, sections, tasks, links, baseline and rainy day around today', async () => {
    const id = await createDemoProject([], today);
    const project = (await getProject(id))!;
    expect(project).toMatchObject({
      name: `${DEMO_PREFIX}〇〇市 事務所ビル 外壁改修工事`,
      location: '〇〇市 中央 1-1-1',
      client: '〇〇市',
      contractor: 'サンプル建設株式会社',
      project_type: 'building',
      public_works: 1,
      start_date: '2025-05-27',
      planned_end: '2025-08-04',
    });

    const sections = await listSections(id);
    expect(sections.map((s) => [s.category_id, s.label, s.sort_order, s.color_header])).toEqual([
      [1101, null, 1, '#1B4F72'],
      [1103, null, 2, '#7D6608'],
      [1112, '既存撤去', 3, '#7B241C'],
      [1181, 'シーリング工事', 4, '#186A3B'],
      [1102, '外壁補修', 5, '#5B2C6F'],
      [1010, '外壁塗装', 6, '#0E6655'],
      [1019, 'お客様対応・調整', 7, '#515A5A'],
    ]);

    const tasks = await listTasks(id);
    expect(tasks).toHaveLength(31);
    expect(tasks.filter((t) => t.name === '定例打合せ')).toHaveLength(3);
    const byName = (name: string) => tasks.find((t) => t.name === name)!;
    expect(byName('シーリング材 充填')).toMatchObject({
      planned_start: '2025-06-27', planned_end: '2025-07-04', duration_days: 6, progress: 0.6, status: 'active',
      actual_start: '2025-06-27', actual_end: null, productivity_id: 135, quantity: 720, quantity_unit: 'm', cost: 1280000,
    });
    expect(byName('仮囲い設置')).toMatchObject({
      planned_start: '2025-05-27', planned_end: '2025-05-28', status: 'completed', actual_end: '2025-05-28', step_type: 'work',
    });
    expect(byName('道路使用許可')).toMatchObject({
      step_type: 'application', required_application: '道路使用許可', lead_days: 7, status: 'pending', progress: 0, actual_start: null,
    });
    expect(byName('洗浄後 乾燥養生')).toMatchObject({ planned_start: '2025-06-16', planned_end: '2025-06-17', step_type: 'curing' });

    const links = await listDependencies(id);
    expect(links).toHaveLength(19);
    expect(links.every((l) => l.dependency_type === 'FS' && l.lag_days === 0 && l.is_hard === 1)).toBe(true);
    const meetings = new Set(tasks.filter((t) => t.name === '定例打合せ').map((t) => t.id));
    expect(links.some((l) => meetings.has(l.predecessor_id) || meetings.has(l.successor_id))).toBe(false);

    // the rain falls on day 16, the second day of drying
    expect(await listSiteDayRecords(id)).toMatchObject([{ date: '2025-06-17', kind: 'rain', note: '雨天のため閉所（乾燥養生中）' }]);

    const [baseline] = await listBaselines(id);
    expect(baseline).toMatchObject({ name: '当初工程', note: expect.stringContaining('5 日で見ていた') });
    const comparison = compareWithBaseline(parseBaselineSnapshot(baseline.snapshot)!, project, sections, tasks, (s) => s.label ?? '');
    const moved = comparison.rows.filter((r) => r.status === 'moved');
    expect(moved.map((r) => r.name).sort()).toEqual(
      ['シーリング材 充填', '下地調整', '下塗り（シーラー）', '中塗り', '上塗り', '塗膜厚 検査', '外部足場 解体', '完了検査', '引渡し'].sort(),
    );
    expect(moved.find((r) => r.name === 'シーリング材 充填')).toMatchObject({ startShift: 0, endShift: 1 });
    expect(comparison.counts).toMatchObject({ same: 22, moved: 9, added: 0, removed: 0 });
  });

  it('keeps a start on a Saturday and begins work on the next working day', async () => {
    // Monday 2025-07-14: the start is Saturday 2025-05-31.
    const id = await createDemoProject(await listHolidays(), new Date(2025, 6, 14, 9, 0));
    expect((await getProject(id))!.start_date).toBe('2025-05-31');
    const first = (await listTasks(id)).find((t) => t.name === '仮囲い設置')!;
    expect(first.planned_start).toBe('2025-06-02');
  });
});
