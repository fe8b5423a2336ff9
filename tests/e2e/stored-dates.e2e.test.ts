// A project whose stored dates no editor would write (an older file, a hand-edit): a year beyond
// the range and an unpadded date. The page opens, names the tasks in a warning, every view
// answers, and so does the project list.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { getDatabase } from '../../web/data/database';
import { listWorkCategories } from '../../web/data/masterData';
import { createProject } from '../../web/data/projects';
import { addSectionRow } from '../../web/data/sections';
import { MISC_CATEGORY_ID } from '../../web/data/seed';
import { insertTask } from '../../web/data/tasks';
import { startAppOnList, type AppSession } from './support/app';

describe('stored dates out of range', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startAppOnList('2025-03-03T10:00:00+09:00');
  }, 60000);
  afterAll(async () => app?.close());

  it('opens the project page, names the tasks in a warning and shows every view', async () => {
    const category = (await listWorkCategories()).find((c) => c.level === 1 && c.id !== MISC_CATEGORY_ID)!.id;
    const project = await createProject({ name: '日付の壊れた工事', project_type: 'building', start_date: '2025-04-07', planned_end: '2025-06-30' });
    const section = await addSectionRow({ project_id: project.id, category_id: category, label: '仮設', sort_order: 1 });
    const task = (name: string, sort: number) =>
      insertTask({ project_id: project.id, section_id: section.id, name, planned_start: '2025-04-07', planned_end: '2025-04-11', duration_days: 5, sort_order: sort });
    const far = await task('桁外れの作業', 1);
    const unpadded = await task('ゼロ埋めなしの作業', 2);
    await task('普通の作業', 3);
    // Written as an older version or a hand-edit left them, past the checks of today's writes.
    await getDatabase().execute('UPDATE tasks SET planned_end = $1, duration_days = $2 WHERE id = $3;', ['270901-11-26', 84175085, far.id]);
    await getDatabase().execute('UPDATE tasks SET planned_start = $1, actual_start = $1 WHERE id = $2;', ['2025-4-1', unpadded.id]);
    await getDatabase().execute('UPDATE projects SET planned_end = $1 WHERE id = $2;', ['270901-12-31', project.id]);

    const { page } = app;
    await page.goto(app.url(`/project/${project.id}`));
    const warning = page.getByRole('alert').filter({ hasText: '日付' });
    await expect.poll(() => warning.textContent(), { timeout: 5000 }).toMatch(/桁外れの作業.*ゼロ埋めなしの作業|ゼロ埋めなしの作業.*桁外れの作業/);
    expect(await warning.textContent()).toContain('工事の竣工予定日が読めないか1900年から2200年の範囲外です。');
    await page.locator('canvas[data-gantt="main"]').waitFor({ timeout: 5000 });

    const views: Array<[string, () => Promise<unknown>]> = [
      ['タスク表', () => page.getByRole('region', { name: /仮設/ }).getByText('普通の作業').waitFor()],
      ['S字曲線', () => page.getByRole('heading', { name: 'S字曲線（累計進捗）' }).waitFor()],
      ['出来高表', () => page.getByRole('heading', { name: '半月ごとの出来高表' }).waitFor()],
      ['📐 工期の根拠', () => page.getByRole('tab', { name: '週休2日' }).waitFor()],
      ['ガントチャート', () => page.locator('canvas[data-gantt="main"]').waitFor()],
    ];
    for (const [tab, shown] of views) {
      await page.getByRole('tab', { name: tab }).click();
      await shown();
    }
    await app.screenshot('stored-dates-warning');

    await page.goto(app.url('/'));
    await page.getByText('日付の壊れた工事').first().waitFor({ timeout: 5000 });
  });
});
