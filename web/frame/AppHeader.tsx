// The header bar of the application shell.
import { Link, useLocation } from 'react-router';

const SECTIONS = [
  { to: '/reference', label: '📖 申請・検査', tooltip: '申請・検査リファレンス' },
  { to: '/productivity', label: '⚙ 施工歩掛', tooltip: '施工歩掛マスタの編集' },
];

const ABOUT_TOOLTIP =
  '情報・サポート（困ったときの［サポート用の情報をコピー］・使用許諾条件・第三者ソフトウェア）';

export function AppHeader({ projectName, version }: { projectName: string | null; version: string }) {
  const { pathname } = useLocation();
  const onProjectRoute = pathname.startsWith('/project/');
  const linkClass = (active: boolean) =>
    `rounded px-2 py-1 text-sm ${active ? 'bg-white/10 text-slate-100' : 'text-slate-400 hover:text-slate-200'}`;

  return (
    <header className="flex h-12 short:h-10 shrink-0 items-center bg-[var(--navy)] px-4 text-white">
      <Link to="/" className="flex shrink-0 items-baseline gap-2">
        <span className="text-lg font-bold tracking-wider text-[var(--gold)]">Plinvoro</span>
        <span className="hidden text-xs text-slate-300 sm:inline">建設工程表</span>
      </Link>
      {onProjectRoute && projectName !== null ? (
        <>
          <span className="mx-2 text-slate-400">／</span>
          <span className="max-w-[448px] truncate text-sm font-medium" title={projectName}>{projectName}</span>
        </>
      ) : null}
      <nav className="ml-auto flex shrink-0 items-center gap-1">
        {SECTIONS.map((section) => (
          <Link
            key={section.to}
            to={section.to}
            title={section.tooltip}
            className={linkClass(pathname.startsWith(section.to))}
          >
            {section.label}
          </Link>
        ))}
        <Link to="/about" title={ABOUT_TOOLTIP} className={`ml-4 ${linkClass(pathname.startsWith('/about'))}`}>
          ⓘ サポート <span data-app-version="">v{version}</span>
        </Link>
      </nav>
    </header>
  );
}
