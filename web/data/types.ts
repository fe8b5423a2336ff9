// Records of the database: one type per table, field for field under the column names.
// Booleans are stored as 0 and 1 and stay numbers here; nullable columns are `| null`.
// This file is the one place for these types; everything else imports them from here.

/** 0 or 1 as stored in an INTEGER boolean column. */
export type Flag = 0 | 1;

/** Calendar date "YYYY-MM-DD". */
export type IsoDate = string;
/** ISO 8601 UTC timestamp with milliseconds, as `nowIso` makes it. */
export type IsoTimestamp = string;

/** Field of work of a trade, a category, an inspection or a project. */
export type WorkField = 'building' | 'civil' | 'both';

/** Kind of a procedure template step. */
export type TemplateStepType = 'work' | 'inspection' | 'application' | 'curing';
/** Kind of a task; "note" rows stand outside the construction work. */
export type TaskStepType = TemplateStepType | 'note';

export type TaskStatus = 'pending' | 'active' | 'completed' | 'delayed';
export type DependencyType = 'FS' | 'FF' | 'SS' | 'SF';
export type InspectionType = 'application' | 'mandatory' | 'optional';
export type InspectionTiming = 'before_start' | 'during' | 'after_completion';
export type SiteDayKind = 'rain' | 'closed' | 'substitute' | 'worked' | 'excluded';
/** 0 = not weather sensitive, 1 = sensitive, 2 = strongly sensitive. */
export type WeatherSensitivity = 0 | 1 | 2;

// ---- Master tables (seeded) ----

/** m_construction_types: the 29 licensed construction trades. */
export interface ConstructionType {
  id: number;
  code: string;
  name: string;
  category: WorkField;
  license_req: string | null;
  sort_order: number;
}

/** m_work_categories: the two-level work-category tree. */
export interface WorkCategory {
  id: number;
  parent_id: number | null;
  level: 1 | 2;
  code: string;
  name: string;
  category: WorkField;
  type_id: number | null;
  sort_order: number;
}

/** Work categories keyed by id, for names of sections and the like. */
export type CategoryMap = Map<number, WorkCategory>;

/** m_procedure_templates: standard construction steps of a level-2 category. */
export interface ProcedureTemplate {
  id: number;
  category_id: number;
  step_order: number;
  step_name: string;
  step_type: TemplateStepType;
  description: string | null;
  duration_days: number | null;
  productivity: number | null;
  productivity_unit: string | null;
  required_inspection: string | null;
  required_application: string | null;
  predecessor_step: number | null;
  min_interval_days: number;
  notes: string | null;
  weather_sensitive: WeatherSensitivity;
  season_restriction: string | null;
  scope: 'renovation' | null;
}

/** m_productivity_rates: the productivity master that the user edits. */
export interface ProductivityRate {
  id: number;
  category_id: number;
  condition: string | null;
  rate: number;
  unit: string;
  crew_size: number | null;
  equipment: string | null;
  source: string | null;
  effective_date: IsoDate | null;
}

/** m_inspections: applications, notifications and inspections; tasks refer to a row by name. */
export interface Inspection {
  id: number;
  name: string;
  type: InspectionType;
  authority: string | null;
  timing: InspectionTiming;
  /** JSON list of document names. */
  required_docs: string | null;
  lead_days: number;
  category: WorkField;
  description: string | null;
}

/** holidays: public holidays keyed by date. */
export interface Holiday {
  date: IsoDate;
  name: string;
  year: number;
}

// ---- Project data ----

/** projects */
export interface Project {
  id: string;
  name: string;
  location: string | null;
  client: string | null;
  contractor: string | null;
  project_type: WorkField;
  public_works: Flag;
  start_date: IsoDate;
  planned_end: IsoDate | null;
  actual_end: IsoDate | null;
  saturday_work: Flag;
  sunday_work: Flag;
  holiday_work: Flag;
  status: string;
  /** `DayHighlight` JSON; null = default day colours. */
  day_highlight: string | null;
  /** `SectionBandSetting` JSON; null = default. */
  section_band: string | null;
  /** JSON list of `Emphasis`; null = none. */
  emphasis: string | null;
  created_at: IsoTimestamp;
  updated_at: IsoTimestamp;
}

/** project_sections: a work category placed in a project, one band of the chart. */
export interface Section {
  id: string;
  project_id: string;
  category_id: number;
  /** Shown instead of the category name; null = the category name. */
  label: string | null;
  sort_order: number;
  color_header: string;
  color_data: string;
  /** 0 = removed; left out of every project read. */
  is_active: Flag;
  /** Always printed in period prints. */
  pin_print: Flag;
}

/** tasks: one schedule row. */
export interface Task {
  id: string;
  project_id: string;
  section_id: string;
  parent_task_id: string | null;
  task_number: number | null;
  name: string;
  description: string | null;
  /** null = read from the name. */
  step_type: TaskStepType | null;
  /** Kind before the task was made a note row. */
  step_type_prev: TaskStepType | null;
  bar_text: string | null;
  /** JSON list of the task's own off days. */
  off_days: string | null;
  required_application: string | null;
  lead_days: number;
  planned_start: IsoDate | null;
  planned_end: IsoDate | null;
  actual_start: IsoDate | null;
  actual_end: IsoDate | null;
  duration_days: number | null;
  progress: number;
  status: TaskStatus;
  assignee: string | null;
  quantity: number | null;
  quantity_unit: string | null;
  completed_quantity: number | null;
  cost: number | null;
  productivity_id: number | null;
  weather_sensitive: WeatherSensitivity;
  notes: string | null;
  sort_order: number;
  created_at: IsoTimestamp;
  updated_at: IsoTimestamp;
  /** Persons per day given by hand. */
  workers_per_day: number | null;
}

/** task_dependencies: a link between two tasks. */
export interface Dependency {
  id: string;
  predecessor_id: string;
  successor_id: string;
  dependency_type: DependencyType;
  lag_days: number;
  is_hard: Flag;
}

/** task_inspections (rows come only from project files). */
export interface TaskInspection {
  id: string;
  task_id: string;
  inspection_id: number;
  planned_date: IsoDate | null;
  actual_date: IsoDate | null;
  result: string | null;
  inspector: string | null;
  photo_refs: string | null;
  notes: string | null;
  status: string;
}

/** task_applications (rows come only from project files). */
export interface TaskApplication {
  id: string;
  task_id: string | null;
  project_id: string;
  inspection_id: number;
  submit_date: IsoDate | null;
  approval_date: IsoDate | null;
  deadline: IsoDate | null;
  status: string;
  reference_number: string | null;
  notes: string | null;
}

/** project_attachments: a picture placed on the chart. */
export interface Attachment {
  id: string;
  project_id: string;
  file_name: string;
  /** "attachments/<project id>/<uuid>.jpg" relative to the data folder. */
  rel_path: string;
  mime: string;
  anchor_date: IsoDate;
  dx: number;
  y: number;
  width: number;
  height: number;
  z_order: number;
  caption: string | null;
  created_at: IsoTimestamp;
}

/** site_day_records: what happened on the site on one day. */
export interface SiteDayRecord {
  project_id: string;
  date: IsoDate;
  kind: SiteDayKind;
  note: string | null;
  updated_at: IsoTimestamp;
}

/** project_baselines: a saved plan. */
export interface Baseline {
  id: string;
  project_id: string;
  name: string;
  note: string | null;
  /** `BaselineSnapshot` JSON. */
  snapshot: string;
  created_at: IsoTimestamp;
}

/** user_templates: a section saved by the user for reuse. */
export interface UserTemplate {
  id: string;
  name: string;
  note: string | null;
  category_id: number | null;
  /** `TemplateSnapshot` JSON. */
  snapshot: string;
  created_at: IsoTimestamp;
  updated_at: IsoTimestamp;
}

/** _meta: key-value store of the database. */
export interface MetaRow {
  key: string;
  value: string;
}
