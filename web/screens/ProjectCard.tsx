// One project of the list: a link to its page with dates and progress, and a delete button
// that shows while the pointer is over the card. The list may hold hundreds: a card off screen
// skips style, layout and paint (content-visibility) until it scrolls near, and the card is
// memoised so that typing in the search redraws only what changed. Containment clips painting
// to the box, so the box reaches 0.5 rem past the card (half the grid gap) to keep its shadow
// and focus ring.
import { memo } from 'react';
import { Link } from 'react-router';
import type { ProjectListRow } from '../data/projects';
import { completionText, earnedText, periodText, progressBarColor, sharePercent, typeBadge } from './projectList';

export function ProjectTypeBadge({ projectType }: { projectType: string }) {
  const badge = typeBadge(projectType);
  if (!badge) return null;
  return <span className={`shrink-0 rounded px-2 py-0.5 text-xs font-medium ${badge.className}`}>{badge.label}</span>;
}

export const ProjectCard = memo(function ProjectCard({
  project,
  onDelete,
}: {
  project: ProjectListRow;
  onDelete: (project: ProjectListRow) => void;
}) {
  const percent = sharePercent(project.progress);
  return (
    <div className="-m-2 p-2 [contain-intrinsic-size:auto_10rem] [content-visibility:auto]" data-project-id={project.id}>
      <div className="group relative h-full">
        <Link
          to={`/project/${project.id}`}
          className="block h-full rounded-lg border border-slate-200 bg-white p-4 shadow-sm transition hover:border-[var(--navy)] hover:shadow-md dark:border-slate-700 dark:bg-slate-800"
        >
          <div className="flex items-center gap-2 pr-8">
            <h3 className="min-w-0 truncate font-bold" title={project.name}>{project.name}</h3>
            <ProjectTypeBadge projectType={project.project_type} />
          </div>
          <dl className="mt-2 space-y-0.5 text-xs text-slate-600 dark:text-slate-400">
            {project.location ? (
              <div className="flex gap-1">
                <dt>場所:</dt>
                <dd className="min-w-0 truncate" title={project.location}>{project.location}</dd>
              </div>
            ) : null}
            {project.contractor ? (
              <div className="flex gap-1">
                <dt>施工:</dt>
                <dd className="min-w-0 truncate" title={project.contractor}>{project.contractor}</dd>
              </div>
            ) : null}
            <div className="flex gap-1">
              <dt>工期:</dt>
              <dd>{periodText(project.start_date, project.planned_end)}</dd>
            </div>
          </dl>
          <div className="mt-3 flex items-center text-xs">
            <span title="調整・注記（工事外）は件数に含めません">進捗（完了件数）</span>
            <span className="ml-auto tabular-nums" data-completion="">
              {completionText(project)}
            </span>
          </div>
          <div className="mt-1 h-1.5 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
            <div className="h-full" style={{ width: `${Math.min(100, percent)}%`, background: progressBarColor(percent) }} />
          </div>
          <div className="mt-2 flex items-center text-xs">
            <span>出来高</span>
            <span className="ml-auto tabular-nums" data-earned="">
              {earnedText(project)}
            </span>
          </div>
        </Link>
        <button
          type="button"
          title="プロジェクトを削除"
          aria-label="プロジェクトを削除"
          onClick={(event) => {
            event.preventDefault();
            event.stopPropagation();
            onDelete(project);
          }}
          className="absolute top-2 right-2 flex h-7 w-7 items-center justify-center rounded-full bg-white text-sm opacity-0 shadow transition group-hover:opacity-100 hover:bg-red-50 focus-visible:opacity-100 dark:bg-slate-700"
        >
          🗑
        </button>
      </div>
    </div>
  );
});
