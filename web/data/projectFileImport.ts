// Turns a checked project file into the statements that write it as a new project: every id
// is made anew, references are mapped through Maps of the file's own ids, rows that refer to
// master rows this database lacks are dropped, and the pictures to write are listed. Every
// value is checked against its column first (kind, dates in their one stored form, a value where
// the column needs one), so the database never refuses a row in its own words. Pure: the
// caller reads the master ids, writes the pictures and runs the statements as one batch.
import { importedLeadDays } from './asbestosLeadFix';
import { parseBaselineSnapshot, remapBaselineSnapshot } from './baselineSnapshot';
import {
  checkTaskGraph,
  missingValueMessage,
  readColumn,
  required,
  rowPlace,
  taskPlace,
  unknownSectionMessage,
  type ColumnKind,
  type RowPlace,
} from './projectFileChecks';
import { checkPlannedPair, importedDate, storedDateText } from './projectFileDates';
import {
  IMPORTED_NAME_SUFFIX,
  PROJECT_FILE_MAX_DEPTH,
  nestsDeeperThan,
  own,
  type FileRow,
  type UntrustedProjectFile,
} from './projectFileFormat';
import { SITE_DAY_KINDS } from './siteDays';
import { placeholders, sql, type SqlStatement } from './sqlStatements';
import { isDateColumn, TASK_COLUMNS, type TaskColumn, type TaskColumnName } from './taskColumns';

export interface ImportContext {
  /** Ids of m_productivity_rates and m_inspections in the receiving database. */
  rateIds: ReadonlySet<number>;
  inspectionIds: ReadonlySet<number>;
  /** The name the new project gets (see `importName`). */
  name: string;
  /** created_at and updated_at of every new row. */
  now: string;
  makeId: () => string;
}

/** A picture to write before the rows: its new path under the data folder and its base64 text. */
export interface PlannedPicture {
  relPath: string;
  base64: string;
}

export interface ImportPlan {
  projectId: string;
  name: string;
  droppedRates: number;
  /** "attachments/<new project id>" when the file has attachment rows, else null. */
  pictureFolder: string | null;
  pictures: PlannedPicture[];
  statements: SqlStatement[];
}

export function missingCategoryMessage(ids: readonly unknown[]): string {
  return `取込先に無い工種マスタ（category_id: ${ids.map(String).join(', ')}）が含まれています。アプリを最新版に更新してから取り込んでください。`;
}

/** category_id of every section that the database lacks, in section order. */
export function missingCategoryIds(file: UntrustedProjectFile, categoryIds: ReadonlySet<number>): unknown[] {
  const missing: unknown[] = [];
  for (const section of file.sections) {
    const id = own(section, 'category_id');
    if (!(typeof id === 'number' && categoryIds.has(id))) missing.push(id ?? null);
  }
  return missing;
}

/** The given name, else the file's name, with the suffix once when that name is taken. */
export function importName(fileName: unknown, given: string | undefined, taken: boolean): string {
  if (given !== undefined) return given;
  if (typeof fileName !== 'string') return fileName as string;
  return taken ? fileName + IMPORTED_NAME_SUFFIX : fileName;
}

/** A column's kind in a file; a date is text stored only as "YYYY-MM-DD". */
type FileColumnKind = ColumnKind | 'date';

type ColumnRead = (column: string, kind: FileColumnKind, fallback?: unknown) => unknown;

/**
 * Reads the columns of one row by kind; a value of the wrong kind or a date without a stored
 * form refuses the file, naming the row and the column.
 */
function columnsAt(row: FileRow, place: RowPlace): ColumnRead {
  return (column, kind, fallback = null) =>
    kind === 'date'
      ? (importedDate(readColumn(row, column, 'text', place), place, column) ?? fallback)
      : readColumn(row, column, kind, place, fallback);
}

function columnsOf(row: FileRow, label: string, index?: number): ColumnRead {
  return columnsAt(row, rowPlace(label, index));
}

function fileKind(column: TaskColumn): FileColumnKind {
  if (isDateColumn(column)) return 'date';
  return column.kind === 'text' ? 'text' : 'number';
}

function insert(table: string, columns: Array<[string, unknown]>): SqlStatement {
  return sql(
    `INSERT INTO ${table} (${columns.map(([c]) => c).join(', ')}) VALUES (${placeholders(columns.length)});`,
    ...columns.map(([, v]) => v),
  );
}

/** Old id -> new id for the rows of one list; only text ids can be referred to. */
function idMap(rows: readonly FileRow[], newIds: readonly string[]): Map<string, string> {
  const map = new Map<string, string>();
  rows.forEach((row, i) => {
    const id = own(row, 'id');
    if (typeof id === 'string') map.set(id, newIds[i]);
  });
  return map;
}

function mapped(map: ReadonlyMap<string, string>, id: unknown): string | undefined {
  return typeof id === 'string' ? map.get(id) : undefined;
}

function knownId(ids: ReadonlySet<number>, id: unknown): id is number {
  return typeof id === 'number' && ids.has(id);
}

/**
 * The project's emphasis list with each section or row emphasis pointed at the section's new id;
 * without it they would name sections that no longer exist. Text that is no list stays as it is.
 */
function remapEmphasisText(text: unknown, sectionMap: ReadonlyMap<string, string>): unknown {
  if (typeof text !== 'string' || nestsDeeperThan(text, PROJECT_FILE_MAX_DEPTH)) return text;
  let list: unknown;
  try {
    list = JSON.parse(text);
  } catch {
    return text;
  }
  if (!Array.isArray(list)) return text;
  let changed = false;
  const remapped = list.map((item: unknown) => {
    if (typeof item !== 'object' || item === null || Array.isArray(item)) return item;
    const sectionId = mapped(sectionMap, own(item as FileRow, 'sectionId'));
    if (sectionId === undefined) return item;
    changed = true;
    return { ...item, sectionId };
  });
  return changed ? JSON.stringify(remapped) : text;
}

const SITE_DAY_KIND_SET = new Set<unknown>(SITE_DAY_KINDS);

export function planProjectImport(file: UntrustedProjectFile, context: ImportContext): ImportPlan {
  const { now, makeId } = context;
  const projectId = makeId();
  const sectionIds = file.sections.map(() => makeId());
  const taskIds = file.tasks.map(() => makeId());
  const sectionMap = idMap(file.sections, sectionIds);
  const taskMap = idMap(file.tasks, taskIds);
  const statements: SqlStatement[] = [];
  checkTaskGraph(file);
  const p = columnsOf(file.project, 'プロジェクト');
  if (typeof context.name !== 'string') throw new Error(missingValueMessage('プロジェクト', 'name'));

  statements.push(
    insert('projects', [
      ['id', projectId],
      ['name', context.name],
      ['location', p('location', 'text')],
      ['client', p('client', 'text')],
      ['contractor', p('contractor', 'text')],
      ['project_type', p('project_type', 'text', 'building')],
      ['public_works', p('public_works', 'number', 0)],
      ['start_date', required(p('start_date', 'date'), 'プロジェクト', 'start_date')],
      ['planned_end', p('planned_end', 'date')],
      ['actual_end', p('actual_end', 'date')],
      ['saturday_work', p('saturday_work', 'number', 0)],
      ['sunday_work', p('sunday_work', 'number', 0)],
      ['holiday_work', p('holiday_work', 'number', 0)],
      ['status', p('status', 'text', 'active')],
      ['day_highlight', p('day_highlight', 'text')],
      ['section_band', p('section_band', 'text')],
      ['emphasis', remapEmphasisText(p('emphasis', 'text'), sectionMap)],
      ['created_at', now],
      ['updated_at', now],
    ]),
  );

  file.sections.forEach((row, i) => {
    const s = columnsOf(row, '工種', i);
    statements.push(
      insert('project_sections', [
        ['id', sectionIds[i]],
        ['project_id', projectId],
        ['category_id', s('category_id', 'number')],
        ['label', s('label', 'text')],
        ['sort_order', s('sort_order', 'number', 0)],
        ['color_header', s('color_header', 'text', '#1B4F72')],
        ['color_data', s('color_data', 'text', '#D6EAF8')],
        ['is_active', 1],
        ['pin_print', s('pin_print', 'number', 0)],
      ]),
    );
  });

  let droppedRates = 0;
  file.tasks.forEach((row, i) => {
    const place = taskPlace(row, i);
    const t = columnsAt(row, place);
    const sectionId = mapped(sectionMap, own(row, 'section_id'));
    if (sectionId === undefined) throw new Error(unknownSectionMessage(place));
    let rate = t('productivity_id', 'number');
    if (rate !== null && !knownId(context.rateIds, rate)) {
      rate = null;
      droppedRates++;
    }
    const lead = importedLeadDays(
      { lead_days: t('lead_days', 'number'), step_type: t('step_type', 'text'), required_application: t('required_application', 'text') },
      file.appVersion,
    );
    // Columns the import sets itself; every other one is read from the row by its kind.
    const set: Partial<Record<TaskColumnName, unknown>> = {
      id: taskIds[i],
      project_id: projectId,
      section_id: sectionId,
      parent_task_id: null,
      lead_days: lead,
      productivity_id: rate,
      created_at: now,
      updated_at: now,
    };
    const columns = TASK_COLUMNS.map((column): [string, unknown] => {
      if (column.name in set) return [column.name, set[column.name]];
      const value = t(column.name, fileKind(column), 'fallback' in column ? column.fallback : null);
      return [column.name, 'notNull' in column ? required(value, place, column.name) : value];
    });
    const plannedDate = (name: TaskColumnName) => columns.find(([column]) => column === name)![1] as string | null;
    checkPlannedPair(place, plannedDate('planned_start'), plannedDate('planned_end'));
    statements.push(insert('tasks', columns));
  });

  file.tasks.forEach((t, i) => {
    const parent = mapped(taskMap, own(t, 'parent_task_id'));
    if (parent !== undefined) statements.push(sql('UPDATE tasks SET parent_task_id = $1 WHERE id = $2;', parent, taskIds[i]));
  });

  file.dependencies.forEach((row, i) => {
    const predecessor = mapped(taskMap, own(row, 'predecessor_id'));
    const successor = mapped(taskMap, own(row, 'successor_id'));
    if (predecessor === undefined || successor === undefined) return;
    const d = columnsOf(row, '依存関係', i);
    statements.push(
      insert('task_dependencies', [
        ['id', makeId()],
        ['predecessor_id', predecessor],
        ['successor_id', successor],
        ['dependency_type', d('dependency_type', 'text', 'FS')],
        ['lag_days', d('lag_days', 'number', 0)],
        ['is_hard', d('is_hard', 'number', 1)],
      ]),
    );
  });

  file.inspections.forEach((row, i) => {
    const task = mapped(taskMap, own(row, 'task_id'));
    const inspection = own(row, 'inspection_id');
    if (task === undefined || !knownId(context.inspectionIds, inspection)) return;
    const r = columnsOf(row, '検査', i);
    statements.push(
      insert('task_inspections', [
        ['id', makeId()],
        ['task_id', task],
        ['inspection_id', inspection],
        ['planned_date', r('planned_date', 'date')],
        ['actual_date', r('actual_date', 'date')],
        ['result', r('result', 'text')],
        ['inspector', r('inspector', 'text')],
        ['photo_refs', r('photo_refs', 'text')],
        ['notes', r('notes', 'text')],
        ['status', r('status', 'text', 'pending')],
      ]),
    );
  });

  file.applications.forEach((row, i) => {
    const inspection = own(row, 'inspection_id');
    if (!knownId(context.inspectionIds, inspection)) return;
    const r = columnsOf(row, '申請', i);
    statements.push(
      insert('task_applications', [
        ['id', makeId()],
        ['task_id', mapped(taskMap, own(row, 'task_id')) ?? null],
        ['project_id', projectId],
        ['inspection_id', inspection],
        ['submit_date', r('submit_date', 'date')],
        ['approval_date', r('approval_date', 'date')],
        ['deadline', r('deadline', 'date')],
        ['status', r('status', 'text', 'draft')],
        ['reference_number', r('reference_number', 'text')],
        ['notes', r('notes', 'text')],
      ]),
    );
  });

  // As the site-day writer does: malformed dates and unknown kinds are dropped.
  file.siteDayRecords.forEach((row, i) => {
    const text = own(row, 'date');
    const date = typeof text === 'string' ? storedDateText(text) : null;
    const kind = own(row, 'kind');
    if (date === null || !SITE_DAY_KIND_SET.has(kind)) return;
    statements.push(
      sql(
        `INSERT INTO site_day_records (project_id, date, kind, note, updated_at) VALUES ($1, $2, $3, $4, $5)
         ON CONFLICT(project_id, date) DO UPDATE SET kind = excluded.kind, note = excluded.note,
           updated_at = excluded.updated_at;`,
        projectId, date, kind, readColumn(row, 'note', 'text', rowPlace('現場日', i)), now,
      ),
    );
  });

  file.baselines.forEach((row, i) => {
    const snapshotText = own(row, 'snapshot');
    const snapshot = parseBaselineSnapshot(typeof snapshotText === 'string' ? snapshotText : null);
    if (!snapshot) return;
    const place = rowPlace('ベースライン', i);
    const b = columnsAt(row, place);
    const remapped = remapBaselineSnapshot(snapshot, taskMap, sectionMap, makeId);
    statements.push(
      insert('project_baselines', [
        ['id', makeId()],
        ['project_id', projectId],
        ['name', required(b('name', 'text'), place, 'name')],
        ['note', b('note', 'text')],
        ['snapshot', JSON.stringify(remapped)],
        ['created_at', b('created_at', 'text', now)],
      ]),
    );
  });

  const pictures: PlannedPicture[] = [];
  const pictureFolder = file.attachments.length > 0 ? `attachments/${projectId}` : null;
  file.attachments.forEach((row, i) => {
    const oldPath = own(row, 'rel_path');
    const base64 = typeof oldPath === 'string' ? file.attachmentFiles.get(oldPath) : undefined;
    if (base64 === undefined) return;
    const place = rowPlace('添付写真', i);
    const a = columnsAt(row, place);
    const relPath = `${pictureFolder}/${makeId()}.jpg`;
    pictures.push({ relPath, base64 });
    statements.push(
      insert('project_attachments', [
        ['id', makeId()],
        ['project_id', projectId],
        ['file_name', required(a('file_name', 'text'), place, 'file_name')],
        ['rel_path', relPath],
        ['mime', a('mime', 'text', 'image/jpeg')],
        ['anchor_date', required(a('anchor_date', 'date'), place, 'anchor_date')],
        ['dx', a('dx', 'number', 0)],
        ['y', a('y', 'number', 0)],
        ['width', required(a('width', 'number'), place, 'width')],
        ['height', required(a('height', 'number'), place, 'height')],
        ['z_order', a('z_order', 'number', 0)],
        ['caption', a('caption', 'text')],
        ['created_at', now],
      ]),
    );
  });

  return { projectId, name: context.name, droppedRates, pictureFolder, pictures, statements };
}
