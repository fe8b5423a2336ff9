// The user-template format: a section saved for reuse (user_templates.snapshot), with its
// builder, a defensive reader, the placement on the calendar and a summary.
import {
  addDays,
  addWorkingDays,
  countWorkingDays,
  nextWorkingDay,
  parseIsoDate,
  toIsoDate,
  type CalendarRules,
} from '../rules';
import type { Dependency, DependencyType, IsoDate, Section, Task, TaskStepType } from './types';

export const TEMPLATE_NAME_MAX = 60;

export interface TemplateStep {
  name: string;
  barText: string | null;
  description: string | null;
  stepType: TaskStepType | null;
  stepTypePrev: TaskStepType | null;
  requiredApplication: string | null;
  leadDays: number;
  /** Working days from the template's first day to the step's start; null when undated. */
  offset: number | null;
  /** Working days of the step; null exactly when offset is null. */
  duration: number | null;
  quantityUnit: string | null;
  productivityId: number | null;
  workersPerDay: number | null;
  weatherSensitive: 0 | 1 | 2;
}

export interface TemplateLink {
  from: number;
  to: number;
  type: DependencyType;
  lag: number;
}

export interface TemplateSnapshot {
  v: 1;
  categoryId: number;
  sourceLabel: string;
  colorHeader: string | null;
  colorData: string | null;
  steps: TemplateStep[];
  deps: TemplateLink[];
}

export interface PlacedTemplateStep {
  index: number;
  start: IsoDate | null;
  end: IsoDate | null;
  duration: number | null;
}

export interface TemplatePlacement {
  steps: PlacedTemplateStep[];
  endDate: IsoDate | null;
}

export interface TemplateSummary {
  steps: number;
  deps: number;
  spanWorkdays: number;
  undated: number;
}

const STEP_TYPES = new Set<string>(['work', 'inspection', 'application', 'curing', 'note']);
const LINK_TYPES = new Set<string>(['FS', 'FF', 'SS', 'SF']);
const COLOR = /^#[0-9a-fA-F]{6}$/;

function colorOrNull(value: unknown): string | null {
  return typeof value === 'string' && COLOR.test(value) ? value : null;
}

function dayBefore(date: IsoDate): IsoDate {
  return toIsoDate(addDays(parseIsoDate(date), -1));
}

export function buildTemplateSnapshot(
  section: Pick<Section, 'category_id' | 'color_header' | 'color_data'>,
  sourceLabel: string,
  tasks: readonly Task[],
  links: readonly Dependency[],
  rules: CalendarRules,
): TemplateSnapshot {
  const sorted = [...tasks].sort((a, b) => a.sort_order - b.sort_order);
  let anchor: IsoDate | null = null;
  for (const task of sorted) {
    if (task.planned_start && (anchor === null || task.planned_start < anchor)) anchor = task.planned_start;
  }
  const steps = sorted.map((task): TemplateStep => {
    let offset: number | null = null;
    let duration: number | null = null;
    if (task.planned_start) {
      const start = task.planned_start;
      if (anchor !== null) {
        offset = start <= anchor ? 0 : countWorkingDays(parseIsoDate(anchor), parseIsoDate(dayBefore(start)), rules);
      }
      const end = task.planned_end && task.planned_end >= start ? task.planned_end : start;
      duration = Math.max(1, countWorkingDays(parseIsoDate(start), parseIsoDate(end), rules));
    }
    const barText = task.bar_text?.trim() ? task.bar_text.trim() : null;
    return {
      name: task.name,
      barText,
      description: task.description ?? null,
      stepType: task.step_type ?? null,
      stepTypePrev: task.step_type_prev ?? null,
      requiredApplication: task.required_application ?? null,
      leadDays: Number.isFinite(task.lead_days) ? task.lead_days : 0,
      offset,
      duration,
      quantityUnit: task.quantity_unit ?? null,
      productivityId: task.productivity_id ?? null,
      workersPerDay: task.workers_per_day ?? null,
      weatherSensitive: task.weather_sensitive ?? 0,
    };
  });
  const position = new Map(sorted.map((task, i) => [task.id, i]));
  const deps: TemplateLink[] = [];
  for (const link of links) {
    const from = position.get(link.predecessor_id);
    const to = position.get(link.successor_id);
    if (from === undefined || to === undefined || from === to) continue;
    deps.push({ from, to, type: link.dependency_type, lag: link.lag_days ?? 0 });
  }
  return {
    v: 1,
    categoryId: section.category_id,
    sourceLabel,
    colorHeader: colorOrNull(section.color_header),
    colorData: colorOrNull(section.color_data),
    steps,
    deps,
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

function isNonNegativeInteger(value: unknown): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0;
}

function stepTypeOrNull(value: unknown): TaskStepType | null {
  return typeof value === 'string' && STEP_TYPES.has(value) ? (value as TaskStepType) : null;
}

/** Reads a stored template; null when it is unusable. Bad steps and links are dropped. */
export function parseTemplateSnapshot(text: string | null | undefined): TemplateSnapshot | null {
  if (!text) return null;
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(data) || data.v !== 1 || !Array.isArray(data.steps)) return null;
  if (typeof data.categoryId !== 'number' || !Number.isInteger(data.categoryId)) return null;

  const steps: TemplateStep[] = [];
  const positions = new Map<number, number>();
  data.steps.forEach((raw: unknown, oldIndex: number) => {
    if (!isRecord(raw) || typeof raw.name !== 'string' || raw.name.trim() === '') return;
    const dated = isNonNegativeInteger(raw.offset) && isNonNegativeInteger(raw.duration) && raw.duration >= 1;
    positions.set(oldIndex, steps.length);
    steps.push({
      name: raw.name,
      barText: textOrNull(raw.barText),
      description: textOrNull(raw.description),
      stepType: stepTypeOrNull(raw.stepType),
      stepTypePrev: stepTypeOrNull(raw.stepTypePrev),
      requiredApplication: textOrNull(raw.requiredApplication),
      leadDays: isNonNegativeInteger(raw.leadDays) ? raw.leadDays : 0,
      offset: dated ? (raw.offset as number) : null,
      duration: dated ? (raw.duration as number) : null,
      quantityUnit: textOrNull(raw.quantityUnit),
      productivityId: isNonNegativeInteger(raw.productivityId) ? raw.productivityId : null,
      workersPerDay:
        typeof raw.workersPerDay === 'number' && Number.isFinite(raw.workersPerDay) && raw.workersPerDay > 0
          ? raw.workersPerDay
          : null,
      weatherSensitive: raw.weatherSensitive === 1 || raw.weatherSensitive === 2 ? raw.weatherSensitive : 0,
    });
  });
  if (steps.length === 0) return null;

  const deps: TemplateLink[] = [];
  if (Array.isArray(data.deps)) {
    for (const raw of data.deps as unknown[]) {
      if (!isRecord(raw) || typeof raw.from !== 'number' || typeof raw.to !== 'number') continue;
      const from = positions.get(raw.from);
      const to = positions.get(raw.to);
      if (from === undefined || to === undefined || from === to) continue;
      const type = typeof raw.type === 'string' && LINK_TYPES.has(raw.type) ? (raw.type as DependencyType) : 'FS';
      const lag = typeof raw.lag === 'number' && Number.isFinite(raw.lag) ? Math.trunc(raw.lag) + 0 : 0;
      deps.push({ from, to, type, lag });
    }
  }
  return {
    v: 1,
    categoryId: data.categoryId,
    sourceLabel: typeof data.sourceLabel === 'string' ? data.sourceLabel : '',
    colorHeader: colorOrNull(data.colorHeader),
    colorData: colorOrNull(data.colorData),
    steps,
    deps,
  };
}

/** Dates of each step when the template starts on `startDate` (day 1 = first working day). */
export function placeTemplate(snapshot: TemplateSnapshot, startDate: IsoDate, rules: CalendarRules): TemplatePlacement {
  const day1 = nextWorkingDay(parseIsoDate(startDate), rules);
  let endDate: IsoDate | null = null;
  const steps = snapshot.steps.map((step, index): PlacedTemplateStep => {
    if (step.offset === null || step.duration === null) return { index, start: null, end: null, duration: null };
    const startDay = addWorkingDays(day1, step.offset + 1, rules);
    const start = toIsoDate(startDay);
    const end = toIsoDate(addWorkingDays(startDay, step.duration, rules));
    if (endDate === null || end > endDate) endDate = end;
    return { index, start, end, duration: step.duration };
  });
  return { steps, endDate };
}

export function templateSummary(snapshot: TemplateSnapshot): TemplateSummary {
  let spanWorkdays = 0;
  let undated = 0;
  for (const step of snapshot.steps) {
    if (step.offset === null || step.duration === null) undated += 1;
    else spanWorkdays = Math.max(spanWorkdays, step.offset + step.duration);
  }
  return { steps: snapshot.steps.length, deps: snapshot.deps.length, spanWorkdays, undated };
}

/** Runs of white space become one blank, ends trimmed; null when empty or too long. */
export function normalizeTemplateName(text: string): string | null {
  const name = text.replace(/\s+/g, ' ').trim();
  if (name === '' || Array.from(name).length > TEMPLATE_NAME_MAX) return null;
  return name;
}
