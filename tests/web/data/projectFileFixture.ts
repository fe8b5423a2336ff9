// A real host with test dialogs and an open database, and a project that uses every table a
// project file carries (pictures included), written in a few batches so that large ones are quick.
import { afterAll, beforeAll } from 'vitest';
import { startHost, type RunningHost } from '../harness/host';
import { invoke } from '../../../web/host/invoke';
import { BaseDirectory, fsMkdir, fsWriteFile } from '../../../web/host/fs';
import { getDatabase, initDatabase } from '../../../web/data/database';
import { newId } from '../../../web/data/ids';
import { insertDependencyStatement } from '../../../web/data/dependencies';
import { createProjectStatement } from '../../../web/data/projects';
import { runBatch, sql, type SqlStatement } from '../../../web/data/sqlStatements';
import { insertTaskStatement } from '../../../web/data/tasks';
import type { Project, Task } from '../../../web/data/types';

export function useDialogHost(): { host: () => RunningHost } {
  let running: RunningHost | null = null;
  beforeAll(async () => {
    running = await startHost({ args: ['--test-dialogs'] });
    await initDatabase();
  });
  afterAll(async () => {
    await running?.stop();
  });
  return { host: () => running! };
}

/** Answers for the next dialogs, in order: a path, or null for a cancelled dialog. */
export async function answerDialogs(...answers: Array<string | null>): Promise<void> {
  await invoke('test_dialog_answers', { answers });
}

/** The dialogs shown since the last call, oldest first. */
export function shownDialogs(): Promise<Array<{ command: string; arguments: Record<string, unknown> }>> {
  return invoke('test_dialog_requests');
}

export async function countRows(table: string, where = '1 = 1', values: unknown[] = []): Promise<number> {
  const rows = await getDatabase().select<Array<{ n: number }>>(`SELECT COUNT(*) AS n FROM ${table} WHERE ${where};`, values);
  return rows[0].n;
}

export interface SampleOptions {
  name?: string;
  sections?: number;
  tasks?: number;
  links?: number;
  photos?: number;
  photoBytes?: number;
}

export interface SampleProject {
  project: Project;
  tasks: Task[];
  /** rel_path -> bytes of each picture file. */
  photos: Map<string, Uint8Array>;
}

function pseudoRandomBytes(length: number, seed: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let x = seed || 1;
  for (let i = 0; i < length; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    bytes[i] = x & 0xff;
  }
  return bytes;
}

async function inBatches(statements: SqlStatement[]): Promise<void> {
  for (let i = 0; i < statements.length; i += 2000) await runBatch(statements.slice(i, i + 2000));
}

/**
 * A project with sections, tasks (one parent link), links, task inspections and applications,
 * site-day records, a baseline, a removed section and pictures on disk.
 */
export async function createSampleProject(options: SampleOptions = {}): Promise<SampleProject> {
  const { sections: sectionCount = 3, tasks: taskCount = 6, links: linkCount = 4, photos: photoCount = 2, photoBytes = 2048 } = options;
  const categories = await getDatabase().select<Array<{ id: number }>>(
    'SELECT id FROM m_work_categories WHERE level = 2 ORDER BY id LIMIT $1;',
    [sectionCount + 1],
  );
  const { project, statement } = createProjectStatement({
    name: options.name ?? '見本工事',
    project_type: 'building',
    start_date: '2025-04-01',
    planned_end: '2025-09-30',
    location: '〇〇市',
    saturday_work: true,
  });
  const statements: SqlStatement[] = [
    statement,
    sql('UPDATE projects SET day_highlight = $1 WHERE id = $2;', '{"sat":"#FF0000"}', project.id),
  ];
  const sectionIds: string[] = [];
  for (let s = 0; s <= sectionCount; s++) {
    const id = newId();
    sectionIds.push(id);
    // The last section is removed: it and its tasks stay out of the file.
    statements.push(
      sql(
        `INSERT INTO project_sections (id, project_id, category_id, label, sort_order, color_header, color_data, is_active, pin_print)
         VALUES ($1, $2, $3, $4, $5, '#123456', '#ABCDEF', $6, $7);`,
        id, project.id, categories[s].id, s === 0 ? null : `区分${s}`, s + 1, s === sectionCount ? 0 : 1, s === 1 ? 1 : 0,
      ),
    );
  }
  // Emphases of a section and of a row name their section by id.
  const emphasis = [
    { id: 'e1', kind: 'range', color: '#FF0000', opacity: 0.2, enabled: true, label: '繁忙期', start: '2025-05-01', end: '2025-05-10' },
    { id: 'e2', kind: 'section', color: '#00FF00', opacity: 0.3, enabled: true, label: null, sectionId: sectionIds[0] },
    { id: 'e3', kind: 'row', color: '#0000FF', opacity: 0.3, enabled: false, label: null, sectionId: sectionIds[1], rowName: '作業1' },
  ];
  statements.push(sql('UPDATE projects SET emphasis = $1 WHERE id = $2;', JSON.stringify(emphasis), project.id));
  const tasks: Task[] = [];
  for (let t = 0; t < taskCount + 1; t++) {
    const removed = t === taskCount;
    const day = 1 + (t % 28);
    const { task, statement: insert } = insertTaskStatement({
      project_id: project.id,
      section_id: removed ? sectionIds[sectionCount] : sectionIds[t % sectionCount],
      name: `作業${t}`,
      description: t % 2 ? '説明' : null,
      step_type: t % 5 === 4 ? 'inspection' : 'work',
      planned_start: `2025-05-${String(day).padStart(2, '0')}`,
      planned_end: `2025-06-${String(day).padStart(2, '0')}`,
      duration_days: 3 + (t % 7),
      quantity: 10.5 + t,
      quantity_unit: '㎡',
      cost: 1000 * t,
      productivity_id: t % 3 === 0 ? 301 : null,
      workers_per_day: t % 4 ? 2.5 : null,
      off_days: t === 1 ? '["2025-05-03"]' : null,
      bar_text: t === 2 ? '表示' : null,
      sort_order: Math.floor(t / sectionCount) + 1,
      weather_sensitive: t % 3 === 1 ? 1 : 0,
      notes: 'メモ',
    });
    statements.push(insert);
    if (!removed) tasks.push(task);
  }
  statements.push(
    sql(
      "UPDATE tasks SET progress = 0.5, status = 'active', actual_start = planned_start, completed_quantity = 3, task_number = 7 WHERE id = $1;",
      tasks[0].id,
    ),
  );
  if (tasks.length > 1) statements.push(sql('UPDATE tasks SET parent_task_id = $1 WHERE id = $2;', tasks[0].id, tasks[1].id));
  for (let l = 0; l < linkCount; l++) {
    const from = l % (tasks.length - 1);
    const to = from + 1 + (Math.floor(l / (tasks.length - 1)) % (tasks.length - from - 1));
    statements.push(
      insertDependencyStatement({
        predecessor_id: tasks[from].id,
        successor_id: tasks[to].id,
        dependency_type: l % 7 === 6 ? 'SS' : 'FS',
        lag_days: l % 3,
        is_hard: l % 2 === 0,
      }).statement,
    );
  }
  statements.push(
    sql(
      `INSERT INTO task_inspections (id, task_id, inspection_id, planned_date, result, inspector, status)
       VALUES ($1, $2, 5, '2025-05-10', '合格', '検査員', 'done');`,
      newId(), tasks[tasks.length - 1].id,
    ),
    sql(
      `INSERT INTO task_applications (id, task_id, project_id, inspection_id, submit_date, status, reference_number)
       VALUES ($1, $2, $3, 1, '2025-04-10', 'submitted', 'R-1');`,
      newId(), tasks[0].id, project.id,
    ),
    sql(
      `INSERT INTO task_applications (id, task_id, project_id, inspection_id, deadline) VALUES ($1, NULL, $2, 2, '2025-04-20');`,
      newId(), project.id,
    ),
    sql(
      `INSERT INTO site_day_records (project_id, date, kind, note, updated_at) VALUES ($1, '2025-05-07', 'rain', '雨', '2025-05-07T00:00:00.000Z');`,
      project.id,
    ),
    sql(
      `INSERT INTO site_day_records (project_id, date, kind, note, updated_at) VALUES ($1, '2025-05-08', 'worked', NULL, '2025-05-08T00:00:00.000Z');`,
      project.id,
    ),
  );
  const snapshot = {
    v: 1,
    projectStart: '2025-04-01',
    contractEnd: '2025-09-30',
    tasks: tasks.slice(0, 3).map((t, i) => ({
      id: t.id, sectionId: t.section_id, sectionName: '区分', name: t.name, barText: null,
      start: t.planned_start, end: t.planned_end, sectionOrder: 1, sortOrder: i + 1,
    })),
  };
  statements.push(
    sql(
      `INSERT INTO project_baselines (id, project_id, name, note, snapshot, created_at) VALUES ($1, $2, '当初', NULL, $3, '2025-04-02T01:02:03.004Z');`,
      newId(), project.id, JSON.stringify(snapshot),
    ),
  );

  const photos = new Map<string, Uint8Array>();
  if (photoCount > 0) await fsMkdir(`attachments/${project.id}`, { baseDir: BaseDirectory.AppData, recursive: true });
  for (let p = 0; p < photoCount; p++) {
    const relPath = `attachments/${project.id}/${newId()}.jpg`;
    const bytes = pseudoRandomBytes(photoBytes + p, p + 1);
    await fsWriteFile(relPath, bytes, { baseDir: BaseDirectory.AppData });
    photos.set(relPath, bytes);
    statements.push(
      sql(
        `INSERT INTO project_attachments (id, project_id, file_name, rel_path, mime, anchor_date, dx, y, width, height, z_order, caption, created_at)
         VALUES ($1, $2, $3, $4, 'image/jpeg', '2025-05-01', $5, 12.5, 320, 240, $6, $7, $8);`,
        newId(), project.id, `写真${p}.jpg`, relPath, p * 3, p, p === 0 ? '外観' : null, `2025-05-0${(p % 9) + 1}T00:00:00.000Z`,
      ),
    );
  }
  await inBatches(statements);
  return { project, tasks, photos };
}
