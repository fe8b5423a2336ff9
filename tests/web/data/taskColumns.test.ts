// The one definition of the task row against the database the real host makes: the same columns,
// and every data column written by a patch and written back by an undo.
import { describe, expect, it } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import { restoreSnapshot } from '../../../web/data/restoreSnapshot';
import { addSectionRow, listSections } from '../../../web/data/sections';
import { isDateColumn, TASK_COLUMNS, TASK_DATA_COLUMNS } from '../../../web/data/taskColumns';
import { getTask, updateTask } from '../../../web/data/tasks';
import type { Task } from '../../../web/data/types';
import { projectWithSection, someCategoryIds, task, useHost } from './accessFixture';

useHost();

interface ColumnInfo {
  name: string;
  type: string;
  notnull: number;
  pk: number;
  dflt_value: string | null;
}

describe('the task row', () => {
  it("equals the database's own column list: names in order, kinds and NOT NULL", async () => {
    const info = await getDatabase().select<ColumnInfo[]>('PRAGMA table_info(tasks);');
    expect(TASK_COLUMNS.map((c) => ({ name: c.name, kind: c.kind, notNull: 'notNull' in c }))).toEqual(
      // SQLite lets a TEXT key be null; the row's id never is.
      info.map((c) => ({ name: c.name, kind: c.type.toLowerCase(), notNull: c.notnull === 1 || c.pk === 1 })),
    );
    // A column's fallback is the table's default where it has one.
    const defaults = info.filter((c) => c.dflt_value !== null).map((c) => [c.name, c.dflt_value!.replace(/^'|'$/g, '')]);
    const fallbacks = new Map(TASK_COLUMNS.map((c) => [c.name as string, 'fallback' in c ? String(c.fallback) : null]));
    expect(defaults.map(([name]) => [name, fallbacks.get(name)])).toEqual(defaults);
  });

  it('has as dates the text columns the date rules name, no other', () => {
    expect(TASK_COLUMNS.filter(isDateColumn).map((c) => [c.name, c.kind])).toEqual([
      ['planned_start', 'text'], ['planned_end', 'text'], ['actual_start', 'text'], ['actual_end', 'text'],
    ]);
  });

  it('writes every data column in a patch and writes each back on undo', async () => {
    const { project, section } = await projectWithSection();
    const other = await addSectionRow({ project_id: project.id, category_id: (await someCategoryIds(2))[1], sort_order: 2 });
    const parent = await task(project, section, { name: '親' });
    const before = await task(project, section, { name: '元' });
    const [rate] = await getDatabase().select<Array<{ id: number }>>('SELECT id FROM m_productivity_rates LIMIT 1;');
    // References must point at rows, and dates must be real days in order.
    const references: Partial<Record<string, unknown>> = {
      section_id: other.id,
      parent_task_id: parent.id,
      productivity_id: rate.id,
      planned_start: '2026-04-01',
      planned_end: '2026-04-10',
      actual_start: '2026-04-02',
      actual_end: '2026-04-09',
    };
    const patch = Object.fromEntries(
      TASK_COLUMNS.filter((c) => c.role === 'data').map((c, i) => [
        c.name,
        c.name in references ? references[c.name] : c.kind === 'text' ? `値${i}` : c.kind === 'integer' ? i + 1 : i + 0.5,
      ]),
    ) as Partial<Task>;
    expect(Object.keys(patch)).toEqual(TASK_DATA_COLUMNS);

    await updateTask(before.id, patch);
    expect(await getTask(before.id)).toMatchObject(patch);

    await restoreSnapshot(project.id, [parent, before], await listSections(project.id), undefined);
    const restored = (await getTask(before.id))!;
    for (const column of TASK_DATA_COLUMNS) expect([column, restored[column]]).toEqual([column, before[column]]);
  });
});
