// Form state of the new-project wizard and the pure rules over it: step validity, building
// names, the height hints and the texts of the summary step.
import type { NewProjectInput } from '../data/projects';
import type { Holiday, UserTemplate, WorkCategory, WorkField } from '../data/types';
import { dateEntryProblem, numberOrNull } from '../rules';

export interface WizardBuilding {
  name: string;
  /** 0 = not entered; a refused entry (negative, or NaN for no number) is kept until mended. */
  heightM: number;
}

export interface WizardForm {
  name: string;
  location: string;
  client: string;
  contractor: string;
  project_type: WorkField;
  public_works: boolean;
  renovation: boolean;
  start_date: string;
  saturday_work: boolean;
  sunday_work: boolean;
  holiday_work: boolean;
  selected: ReadonlySet<number>;
  /** In the order they were ticked. */
  myTemplates: readonly UserTemplate[];
  buildings: readonly WizardBuilding[];
  /** 0 = not entered, a refused entry kept as for heights; only for the requirement table. */
  floorAreaM2: number;
}

export const WIZARD_STEPS = ['1. 基本情報', '2. 棟・規模', '3. 工種選択', '4. 休日設定', '5. 確認・申請'] as const;
export const LAST_STEP = WIZARD_STEPS.length - 1;

export function initialWizardForm(today: string): WizardForm {
  return {
    name: '',
    location: '',
    client: '',
    contractor: '',
    project_type: 'building',
    public_works: false,
    renovation: false,
    start_date: today,
    saturday_work: true,
    sunday_work: false,
    holiday_work: false,
    selected: new Set(),
    myTemplates: [],
    buildings: [{ name: '', heightM: 0 }],
    floorAreaM2: 0,
  };
}

/**
 * The ticked categories of the trees the project type shows. Ticks under the other type are kept
 * for when the user switches back, but count nowhere: not for validity, the counts or the table.
 */
export function shownSelection(form: Pick<WizardForm, 'selected' | 'project_type'>, categories: readonly WorkCategory[]): number[] {
  const fields = new Set<WorkField>(treeFieldsOf(form.project_type));
  const shown = new Set(categories.filter((c) => fields.has(c.category)).map((c) => c.id));
  return [...form.selected].filter((id) => shown.has(id));
}

/** Whether the step (0-based) lets the user go on; `shownTicks` is the size of `shownSelection`. */
export function stepValid(step: number, form: WizardForm, shownTicks: number): boolean {
  switch (step) {
    case 0:
      return form.name.trim() !== '' && form.start_date !== '' && startDateProblem(form.start_date) === null;
    case 1:
      return (
        form.buildings.length > 0 &&
        duplicateBuildingLabels(form.buildings).size === 0 &&
        form.buildings.every((b) => measureAccepted(b.heightM)) &&
        measureAccepted(form.floorAreaM2)
      );
    case 2:
      return shownTicks > 0 || form.myTemplates.length > 0;
    default:
      return true;
  }
}

/** Why the typed start date cannot be used, or null. */
export function startDateProblem(date: string): string | null {
  return dateEntryProblem('着工日', date);
}

export const PROJECT_TYPE_LABELS: Record<WorkField, string> = {
  building: '建築工事',
  civil: '土木工事',
  both: '建築＋土木',
};

/** Fields of the tree types a project type shows, in placing order. */
export function treeFieldsOf(type: WorkField): Array<'building' | 'civil'> {
  if (type === 'both') return ['building', 'civil'];
  return [type];
}

/** Letters of the n-th building (n from 1), counted in bijective base 26: A…Z, AA, AB… */
export function buildingLetters(n: number): string {
  let letters = '';
  let rest = n;
  while (rest > 0) {
    const digit = (rest - 1) % 26;
    letters = String.fromCharCode(65 + digit) + letters;
    rest = Math.floor((rest - 1) / 26);
  }
  return letters;
}

export function buildingLetterName(n: number): string {
  return `${buildingLetters(n)}棟`;
}

/**
 * A lone unnamed building becomes "A棟" first; the new one takes the first letter name that no
 * building carries (so a removed name comes back before a later one) and the first one's height.
 */
export function addBuilding(buildings: readonly WizardBuilding[]): WizardBuilding[] {
  const list =
    buildings.length === 1 && buildings[0].name.trim() === '' ? [{ ...buildings[0], name: buildingLetterName(1) }] : [...buildings];
  const taken = new Set(list.map((b) => b.name.trim()));
  let n = 1;
  while (taken.has(buildingLetterName(n))) n++;
  list.push({ name: buildingLetterName(n), heightM: buildings[0]?.heightM ?? 0 });
  return list;
}

export const DUPLICATE_BUILDING_MESSAGE = '棟名が重複しています';

/**
 * Indexes of the buildings whose label (the trimmed name, or the number for an unnamed one)
 * another building shares. The generator keys scaffolding and per-building notices by label,
 * so two equal labels would share one notice and one scaffold step.
 */
export function duplicateBuildingLabels(buildings: readonly WizardBuilding[]): Set<number> {
  const byLabel = new Map<string, number[]>();
  buildings.forEach((building, index) => {
    const label = buildingLabelOf(building, index, buildings.length);
    if (label === null) return;
    byLabel.set(label, [...(byLabel.get(label) ?? []), index]);
  });
  return new Set([...byLabel.values()].filter((indexes) => indexes.length > 1).flat());
}

/** The last remaining building cannot be removed. */
export function removeBuilding(buildings: readonly WizardBuilding[], index: number): WizardBuilding[] {
  if (buildings.length <= 1) return [...buildings];
  return buildings.filter((_, i) => i !== index);
}

/** A measure's entry: empty is 0 (not entered); a negative number stays as typed, no number is NaN. */
export function parseMeasure(text: string): number {
  return text.trim() === '' ? 0 : (numberOrNull(text) ?? NaN);
}

/** A measure the wizard can use: a finite number of 0 or more. */
export function measureAccepted(value: number): boolean {
  return Number.isFinite(value) && value >= 0;
}

/** 0 (not entered) shows as an empty field. */
export function measureText(value: number): string {
  return value === 0 ? '' : String(value);
}

/** The greatest accepted height; a refused one counts for nothing while it is mended. */
export function maxHeightOf(buildings: readonly WizardBuilding[]): number {
  return Math.max(0, ...buildings.map((b) => b.heightM).filter(measureAccepted));
}

/** The lines of the automatic judgement under the building rows. */
export function heightHints(buildings: readonly WizardBuilding[]): string[] {
  const h = maxHeightOf(buildings);
  const lines: string[] = [];
  if (h > 31) lines.push(`・高さ ${h}m → 建設工事計画届（労基署・31m超）が必要`);
  if (h >= 10 && h <= 31) lines.push(`・高さ ${h}m → 足場設置届の対象になり得ます（10m以上）`);
  if (h >= 20) lines.push(`・高さ ${h}m → 中高層条例（自治体）の届出を確認`);
  if (h === 0) lines.push('・高さ未入力。足場・工事計画届の判定は「要確認」になります');
  if (buildings.length > 1) lines.push(`・${buildings.length} 棟を連続施工として自動展開します`);
  return lines;
}

export function buildingNamePlaceholder(index: number, count: number): string {
  return count > 1 ? `例: ${buildingLetterName(index + 1)}` : '（単棟なら空欄でOK）';
}

/** The label of a building in section names; none with a single building. */
export function buildingLabelOf(building: WizardBuilding, index: number, count: number): string | null {
  if (count <= 1) return null;
  const name = building.name.trim();
  return name === '' ? `${index + 1}棟` : name;
}

/** Ticking adds a template at the end of the choice; unticking removes it. */
export function toggleTemplate(chosen: readonly UserTemplate[], template: UserTemplate): UserTemplate[] {
  return chosen.some((t) => t.id === template.id) ? chosen.filter((t) => t.id !== template.id) : [...chosen, template];
}

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/** The project row the form stands for. */
export function newProjectInputOf(form: WizardForm): NewProjectInput {
  return {
    name: form.name.trim(),
    location: trimmedOrNull(form.location),
    client: trimmedOrNull(form.client),
    contractor: trimmedOrNull(form.contractor),
    project_type: form.project_type,
    public_works: form.public_works,
    start_date: form.start_date,
    saturday_work: form.saturday_work,
    sunday_work: form.sunday_work,
    holiday_work: form.holiday_work,
  };
}

/** The categories the requirement table judges: the shown ticks, then each chosen template's category. */
export function requirementCategoryIds(form: WizardForm, shownTicks: readonly number[]): number[] {
  const ids = [...shownTicks];
  for (const template of form.myTemplates) if (template.category_id !== null) ids.push(template.category_id);
  return ids;
}

export function workdaysLabel(form: Pick<WizardForm, 'saturday_work' | 'sunday_work' | 'holiday_work'>): string {
  const parts = ['月〜金'];
  if (form.saturday_work) parts.push('土');
  if (form.sunday_work) parts.push('日');
  if (form.holiday_work) parts.push('祝日');
  return parts.join('・');
}

export function buildingComposition(buildings: readonly WizardBuilding[]): string {
  if (buildings.length === 1) return '単棟';
  const names = buildings.map((b, i) => (b.name.trim() === '' ? `${i + 1}棟` : b.name));
  return `${buildings.length} 棟（${names.join('・')}）`;
}

export const HOLIDAY_PREVIEW_COUNT = 18;

/**
 * The first holidays from the start date on, as "MM-DD" (the whole date once they reach into the
 * next year, or 元日 would show twice) and name.
 */
export function holidayPreview(
  holidays: readonly Holiday[],
  startDate: string,
): Array<{ date: string; dayLabel: string; name: string }> {
  const shown = holidays
    .filter((h) => h.date >= startDate)
    .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0))
    .slice(0, HOLIDAY_PREVIEW_COUNT);
  const years = new Set(shown.map((h) => h.date.slice(0, 4)));
  return shown.map((h) => ({ date: h.date, dayLabel: years.size > 1 ? h.date : h.date.slice(5), name: h.name }));
}

/** The preview's heading names the years of the holidays it lists (the start year while it lists none). */
export function holidayPreviewTitle(startDate: string, shown: ReadonlyArray<{ date: string }>): string {
  const first = shown.length > 0 ? shown[0].date.slice(0, 4) : startDate.slice(0, 4);
  const last = shown.length > 0 ? shown[shown.length - 1].date.slice(0, 4) : first;
  return `${first === last ? first : `${first}〜${last}`} 年の祝日（一部表示）`;
}

/** Year of a "YYYY-MM-DD" text, or null when it has none. */
export function yearOf(date: string): number | null {
  const match = /^(\d{4})-\d{2}-\d{2}$/.exec(date);
  return match ? Number(match[1]) : null;
}
