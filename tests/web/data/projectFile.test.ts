// Project file export and import against the real host: the round trip of every table and
// picture, the dialogs, refusals that write nothing, and a failing import that leaves nothing.
import { existsSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { getDatabase } from '../../../web/data/database';
import {
  buildProjectFile,
  duplicateProject,
  exportProject,
  importProjectFile,
  insertProjectFile,
  projectFileText,
} from '../../../web/data/projectFile';
import {
  NOT_JSON_MESSAGE,
  NOT_PROJECT_FILE_MESSAGE,
  NOT_UTF8_MESSAGE,
  TOO_DEEP_MESSAGE,
  TOO_LARGE_MESSAGE,
  type ProjectFile,
} from '../../../web/data/projectFileFormat';
import { mulberry32 } from '../../support/seededRandom';
import { answerDialogs, countRows, createSampleProject, shownDialogs, useDialogHost } from './projectFileFixture';

const { host } = useDialogHost();

/**
 * The file with every id replaced by the position of its row, and the timestamps that an import
 * renews left out, so that two files of equal content compare equal.
 */
function canonical(file: ProjectFile) {
  const sectionKey = new Map(file.sections.map((s, i) => [s.id, `S${i}`]));
  const taskKey = new Map(file.tasks.map((t, i) => [t.id, `T${i}`]));
  const key = (map: Map<string, string>, id: string | null) => (id === null ? null : (map.get(id) ?? `?${id}`));
  const byText = <T,>(rows: T[]) => rows.map((r) => JSON.stringify(r)).sort();
  const { id: _p, name: _n, created_at: _c, updated_at: _u, emphasis, ...project } = file.project;
  return {
    format: [file.format, file.formatVersion],
    project,
    emphasis: (JSON.parse(emphasis ?? '[]') as Array<{ sectionId?: string }>).map((e) =>
      e.sectionId === undefined ? e : { ...e, sectionId: key(sectionKey, e.sectionId) },
    ),
    sections: file.sections.map(({ id, project_id: _x, ...s }) => ({ ...s, id: key(sectionKey, id) })),
    tasks: file.tasks.map(({ id, project_id: _x, created_at: _c2, updated_at: _u2, ...t }) => ({
      ...t,
      id: key(taskKey, id),
      section_id: key(sectionKey, t.section_id),
      parent_task_id: key(taskKey, t.parent_task_id),
    })),
    dependencies: byText(file.dependencies.map(({ id: _i, ...d }) => ({
      ...d, predecessor_id: key(taskKey, d.predecessor_id), successor_id: key(taskKey, d.successor_id),
    }))),
    inspections: byText(file.inspections.map(({ id: _i, ...r }) => ({ ...r, task_id: key(taskKey, r.task_id) }))),
    applications: byText(file.applications.map(({ id: _i, project_id: _x, ...r }) => ({ ...r, task_id: key(taskKey, r.task_id) }))),
    attachments: file.attachments.map(({ id: _i, project_id: _x, rel_path, created_at: _c3, ...a }) => ({
      ...a, picture: file.attachmentFiles[rel_path] ?? null,
    })),
    siteDayRecords: file.siteDayRecords.map(({ project_id: _x, updated_at: _u3, ...r }) => r),
    baselines: file.baselines.map(({ id: _i, project_id: _x, snapshot, ...b }) => {
      const parsed = JSON.parse(snapshot);
      return {
        ...b,
        snapshot: { ...parsed, tasks: parsed.tasks.map((t: { id: string; sectionId: string }) => ({
          ...t, id: key(taskKey, t.id), sectionId: key(sectionKey, t.sectionId),
        })) },
      };
    }),
  };
}

function attachmentFolders(): string[] {
  const folder = join(host().dataDir, 'attachments');
  return existsSync(folder) ? readdirSync(folder).sort() : [];
}

describe('export and import', () => {
  it('brings every row and picture back as a new project with new ids', async () => {
    const sample = await createSampleProject();
    const original = await buildProjectFile(sample.project.id);
    expect(Object.keys(original)).toEqual([
      'format', 'formatVersion', 'appVersion', 'exportedAt', 'project', 'sections', 'tasks', 'dependencies',
      'inspections', 'applications', 'attachments', 'attachmentFiles', 'siteDayRecords', 'baselines',
    ]);
    // the removed section and its task stay out
    expect(original.sections).toHaveLength(3);
    expect(original.tasks).toHaveLength(6);

    const outPath = join(host().root, 'out.plinvoro');
    await answerDialogs(outPath);
    expect(await exportProject(sample.project.id)).toEqual({ path: outPath, missingPhotos: 0 });
    const [save] = await shownDialogs();
    expect(save.command).toBe('save');
    expect(save.arguments).toMatchObject({
      options: { title: 'プロジェクトを書き出し', defaultPath: '見本工事.plinvoro', filters: [{ name: 'Plinvoro プロジェクト', extensions: ['plinvoro'] }] },
    });
    const written = readFileSync(outPath, 'utf8');
    expect(written).not.toContain('\n');

    await answerDialogs(outPath);
    const result = await importProjectFile();
    expect(result).toEqual({ projectId: expect.any(String), name: '見本工事（取込）', droppedRates: 0 });
    expect((await shownDialogs())[0].arguments).toMatchObject({
      options: { title: 'プロジェクトを読み込み', multiple: false, filters: [{ name: 'Plinvoro プロジェクト', extensions: ['plinvoro', 'json'] }] },
    });

    const copy = await buildProjectFile(result!.projectId);
    expect(canonical(copy)).toEqual(canonical(original));
    const ids = (f: ProjectFile) => [f.project.id, ...f.sections.map((s) => s.id), ...f.tasks.map((t) => t.id), ...f.attachments.map((a) => a.id)];
    expect(ids(copy).filter((id) => ids(original).includes(id))).toEqual([]);
    // the import's timestamp on project, tasks and pictures; baselines keep theirs
    const stamp = copy.project.created_at;
    expect(new Set([copy.project.updated_at, ...copy.tasks.map((t) => t.created_at), ...copy.attachments.map((a) => a.created_at)])).toEqual(new Set([stamp]));
    expect(copy.baselines[0].created_at).toBe('2025-04-02T01:02:03.004Z');
    // picture files are new files with the same bytes
    const originalBytes = [...sample.photos.values()];
    for (const [i, attachment] of copy.attachments.entries()) {
      expect(attachment.rel_path.startsWith(`attachments/${result!.projectId}/`)).toBe(true);
      expect(new Uint8Array(readFileSync(join(host().dataDir, attachment.rel_path)))).toEqual(originalBytes[i]);
    }
  });

  it('returns null and writes nothing when a dialog is cancelled', async () => {
    const sample = await createSampleProject({ photos: 0 });
    const projects = await countRows('projects');
    await answerDialogs(null, null);
    expect(await exportProject(sample.project.id)).toBeNull();
    expect(await importProjectFile()).toBeNull();
    expect(await countRows('projects')).toBe(projects);
  });

  it('exports a project whose picture file is gone, counting it as left out, and imports it without that picture', async () => {
    const sample = await createSampleProject({ photos: 2 });
    const [lost] = sample.photos.keys();
    rmSync(join(host().dataDir, lost));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = await buildProjectFile(sample.project.id);
    expect(warn).toHaveBeenCalledWith('添付の読み込みに失敗（スキップ）:', lost, expect.anything());
    const outPath = join(host().root, 'missing-photo.plinvoro');
    await answerDialogs(outPath);
    expect(await exportProject(sample.project.id)).toEqual({ path: outPath, missingPhotos: 1 });
    warn.mockRestore();
    expect(file.attachments).toHaveLength(2);
    expect(Object.keys(file.attachmentFiles)).toHaveLength(1);
    const result = await insertProjectFile(file, '写真欠け');
    expect(await countRows('project_attachments', 'project_id = $1', [result.projectId])).toBe(1);
  });

  it('duplicates a project under a new name with its own picture files', async () => {
    const sample = await createSampleProject({ name: '複製元' });
    const result = await duplicateProject(sample.project.id, '（コピー）');
    expect(result.name).toBe('複製元（コピー）');
    expect(readdirSync(join(host().dataDir, 'attachments', result.projectId))).toHaveLength(2);
    expect(await countRows('tasks', 'project_id = $1', [result.projectId])).toBe(6);
  });

  it('drops rates, inspections and applications that this database lacks', async () => {
    const sample = await createSampleProject({ photos: 0 });
    const file = await buildProjectFile(sample.project.id);
    file.tasks[1].productivity_id = 987654;
    file.tasks[2].productivity_id = 987655;
    file.inspections[0].inspection_id = 999;
    file.applications[0].inspection_id = 999;
    const result = await insertProjectFile(file);
    expect(result.droppedRates).toBe(2);
    expect(await countRows('tasks', 'project_id = $1 AND productivity_id IS NOT NULL', [result.projectId])).toBe(2);
    expect(await countRows('task_applications', 'project_id = $1', [result.projectId])).toBe(1);
  });
});

describe('refused files', () => {
  async function importText(text: string | Uint8Array): Promise<unknown> {
    const path = join(host().root, 'refused.plinvoro');
    writeFileSync(path, text);
    await answerDialogs(path);
    return importProjectFile();
  }

  const head = '{"format":"plinvoro-project","project":{"name":"X","start_date":"2025-04-01"},"sections":[{"id":"s","category_id":1101}],';
  const rng = mulberry32(11);
  it.each([
    ['not JSON', 'PK\u0003\u0004 zip', NOT_JSON_MESSAGE],
    ['random bytes', Uint8Array.from({ length: 1 << 20 }, () => Math.floor(rng() * 256)), NOT_JSON_MESSAGE],
    // the file as a Shift-JIS writer saves it: 工 is 0x8D 0x48
    ['a file saved in Shift-JIS', Uint8Array.from([...Buffer.from(head + '"tasks":[{"id":"a","section_id":"s","name":"'), 0x8d, 0x48, ...Buffer.from('"}]}')]), NOT_UTF8_MESSAGE],
    [
      'links in a loop',
      head + '"tasks":[{"id":"a","section_id":"s","name":"A"},{"id":"b","section_id":"s","name":"B"}],' +
        '"dependencies":[{"predecessor_id":"a","successor_id":"b"},{"predecessor_id":"b","successor_id":"a"}]}',
      'プロジェクトファイルの作業の矢印が循環しています（「A」→「B」→「A」）',
    ],
    [
      'a date with no reading',
      head + '"tasks":[{"id":"a","section_id":"s","name":"A","planned_start":"2025-02-30"}]}',
      '作業 1 件目「A」の planned_start「2025-02-30」は1900年から2200年までの日付（YYYY-MM-DD）ではありません',
    ],
    [
      'a task whose section is not in the file',
      head + '"tasks":[{"id":"a","section_id":"elsewhere","name":"A"}]}',
      '作業 1 件目「A」の工種（section_id）がファイルの中にありません',
    ],
    ['a foreign tag', '{"format":"other-app","project":{},"sections":[],"tasks":[]}', NOT_PROJECT_FILE_MESSAGE],
    ['a newer version', '{"format":"plinvoro-project","formatVersion":2,"project":{},"sections":[],"tasks":[]}', '（形式 v2）'],
    ['rows that are no objects', '{"format":"plinvoro-project","project":{},"sections":[1],"tasks":[]}', NOT_PROJECT_FILE_MESSAGE],
    [
      'a "__proto__" picture that is no text',
      '{"format":"plinvoro-project","project":{"name":"X","start_date":"2025-04-01"},"sections":[],"tasks":[],' +
        '"attachments":[{"rel_path":"__proto__"}],"attachmentFiles":{"__proto__":{"length":3}}}',
      NOT_PROJECT_FILE_MESSAGE,
    ],
    [
      'a category this database lacks',
      '{"format":"plinvoro-project","project":{"name":"X","start_date":"2025-04-01"},"sections":[{"id":"s","category_id":424242}],"tasks":[]}',
      '取込先に無い工種マスタ（category_id: 424242）',
    ],
    ['nesting a parser would choke on', `{"format":"plinvoro-project","project":{"name":${'['.repeat(5000)}${']'.repeat(5000)}},"sections":[],"tasks":[]}`, TOO_DEEP_MESSAGE],
    [
      'a name that is a list',
      '{"format":"plinvoro-project","project":{"name":["X"],"start_date":"2025-04-01"},"sections":[],"tasks":[]}',
      'プロジェクトの name が文字列ではありません（一覧）',
    ],
    [
      'task parents in a ring',
      '{"format":"plinvoro-project","project":{"name":"X","start_date":"2025-04-01"},"sections":[{"id":"s","category_id":1101}],' +
        '"tasks":[{"id":"a","section_id":"s","name":"A","parent_task_id":"b"},{"id":"b","section_id":"s","name":"B","parent_task_id":"a"}]}',
      '作業の親子関係が循環しています（「A」→「B」→「A」）',
    ],
    [
      'a task linked to itself',
      '{"format":"plinvoro-project","project":{"name":"X","start_date":"2025-04-01"},"sections":[{"id":"s","category_id":1101}],' +
        '"tasks":[{"id":"a","section_id":"s","name":"A"}],"dependencies":[{"predecessor_id":"a","successor_id":"a"}]}',
      '作業「A」から自分自身への依存関係があります',
    ],
    // A planned pair must be whole and in order, as the editor and every write require.
    ...([
      ['a start without an end', '"planned_start":"2025-04-01"', '作業 1 件目「A」の planned_end がありません（planned_start「2025-04-01」だけでは期間になりません）'],
      ['an end without a start', '"planned_start":" ","planned_end":"2025-04-01"', '作業 1 件目「A」の planned_start がありません（planned_end「2025-04-01」だけでは期間になりません）'],
      ['an end before the start', '"planned_start":"2025-04-01","planned_end":"2025/3/31"', '作業 1 件目「A」の planned_end「2025-03-31」が planned_start「2025-04-01」より前です'],
    ] as const).map(([name, dates, message]) => [name, head + `"tasks":[{"id":"a","section_id":"s","name":"A",${dates}}]}`, message] as [string, string, string]),
    // JSON reads 1e999 as Infinity: never stored as NULL nor refused in the database's words.
    ...([
      ['in a column that must have a value', '"project":{"name":"X","start_date":"2025-04-01","holiday_work":1e999}', '', 'プロジェクトの holiday_work は大きすぎて数値として扱えません'],
      ['in a task\'s progress', '', '"progress":-1e999', '作業 1 件目「A」の progress は大きすぎて数値として扱えません'],
      ['in a nullable column', '', '"quantity":1e999', '作業 1 件目「A」の quantity は大きすぎて数値として扱えません'],
      ['written as a text of 400 digits', '', `"cost":"${'9'.repeat(400)}"`, '作業 1 件目「A」の cost は大きすぎて数値として扱えません'],
      ['in a link', '', '', '依存関係 1 件目の lag_days は大きすぎて数値として扱えません'],
    ] as const).map(([name, project, field, message]) => [
      `a number too large ${name}`,
      (project ? head.replace(/"project":\{[^}]*\}/, project) : head) +
        `"tasks":[{"id":"a","section_id":"s","name":"A"${field ? ',' + field : ''}},{"id":"b","section_id":"s","name":"B"}],` +
        `"dependencies":[{"predecessor_id":"a","successor_id":"b","lag_days":${name === 'in a link' ? '1e999' : 0}}]}`,
      message,
    ] as [string, string, string]),
  ])('refuses %s and writes nothing', async (_, text, message) => {
    const before = [await countRows('projects'), await countRows('tasks'), attachmentFolders()];
    await expect(importText(text)).rejects.toThrow(message);
    expect([await countRows('projects'), await countRows('tasks'), attachmentFolders()]).toEqual(before);
  });

  it('stores the unambiguous variants of a date in the one form', async () => {
    const text = '{"format":"plinvoro-project","project":{"name":"日付","start_date":"２０２６－１１－２０"},"sections":[{"id":"s","category_id":1101}],' +
      '"tasks":[{"id":"a","section_id":"s","name":"A","planned_start":"2026/11/20","planned_end":"2026-12-1"}]}';
    const result = (await importText(text)) as { projectId: string };
    const db = getDatabase();
    expect(await db.select('SELECT start_date FROM projects WHERE id = $1;', [result.projectId])).toEqual([{ start_date: '2026-11-20' }]);
    expect(await db.select('SELECT planned_start, planned_end FROM tasks WHERE project_id = $1;', [result.projectId])).toEqual([
      { planned_start: '2026-11-20', planned_end: '2026-12-01' },
    ]);
  });

  it('refuses a file above 256 MiB before the host reads it', async () => {
    const path = join(host().root, 'huge.plinvoro');
    writeFileSync(path, '{');
    truncateSync(path, 256 * 1024 * 1024 + 1); // sparse: nothing is written
    await answerDialogs(path);
    await expect(importProjectFile()).rejects.toThrow(TOO_LARGE_MESSAGE);
    rmSync(path);
  });

  it('takes half a surrogate pair in a name as U+FFFD', async () => {
    // What a JSON writer makes of a name cut in the middle of an emoji.
    const text = '{"format":"plinvoro-project","project":{"name":"現場\\ud83d","start_date":"2025-04-01"},"sections":[],"tasks":[]}';
    const result = await importText(text);
    expect(result).toMatchObject({ name: '現場\ud83d' });
    const rows = await getDatabase().select<Array<{ name: string }>>('SELECT name FROM projects WHERE id = $1;', [(result as { projectId: string }).projectId]);
    expect(rows[0].name).toBe('現場\uFFFD');
  });

  it('leaves no project and no picture files when a row fails midway', async () => {
    const sample = await createSampleProject({ name: '途中失敗', photos: 3 });
    const file = JSON.parse(projectFileText(await buildProjectFile(sample.project.id))) as ProjectFile;
    // The file passes every check; the database refuses its last task (as a full disk would).
    const db = getDatabase();
    await db.execute(
      `CREATE TEMP TRIGGER refuse_last_task BEFORE INSERT ON tasks WHEN NEW.name = '${file.tasks[file.tasks.length - 1].name}'
       BEGIN SELECT RAISE(ABORT, 'disk full'); END;`,
    );
    const before = [await countRows('projects'), await countRows('tasks'), await countRows('project_attachments'), attachmentFolders()];
    try {
      await expect(insertProjectFile(file, '失敗する取込')).rejects.toThrow(/disk full/);
    } finally {
      await db.execute('DROP TRIGGER refuse_last_task;');
    }
    expect([await countRows('projects'), await countRows('tasks'), await countRows('project_attachments'), attachmentFolders()]).toEqual(before);
    expect(await db.select('SELECT id FROM projects WHERE name = $1;', ['失敗する取込'])).toEqual([]);
  });
});
