// Turns a checked project file into the statements that write it as a new project: every id
// is made anew, references are mapped through Maps of the file's own ids, rows that refer to
// master rows this database lacks are dropped, and the pictures to write are listed. Pure:
// the caller reads the master ids, writes the pictures and runs the statements as one batch.
import { importedLeadDays } from './asbestosLeadFix';
import { parseBaselineSnapshot, remapBaselineSnapshot } from './baselineSnapshot';
import { IMPORTED_NAME_SUFFIX, own, type FileRow, type UntrustedProjectFile } from './projectFileFormat';
import { SITE_DAY_KINDS } from './siteDays';
import { placeholders, sql, type SqlStatement } from './sqlStatements';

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

/** The row's own value; null when missing or null, or the default given. */
function value(row: FileRow, key: string, fallback: unknown = null): unknown {
  const v = own(row, key);
  return v === undefined || v === null ? fallback : v;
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
  if (typeof text !== 'string') return text;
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
const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

export function planProjectImport(file: UntrustedProjectFile, context: ImportContext): ImportPlan {
  const { now, makeId } = context;
  const projectId = makeId();
  const sectionIds = file.sections.map(() => makeId());
  const taskIds = file.tasks.map(() => makeId());
  const sectionMap = idMap(file.sections, sectionIds);
  const taskMap = idMap(file.tasks, taskIds);
  const statements: SqlStatement[] = [];
  const p = file.project;

  statements.push(
    insert('projects', [
      ['id', projectId],
      ['name', context.name],
      ['location', value(p, 'location')],
      ['client', value(p, 'client')],
      ['contractor', value(p, 'contractor')],
      ['project_type', value(p, 'project_type', 'building')],
      ['public_works', value(p, 'public_works', 0)],
      ['start_date', value(p, 'start_date')],
      ['planned_end', value(p, 'planned_end')],
      ['actual_end', value(p, 'actual_end')],
      ['saturday_work', value(p, 'saturday_work', 0)],
      ['sunday_work', value(p, 'sunday_work', 0)],
      ['holiday_work', value(p, 'holiday_work', 0)],
      ['status', value(p, 'status', 'active')],
      ['day_highlight', value(p, 'day_highlight')],
      ['section_band', value(p, 'section_band')],
      ['emphasis', remapEmphasisText(value(p, 'emphasis'), sectionMap)],
      ['created_at', now],
      ['updated_at', now],
    ]),
  );

  file.sections.forEach((s, i) => {
    statements.push(
      insert('project_sections', [
        ['id', sectionIds[i]],
        ['project_id', projectId],
        ['category_id', value(s, 'category_id')],
        ['label', value(s, 'label')],
        ['sort_order', value(s, 'sort_order', 0)],
        ['color_header', value(s, 'color_header', '#1B4F72')],
        ['color_data', value(s, 'color_data', '#D6EAF8')],
        ['is_active', 1],
        ['pin_print', value(s, 'pin_print', 0)],
      ]),
    );
  });

  let droppedRates = 0;
  file.tasks.forEach((t, i) => {
    let rate = value(t, 'productivity_id');
    if (rate !== null && !knownId(context.rateIds, rate)) {
      rate = null;
      droppedRates++;
    }
    const lead = importedLeadDays(
      { lead_days: own(t, 'lead_days'), step_type: own(t, 'step_type'), required_application: own(t, 'required_application') },
      file.appVersion,
    );
    statements.push(
      insert('tasks', [
        ['id', taskIds[i]],
        ['project_id', projectId],
        ['section_id', mapped(sectionMap, own(t, 'section_id')) ?? null],
        ['parent_task_id', null],
        ['task_number', value(t, 'task_number')],
        ['name', value(t, 'name')],
        ['description', value(t, 'description')],
        ['step_type', value(t, 'step_type')],
        ['required_application', value(t, 'required_application')],
        ['lead_days', lead],
        ['planned_start', value(t, 'planned_start')],
        ['planned_end', value(t, 'planned_end')],
        ['actual_start', value(t, 'actual_start')],
        ['actual_end', value(t, 'actual_end')],
        ['duration_days', value(t, 'duration_days')],
        ['progress', value(t, 'progress', 0)],
        ['status', value(t, 'status', 'pending')],
        ['assignee', value(t, 'assignee')],
        ['quantity', value(t, 'quantity')],
        ['quantity_unit', value(t, 'quantity_unit')],
        ['completed_quantity', value(t, 'completed_quantity')],
        ['cost', value(t, 'cost')],
        ['productivity_id', rate],
        ['weather_sensitive', value(t, 'weather_sensitive', 0)],
        ['notes', value(t, 'notes')],
        ['sort_order', value(t, 'sort_order', 0)],
        ['step_type_prev', value(t, 'step_type_prev')],
        ['bar_text', value(t, 'bar_text')],
        ['off_days', value(t, 'off_days')],
        ['workers_per_day', value(t, 'workers_per_day')],
        ['created_at', now],
        ['updated_at', now],
      ]),
    );
  });

  file.tasks.forEach((t, i) => {
    const parent = mapped(taskMap, own(t, 'parent_task_id'));
    if (parent !== undefined) statements.push(sql('UPDATE tasks SET parent_task_id = $1 WHERE id = $2;', parent, taskIds[i]));
  });

  for (const d of file.dependencies) {
    const predecessor = mapped(taskMap, own(d, 'predecessor_id'));
    const successor = mapped(taskMap, own(d, 'successor_id'));
    if (predecessor === undefined || successor === undefined) continue;
    statements.push(
      insert('task_dependencies', [
        ['id', makeId()],
        ['predecessor_id', predecessor],
        ['successor_id', successor],
        ['dependency_type', value(d, 'dependency_type', 'FS')],
        ['lag_days', value(d, 'lag_days', 0)],
        ['is_hard', value(d, 'is_hard', 1)],
      ]),
    );
  }

  for (const r of file.inspections) {
    const task = mapped(taskMap, own(r, 'task_id'));
    const inspection = own(r, 'inspection_id');
    if (task === undefined || !knownId(context.inspectionIds, inspection)) continue;
    statements.push(
      insert('task_inspections', [
        ['id', makeId()],
        ['task_id', task],
        ['inspection_id', inspection],
        ['planned_date', value(r, 'planned_date')],
        ['actual_date', value(r, 'actual_date')],
        ['result', value(r, 'result')],
        ['inspector', value(r, 'inspector')],
        ['photo_refs', value(r, 'photo_refs')],
        ['notes', value(r, 'notes')],
        ['status', value(r, 'status', 'pending')],
      ]),
    );
  }

  for (const r of file.applications) {
    const inspection = own(r, 'inspection_id');
    if (!knownId(context.inspectionIds, inspection)) continue;
    statements.push(
      insert('task_applications', [
        ['id', makeId()],
        ['task_id', mapped(taskMap, own(r, 'task_id')) ?? null],
        ['project_id', projectId],
        ['inspection_id', inspection],
        ['submit_date', value(r, 'submit_date')],
        ['approval_date', value(r, 'approval_date')],
        ['deadline', value(r, 'deadline')],
        ['status', value(r, 'status', 'draft')],
        ['reference_number', value(r, 'reference_number')],
        ['notes', value(r, 'notes')],
      ]),
    );
  }

  // As the site-day writer does: malformed dates and unknown kinds are dropped.
  for (const r of file.siteDayRecords) {
    const date = own(r, 'date');
    const kind = own(r, 'kind');
    if (typeof date !== 'string' || !DATE_TEXT.test(date) || !SITE_DAY_KIND_SET.has(kind)) continue;
    statements.push(
      sql(
        `INSERT INTO site_day_records (project_id, date, kind, note, updated_at) VALUES ($1, $2, $3, $4, $5)
         ON CONFLICT(project_id, date) DO UPDATE SET kind = excluded.kind, note = excluded.note,
           updated_at = excluded.updated_at;`,
        projectId, date, kind, value(r, 'note'), now,
      ),
    );
  }

  for (const b of file.baselines) {
    const snapshotText = own(b, 'snapshot');
    const snapshot = parseBaselineSnapshot(typeof snapshotText === 'string' ? snapshotText : null);
    if (!snapshot) continue;
    const remapped = remapBaselineSnapshot(snapshot, taskMap, sectionMap, makeId);
    statements.push(
      insert('project_baselines', [
        ['id', makeId()],
        ['project_id', projectId],
        ['name', value(b, 'name')],
        ['note', value(b, 'note')],
        ['snapshot', JSON.stringify(remapped)],
        ['created_at', value(b, 'created_at', now)],
      ]),
    );
  }

  const pictures: PlannedPicture[] = [];
  const pictureFolder = file.attachments.length > 0 ? `attachments/${projectId}` : null;
  for (const a of file.attachments) {
    const oldPath = own(a, 'rel_path');
    const base64 = typeof oldPath === 'string' ? file.attachmentFiles.get(oldPath) : undefined;
    if (base64 === undefined) continue;
    const relPath = `${pictureFolder}/${makeId()}.jpg`;
    pictures.push({ relPath, base64 });
    statements.push(
      insert('project_attachments', [
        ['id', makeId()],
        ['project_id', projectId],
        ['file_name', value(a, 'file_name')],
        ['rel_path', relPath],
        ['mime', value(a, 'mime', 'image/jpeg')],
        ['anchor_date', value(a, 'anchor_date')],
        ['dx', value(a, 'dx', 0)],
        ['y', value(a, 'y', 0)],
        ['width', value(a, 'width')],
        ['height', value(a, 'height')],
        ['z_order', value(a, 'z_order', 0)],
        ['caption', value(a, 'caption')],
        ['created_at', now],
      ]),
    );
  }

  return { projectId, name: context.name, droppedRates, pictureFolder, pictures, statements };
}
