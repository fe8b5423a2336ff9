// What the project list shows, as pure functions of the rows: which state is drawn, the search,
// the texts and colours of a card, and the inputs and texts of its commands.
import type { ImportResult } from '../data/projectFile';
import type { NewProjectInput, ProjectListRow } from '../data/projects';
import { toIsoDate } from '../rules';

export type ListState = 'error' | 'loading' | 'empty' | 'cards' | 'no-match';

/** Precedence of what is drawn under the search box. */
export function listState(rows: readonly ProjectListRow[] | null, error: string | null, shown: number): ListState {
  if (error !== null) return 'error';
  if (rows === null) return 'loading';
  if (rows.length === 0) return 'empty';
  return shown > 0 ? 'cards' : 'no-match';
}

type Searchable = Pick<ProjectListRow, 'name' | 'location' | 'client' | 'contractor'>;

/** A project matches when its name, location, client or contractor contains the trimmed text, ignoring case. */
export function matchesSearch(project: Searchable, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === '') return true;
  return [project.name, project.location, project.client, project.contractor].some((field) =>
    (field ?? '').toLowerCase().includes(needle),
  );
}

export function filterProjects<T extends Searchable>(rows: readonly T[], search: string): T[] {
  return rows.filter((row) => matchesSearch(row, search));
}

export interface TypeBadge {
  label: string;
  className: string;
}

const TYPE_BADGES: Record<string, TypeBadge> = {
  building: { label: '建築', className: 'bg-blue-100 text-blue-700 dark:bg-blue-950 dark:text-blue-300' },
  civil: { label: '土木', className: 'bg-green-100 text-green-700 dark:bg-green-950 dark:text-green-300' },
  both: { label: '建築+土木', className: 'bg-purple-100 text-purple-700 dark:bg-purple-950 dark:text-purple-300' },
};
const OTHER_BADGE = 'bg-slate-100 text-slate-600 dark:bg-slate-700 dark:text-slate-300';

/** The badge of a project type; a type stored by some other means shows as written (none when blank). */
export function typeBadge(projectType: string | null | undefined): TypeBadge | null {
  const known = projectType ? TYPE_BADGES[projectType] : undefined;
  if (known) return known;
  const text = (projectType ?? '').trim();
  return text === '' ? null : { label: text, className: OTHER_BADGE };
}

/** "start 〜 end", or the start alone without a planned end. */
export function periodText(start: string, plannedEnd: string | null): string {
  return plannedEnd ? `${start} 〜 ${plannedEnd}` : start;
}

/** A share (0 to 1) as a whole percent; a missing or broken figure counts as 0. */
export function sharePercent(share: number | null | undefined): number {
  return typeof share === 'number' && Number.isFinite(share) ? Math.round(share * 100) : 0;
}

type CardFigures = Pick<ProjectListRow, 'task_count' | 'completed_count' | 'progress' | 'earned' | 'weight_mode'>;

export function completionText(row: CardFigures): string {
  return `${row.completed_count ?? 0}/${row.task_count ?? 0}（${sharePercent(row.progress)}%）`;
}

export function progressBarColor(percent: number): string {
  return percent >= 100 ? 'var(--bar-complete)' : 'var(--gold)';
}

export function earnedText(row: CardFigures): string {
  return `${sharePercent(row.earned)}%（${row.weight_mode === 'cost' ? '金額按分' : '日数按分'}）`;
}

/** A small project made at once: today's date in the name, building works, usual days off. */
export function quickProjectInput(today: Date): NewProjectInput {
  const date = toIsoDate(today);
  return { name: `諸口工事 ${date}`, project_type: 'building', start_date: date };
}

/** The ids of the projects the demo command replaces. */
export function demoProjectIds(rows: readonly Pick<ProjectListRow, 'id' | 'name'>[], prefix: string): string[] {
  return rows.filter((row) => row.name.startsWith(prefix)).map((row) => row.id);
}

/** The warning after an import whose rates this PC lacks; null when nothing was dropped. */
export function importNotice(result: Pick<ImportResult, 'name' | 'droppedRates'>): string | null {
  if (!(result.droppedRates > 0)) return null;
  return `「${result.name}」を取り込みました。\n※ この PC の歩掛マスタに無い歩掛 ${result.droppedRates} 件は未指定に変更しています（日数・数量は保持）。`;
}
