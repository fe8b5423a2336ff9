// The project page's header: name, settings button, details and the progress figures.
import type { Project } from '../data/types';
import type { StatusCounts } from '../rules';

interface ProjectHeaderProps {
  project: Project;
  counts: StatusCounts;
  earned: { percent: number; mode: 'cost' | 'days' } | null;
  onOpenSettings: () => void;
}

export function ProjectHeader({ project, counts, earned, onOpenSettings }: ProjectHeaderProps) {
  const details = [
    project.location ? `場所: ${project.location}` : null,
    project.client ? `発注: ${project.client}` : null,
    project.contractor ? `施工: ${project.contractor}` : null,
  ].filter((x): x is string => x !== null);
  return (
    <header className="flex flex-wrap items-start justify-between gap-4 border-b border-slate-200 bg-white px-4 py-3 short:py-1 dark:border-slate-700 dark:bg-slate-800">
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <h1 className="truncate text-lg font-bold" style={{ color: 'var(--heading)' }} title={project.name}>
            {project.name}
          </h1>
          <button
            type="button"
            className="no-print shrink-0 rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-600 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-300 dark:hover:bg-slate-700"
            title="プロジェクト設定（工期・基本情報・稼働曜日）"
            onClick={onOpenSettings}
          >
            ⚙ 設定
          </button>
        </div>
        {/* One line whatever the details' length: each is cut, the whole in its tooltip. */}
        <div className="mt-1 flex min-w-0 gap-x-4 text-xs whitespace-nowrap text-slate-500 dark:text-slate-400">
          {details.map((text) => (
            <span key={text} className="min-w-0 truncate" title={text}>
              {text}
            </span>
          ))}
          <span className="shrink-0">
            工期: {project.start_date}
            {project.planned_end ? ` 〜 ${project.planned_end}` : ''}
          </span>
        </div>
      </div>
      <div className="min-w-[240px] text-xs text-slate-600 dark:text-slate-300" data-progress="">
        <div className="flex justify-between gap-2">
          <span title="調整・注記（工事外）は件数に含めません">進捗（完了件数）</span>
          <span className="tabular-nums" data-completed="">
            {counts.completed}/{counts.total} ({counts.pct}%)
          </span>
        </div>
        <div className="my-1 h-1.5 overflow-hidden rounded bg-slate-200 dark:bg-slate-700">
          <div
            className="h-full"
            data-progress-bar=""
            style={{ width: `${Math.min(100, counts.pct)}%`, background: counts.pct >= 100 ? 'var(--bar-complete)' : 'var(--gold)' }}
          />
        </div>
        <div className="flex gap-3">
          <span>進行中 {counts.active}</span>
          <span className="text-red-600 dark:text-red-400">遅延 {counts.delayed}</span>
          {earned && (
            <span
              className="ml-auto tabular-nums"
              data-earned=""
              title="S字曲線・半月出来高と同じ按分基準の実績累計（完了件数の%とは基準が異なります）"
            >
              出来高 {earned.percent}%（{earned.mode === 'cost' ? '金額' : '日数'}按分）
            </span>
          )}
        </div>
      </div>
    </header>
  );
}
