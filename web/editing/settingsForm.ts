// The project settings form: its state from the project row, the checks, the patch and the
// calendar-day shift that moving the start date implies.
import type { ProjectPatch } from '../data/projects';
import type { IsoDate, Project, WorkField } from '../data/types';
import { dateEntryProblem, diffDays, parseIsoDate } from '../rules';

export interface SettingsForm {
  name: string;
  location: string;
  client: string;
  contractor: string;
  projectType: WorkField;
  publicWorks: boolean;
  startDate: string;
  plannedEnd: string;
  saturdayWork: boolean;
  sundayWork: boolean;
  holidayWork: boolean;
  /** Move every task by the start shift as well. */
  shiftTasks: boolean;
}

export const PROJECT_TYPE_OPTIONS: ReadonlyArray<{ value: WorkField; label: string }> = [
  { value: 'building', label: '建築工事' },
  { value: 'civil', label: '土木工事' },
  { value: 'both', label: '建築＋土木' },
];

export function initialSettingsForm(project: Project): SettingsForm {
  return {
    name: project.name,
    location: project.location ?? '',
    client: project.client ?? '',
    contractor: project.contractor ?? '',
    projectType: project.project_type,
    publicWorks: Boolean(project.public_works),
    startDate: project.start_date ?? '',
    plannedEnd: project.planned_end ?? '',
    saturdayWork: Boolean(project.saturday_work),
    sundayWork: Boolean(project.sunday_work),
    holidayWork: Boolean(project.holiday_work),
    shiftTasks: true,
  };
}

/** Calendar days from the stored start to the typed one; 0 when empty, unchanged or unreadable. */
export function startShift(storedStart: IsoDate | null | undefined, startField: string): number {
  if (!startField || !storedStart || startField === storedStart) return 0;
  const days = diffDays(parseIsoDate(storedStart), parseIsoDate(startField));
  return Number.isFinite(days) ? days : 0;
}

/** The first reason the form cannot be saved, or null. */
export function validateSettings(form: SettingsForm): string | null {
  if (form.name.trim() === '') return '工事名を入力してください。';
  // The start date is required by the row; an empty one is refused rather than stored.
  if (form.startDate === '') return '着工日を入力してください。';
  const outOfRange = dateEntryProblem('着工日', form.startDate) ?? dateEntryProblem('竣工予定日', form.plannedEnd);
  if (outOfRange !== null) return outOfRange;
  if (form.plannedEnd !== '' && form.plannedEnd <= form.startDate) return '竣工予定日は着工日より後にしてください。';
  return null;
}

const textOrNull = (value: string): string | null => {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
};

export function settingsPatch(form: SettingsForm): ProjectPatch {
  return {
    name: form.name.trim(),
    location: textOrNull(form.location),
    client: textOrNull(form.client),
    contractor: textOrNull(form.contractor),
    project_type: form.projectType,
    public_works: form.publicWorks,
    start_date: form.startDate,
    planned_end: form.plannedEnd === '' ? null : form.plannedEnd,
    saturday_work: form.saturdayWork,
    sunday_work: form.sundayWork,
    holiday_work: form.holidayWork,
  };
}

/** Days every task moves on save: the start shift when the box is ticked, else 0. */
export function taskShiftDays(storedStart: IsoDate | null | undefined, form: SettingsForm): number {
  return form.shiftTasks ? startShift(storedStart, form.startDate) : 0;
}
