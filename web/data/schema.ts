// The schema statements that run at every start, in order. Changes are additive only: tables and
// indexes with IF NOT EXISTS, new columns by ALTER TABLE ... ADD COLUMN. The CREATE TABLE texts
// already hold the columns that most ALTERs add; those ALTERs exist for databases of earlier
// versions and are skipped where the column is there already.

/** Settings sent before the schema. journal_mode may fail harmlessly; the others must succeed. */
export const JOURNAL_PRAGMA = 'PRAGMA journal_mode = WAL;';
export const REQUIRED_PRAGMAS: readonly string[] = [
  'PRAGMA busy_timeout = 8000;',
  'PRAGMA foreign_keys = ON;',
  'PRAGMA synchronous = NORMAL;',
];

export const SCHEMA_STATEMENTS: readonly string[] = [
  // 1
  `CREATE TABLE IF NOT EXISTS m_construction_types (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    category TEXT NOT NULL,
    license_req TEXT,
    sort_order INTEGER NOT NULL
  );`,
  // 2
  `CREATE TABLE IF NOT EXISTS m_work_categories (
    id INTEGER PRIMARY KEY,
    parent_id INTEGER REFERENCES m_work_categories(id),
    level INTEGER NOT NULL,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    category TEXT NOT NULL,
    type_id INTEGER REFERENCES m_construction_types(id),
    sort_order INTEGER NOT NULL,
    UNIQUE(parent_id, code)
  );`,
  // 3-4
  'CREATE INDEX IF NOT EXISTS idx_work_categories_parent ON m_work_categories(parent_id);',
  'CREATE INDEX IF NOT EXISTS idx_work_categories_category ON m_work_categories(category);',
  // 5
  `CREATE TABLE IF NOT EXISTS m_procedure_templates (
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES m_work_categories(id),
    step_order INTEGER NOT NULL,
    step_name TEXT NOT NULL,
    step_type TEXT NOT NULL,
    description TEXT,
    duration_days REAL,
    productivity REAL,
    productivity_unit TEXT,
    required_inspection TEXT,
    required_application TEXT,
    predecessor_step INTEGER,
    min_interval_days INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    weather_sensitive INTEGER NOT NULL DEFAULT 0,
    season_restriction TEXT,
    scope TEXT,
    UNIQUE(category_id, step_order)
  );`,
  // 6
  'CREATE INDEX IF NOT EXISTS idx_proc_tmpl_category ON m_procedure_templates(category_id);',
  // 7
  `CREATE TABLE IF NOT EXISTS m_productivity_rates (
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES m_work_categories(id),
    condition TEXT,
    rate REAL NOT NULL,
    unit TEXT NOT NULL,
    crew_size INTEGER,
    equipment TEXT,
    source TEXT,
    effective_date TEXT
  );`,
  // 8
  'CREATE INDEX IF NOT EXISTS idx_productivity_category ON m_productivity_rates(category_id);',
  // 9
  `CREATE TABLE IF NOT EXISTS m_inspections (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    type TEXT NOT NULL,
    authority TEXT,
    timing TEXT NOT NULL,
    required_docs TEXT,
    lead_days INTEGER NOT NULL DEFAULT 0,
    category TEXT NOT NULL,
    description TEXT
  );`,
  // 10
  `CREATE TABLE IF NOT EXISTS holidays (
    date TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    year INTEGER NOT NULL
  );`,
  // 11
  'CREATE INDEX IF NOT EXISTS idx_holidays_year ON holidays(year);',
  // 12
  `CREATE TABLE IF NOT EXISTS projects (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    location TEXT,
    client TEXT,
    contractor TEXT,
    project_type TEXT NOT NULL,
    public_works INTEGER NOT NULL DEFAULT 0,
    start_date TEXT NOT NULL,
    planned_end TEXT,
    actual_end TEXT,
    saturday_work INTEGER NOT NULL DEFAULT 0,
    sunday_work INTEGER NOT NULL DEFAULT 0,
    holiday_work INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'active',
    day_highlight TEXT,
    section_band TEXT,
    emphasis TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );`,
  // 13
  `CREATE TABLE IF NOT EXISTS project_sections (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL REFERENCES m_work_categories(id),
    label TEXT,
    sort_order INTEGER NOT NULL,
    color_header TEXT NOT NULL DEFAULT '#1B4F72',
    color_data TEXT NOT NULL DEFAULT '#D6EAF8',
    is_active INTEGER NOT NULL DEFAULT 1
  );`,
  // 14
  'CREATE INDEX IF NOT EXISTS idx_sections_project ON project_sections(project_id);',
  // 15-16
  'ALTER TABLE project_sections ADD COLUMN label TEXT;',
  'ALTER TABLE project_sections ADD COLUMN pin_print INTEGER NOT NULL DEFAULT 0;',
  // 17
  `CREATE TABLE IF NOT EXISTS tasks (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    section_id TEXT NOT NULL REFERENCES project_sections(id) ON DELETE CASCADE,
    parent_task_id TEXT REFERENCES tasks(id),
    task_number INTEGER,
    name TEXT NOT NULL,
    description TEXT,
    step_type TEXT,
    step_type_prev TEXT,
    bar_text TEXT,
    off_days TEXT,
    required_application TEXT,
    lead_days INTEGER NOT NULL DEFAULT 0,
    planned_start TEXT,
    planned_end TEXT,
    actual_start TEXT,
    actual_end TEXT,
    duration_days INTEGER,
    progress REAL NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'pending',
    assignee TEXT,
    quantity REAL,
    quantity_unit TEXT,
    completed_quantity REAL,
    cost REAL,
    productivity_id INTEGER REFERENCES m_productivity_rates(id),
    weather_sensitive INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    sort_order INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );`,
  // 18-26
  'ALTER TABLE tasks ADD COLUMN step_type TEXT;',
  'ALTER TABLE tasks ADD COLUMN required_application TEXT;',
  'ALTER TABLE tasks ADD COLUMN lead_days INTEGER NOT NULL DEFAULT 0;',
  'ALTER TABLE tasks ADD COLUMN completed_quantity REAL;',
  'ALTER TABLE tasks ADD COLUMN cost REAL;',
  'ALTER TABLE tasks ADD COLUMN step_type_prev TEXT;',
  'ALTER TABLE tasks ADD COLUMN bar_text TEXT;',
  'ALTER TABLE tasks ADD COLUMN off_days TEXT;',
  'ALTER TABLE tasks ADD COLUMN workers_per_day REAL;',
  // 27-30
  'ALTER TABLE projects ADD COLUMN day_highlight TEXT;',
  'ALTER TABLE projects ADD COLUMN section_band TEXT;',
  'ALTER TABLE projects ADD COLUMN emphasis TEXT;',
  'ALTER TABLE m_procedure_templates ADD COLUMN scope TEXT;',
  // 31-33
  'CREATE INDEX IF NOT EXISTS idx_tasks_project ON tasks(project_id);',
  'CREATE INDEX IF NOT EXISTS idx_tasks_section ON tasks(section_id);',
  'CREATE INDEX IF NOT EXISTS idx_tasks_parent ON tasks(parent_task_id);',
  // 34
  `CREATE TABLE IF NOT EXISTS task_dependencies (
    id TEXT PRIMARY KEY,
    predecessor_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
    successor_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
    dependency_type TEXT NOT NULL DEFAULT 'FS',
    lag_days INTEGER NOT NULL DEFAULT 0,
    is_hard INTEGER NOT NULL DEFAULT 1
  );`,
  // 35-36
  'CREATE INDEX IF NOT EXISTS idx_dep_predecessor ON task_dependencies(predecessor_id);',
  'CREATE INDEX IF NOT EXISTS idx_dep_successor ON task_dependencies(successor_id);',
  // 37
  `CREATE TABLE IF NOT EXISTS task_inspections (
    id TEXT PRIMARY KEY,
    task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
    inspection_id INTEGER NOT NULL REFERENCES m_inspections(id),
    planned_date TEXT,
    actual_date TEXT,
    result TEXT,
    inspector TEXT,
    photo_refs TEXT,
    notes TEXT,
    status TEXT NOT NULL DEFAULT 'pending'
  );`,
  // 38
  'CREATE INDEX IF NOT EXISTS idx_task_insp_task ON task_inspections(task_id);',
  // 39
  `CREATE TABLE IF NOT EXISTS task_applications (
    id TEXT PRIMARY KEY,
    task_id TEXT REFERENCES tasks(id) ON DELETE SET NULL,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    inspection_id INTEGER NOT NULL REFERENCES m_inspections(id),
    submit_date TEXT,
    approval_date TEXT,
    deadline TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    reference_number TEXT,
    notes TEXT
  );`,
  // 40
  'CREATE INDEX IF NOT EXISTS idx_task_app_project ON task_applications(project_id);',
  // 41
  `CREATE TABLE IF NOT EXISTS project_attachments (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    rel_path TEXT NOT NULL,
    mime TEXT NOT NULL DEFAULT 'image/jpeg',
    anchor_date TEXT NOT NULL,
    dx REAL NOT NULL DEFAULT 0,
    y REAL NOT NULL DEFAULT 0,
    width REAL NOT NULL,
    height REAL NOT NULL,
    z_order INTEGER NOT NULL DEFAULT 0,
    caption TEXT,
    created_at TEXT NOT NULL
  );`,
  // 42
  'CREATE INDEX IF NOT EXISTS idx_attachments_project ON project_attachments(project_id);',
  // 43
  `CREATE TABLE IF NOT EXISTS site_day_records (
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    date TEXT NOT NULL,
    kind TEXT NOT NULL,
    note TEXT,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (project_id, date)
  );`,
  // 44
  `CREATE TABLE IF NOT EXISTS project_baselines (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    note TEXT,
    snapshot TEXT NOT NULL,
    created_at TEXT NOT NULL
  );`,
  // 45
  'CREATE INDEX IF NOT EXISTS idx_baselines_project ON project_baselines(project_id);',
  // 46
  `CREATE TABLE IF NOT EXISTS user_templates (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    note TEXT,
    category_id INTEGER,
    snapshot TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );`,
  // 47
  `CREATE TABLE IF NOT EXISTS _meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
  );`,
];

/** An ALTER TABLE statement (after optional white space, letters in any case). */
export function isAlterStatement(sql: string): boolean {
  return /^\s*alter\s+table\b/i.test(sql);
}

/** Table and column of an "ALTER TABLE t ADD COLUMN c …" statement, or null for any other. */
export function addedColumnOf(sql: string): { table: string; column: string } | null {
  const match = /^\s*alter\s+table\s+(\w+)\s+add\s+(?:column\s+)?(\w+)/i.exec(sql);
  return match ? { table: match[1], column: match[2] } : null;
}

const TABLE_CONSTRAINT = /^(?:constraint|primary|unique|check|foreign)\b/i;

/**
 * Table and column names of a "CREATE TABLE [IF NOT EXISTS] t (…)" statement of this file, or
 * null for any other: what a table made by that statement holds.
 */
export function createdColumnsOf(sql: string): { table: string; columns: string[] } | null {
  const match = /^\s*create\s+table\s+(?:if\s+not\s+exists\s+)?(\w+)\s*\(([\s\S]*)\)\s*;?\s*$/i.exec(sql);
  if (!match) return null;
  const definitions: string[] = [];
  let depth = 0;
  let current = '';
  for (const c of match[2]) {
    if (c === '(') depth++;
    if (c === ')') depth--;
    if (c === ',' && depth === 0) {
      definitions.push(current);
      current = '';
    } else current += c;
  }
  definitions.push(current);
  const columns = definitions
    .map((definition) => definition.trim())
    .filter((definition) => definition !== '' && !TABLE_CONSTRAINT.test(definition))
    .map((definition) => /^\w+/.exec(definition)![0]);
  return { table: match[1], columns };
}

/** The tables whose columns decide which column additions a start sends. */
export const ALTERED_TABLES: readonly string[] = [
  ...new Set(SCHEMA_STATEMENTS.map(addedColumnOf).flatMap((added) => (added ? [added.table] : []))),
];

/**
 * The schema statements a start sends, in order, given the columns each altered table has now
 * (an empty set for a table that does not exist yet): a column addition is left out when the
 * table has the column already or when the table is new and its CREATE TABLE makes the column.
 */
export function schemaStatementsFor(existingColumns: ReadonlyMap<string, ReadonlySet<string>>): string[] {
  const columnsOf = new Map<string, Set<string>>();
  for (const [table, columns] of existingColumns) columnsOf.set(table, new Set([...columns].map((c) => c.toLowerCase())));
  const sent: string[] = [];
  for (const statement of SCHEMA_STATEMENTS) {
    const created = createdColumnsOf(statement);
    const columns = created && columnsOf.get(created.table);
    // A table that is new gets the columns of its CREATE TABLE.
    if (created && columns?.size === 0) for (const column of created.columns) columns.add(column.toLowerCase());
    const added = addedColumnOf(statement);
    if (added) {
      const known = columnsOf.get(added.table);
      if (!known) throw new Error(`columns of ${added.table} not read`);
      if (known.has(added.column.toLowerCase())) continue;
      known.add(added.column.toLowerCase());
    }
    sent.push(statement);
  }
  return sent;
}
