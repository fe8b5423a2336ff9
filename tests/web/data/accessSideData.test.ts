// Master reads, the productivity master, site days, attachment rows, baselines and user
// templates against the real host.
import { describe, expect, it } from 'vitest';
import { insertAttachment, insertAttachments, listAttachments, updateAttachment } from '../../../web/data/attachmentRows';
import { getDatabase } from '../../../web/data/database';
import { listHolidays, workCategoryTree } from '../../../web/data/masterData';
import { seedHolidays } from '../../../web/data/seed';
import { deleteProductivityRate, listProductivityRates, saveProductivityRate } from '../../../web/data/productivityRates';
import { listSiteDayRecords, saveSiteDayRecords } from '../../../web/data/siteDays';
import { insertUserTemplate, listUserTemplates, updateUserTemplate } from '../../../web/data/userTemplates';
import { getTask } from '../../../web/data/tasks';
import { newProject, projectWithSection, task, useHost } from './accessFixture';

useHost();

describe('master data', () => {
  it('builds the tree of one field without "both" rows, children sorted', async () => {
    const tree = await workCategoryTree('building');
    expect(tree.some((n) => n.name === '諸口工事')).toBe(false);
    expect(tree.length).toBeGreaterThan(0);
    for (const root of tree) {
      const orders = root.children.map((c) => c.sort_order);
      expect(orders).toEqual([...orders].sort((a, b) => a - b));
      for (const child of root.children) expect(child.parent_id).toBe(root.id);
    }
    const all = await workCategoryTree();
    expect(all.some((n) => n.name === '諸口工事')).toBe(true);
  });

  it('lists holidays of a range of years or all of them', async () => {
    const year = await listHolidays(2025, 2025);
    expect(year.length).toBeGreaterThan(10);
    expect(year.every((h) => h.date.startsWith('2025-'))).toBe(true);
    const all = await listHolidays();
    expect(all.length).toBe(seedHolidays.length);
    expect(all.map((h) => h.date)).toEqual(all.map((h) => h.date).sort());
  });

  it('inserts a rate without id (or id 0), updates one with an id, and unlinks tasks on delete', async () => {
    const [{ id: categoryId }] = await getDatabase().select<Array<{ id: number }>>(
      'SELECT id FROM m_work_categories WHERE level = 2 LIMIT 1;',
    );
    const created = await saveProductivityRate({ id: 0, category_id: categoryId, condition: '壁', rate: 12, unit: '㎡/日/人' });
    expect(created.id).toBeGreaterThan(0);
    expect(created).toMatchObject({ crew_size: null, equipment: null, source: null, effective_date: null });
    await saveProductivityRate({ ...created, rate: 15 });
    expect((await listProductivityRates()).find((r) => r.id === created.id)!.rate).toBe(15);

    const { project, section } = await projectWithSection();
    const t = await task(project, section, { productivity_id: created.id, planned_start: '2025-04-01', planned_end: '2025-04-01' });
    await deleteProductivityRate(created.id);
    expect(await getTask(t.id)).toMatchObject({ productivity_id: null, planned_start: '2025-04-01' });
    expect((await listProductivityRates()).some((r) => r.id === created.id)).toBe(false);
  });
});

describe('side data of a project', () => {
  it('saves site days: malformed dates and foreign kinds are skipped, null deletes, upsert renews', async () => {
    const project = await newProject();
    await saveSiteDayRecords(project.id, [
      { date: '2025-04-02', kind: 'rain', note: '雨' },
      { date: '2025-04-03', kind: 'closed' },
    ]);
    await saveSiteDayRecords(project.id, [
      { date: '2025-4-5', kind: 'rain' },
      { date: '2025-04-06', kind: 'storm' as never },
      { date: '2025-04-03', kind: null },
      { date: '2025-04-02', kind: 'worked', note: null },
    ]);
    await getDatabase().execute(
      "INSERT INTO site_day_records (project_id, date, kind, updated_at) VALUES ($1, '2025-04-08', 'legacy', 'x');",
      [project.id],
    );
    expect((await listSiteDayRecords(project.id)).map((r) => [r.date, r.kind, r.note])).toEqual([['2025-04-02', 'worked', null]]);
  });

  it('patches attachments only through the eight columns; rel_path never changes', async () => {
    const project = await newProject();
    const row = await insertAttachment({
      project_id: project.id, file_name: 'a.jpg', rel_path: `attachments/${project.id}/a.jpg`, anchor_date: '2025-04-01', width: 10, height: 5,
    });
    expect(row).toMatchObject({ mime: 'image/jpeg', dx: 0, y: 0, z_order: 0, caption: null });
    await updateAttachment(row.id, { width: 20, rel_path: '../../etc/passwd', project_id: 'x' } as never);
    expect((await listAttachments(project.id))[0]).toMatchObject({ width: 20, rel_path: row.rel_path, project_id: project.id });
  });

  it('inserts the rows of several pictures all or nothing', async () => {
    const project = await newProject();
    const input = (n: number, projectId = project.id) => ({
      project_id: projectId, file_name: `${n}.jpg`, rel_path: `attachments/${project.id}/${n}.jpg`, anchor_date: '2025-04-01', width: 10, height: 5,
    });
    await expect(insertAttachments([input(1), input(2, 'no-such-project')])).rejects.toThrow(/FOREIGN KEY/);
    expect(await listAttachments(project.id)).toEqual([]);
    const rows = await insertAttachments([input(1), input(2)]);
    expect((await listAttachments(project.id)).map((a) => a.id).sort()).toEqual(rows.map((a) => a.id).sort());
  });

  it('renaming a user template moves it to the top', async () => {
    const first = await insertUserTemplate({ name: 'A', category_id: 1, snapshot: '{}' });
    await new Promise((r) => setTimeout(r, 5));
    const second = await insertUserTemplate({ name: 'B', category_id: 1, snapshot: '{}' });
    expect((await listUserTemplates())[0].id).toBe(second.id);
    await new Promise((r) => setTimeout(r, 5));
    await updateUserTemplate(first.id, 'A2', 'メモ');
    expect((await listUserTemplates())[0]).toMatchObject({ id: first.id, name: 'A2', note: 'メモ', snapshot: '{}' });
  });
});
