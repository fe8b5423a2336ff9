// "/": every project as a card, the search, deletion, and the ways to a project (wizard, quick
// creation, demo, import) with the backup dialog.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { createDemoProject, DEMO_PREFIX } from '../data/demoProject';
import { deleteProjectAttachments } from '../data/attachmentFiles';
import { listHolidays } from '../data/masterData';
import { importProjectFile } from '../data/projectFile';
import { createProject, deleteProject, listProjects, type ProjectListRow } from '../data/projects';
import { addSectionRow } from '../data/sections';
import { MISC_CATEGORY_ID } from '../data/seed';
import { notify } from '../frame/messageBoxes';
import { LoadErrorBox, LoadingText } from '../frame/LoadStates';
import { inputClass } from '../frame/FormField';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { BackupDialog } from './BackupDialog';
import { DeleteProjectDialog } from './DeleteProjectDialog';
import { ProjectCard } from './ProjectCard';
import { demoProjectIds, filterProjects, importNotice, listState, quickProjectInput } from './projectList';

type RunningCommand = 'importing' | 'quick' | 'demo';

/** A flag that also guards against a second press before the next render. */
function useCommandFlags() {
  const running = useRef(new Set<RunningCommand>());
  const [, setVersion] = useState(0);
  const start = (command: RunningCommand) => {
    if (running.current.has(command)) return false;
    running.current.add(command);
    setVersion((v) => v + 1);
    return true;
  };
  const end = (command: RunningCommand) => {
    running.current.delete(command);
    setVersion((v) => v + 1);
  };
  return { start, end, isRunning: (command: RunningCommand) => running.current.has(command) };
}

async function deleteWithAttachments(id: string): Promise<void> {
  await deleteProject(id);
  await deleteProjectAttachments(id);
}

const headerButton = 'rounded-md px-3 py-2 text-sm shadow-sm disabled:cursor-wait disabled:opacity-60';

export function ProjectListScreen() {
  const navigate = useNavigate();
  const projects = useAsyncLoad(listProjects, []);
  const loadError = projects.error;
  // No rows while the list is (re)loading or failed.
  const rows = projects.loading || loadError !== null ? null : (projects.data ?? null);
  const [search, setSearch] = useState('');
  const [pendingDelete, setPendingDelete] = useState<ProjectListRow | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [backupOpen, setBackupOpen] = useState(false);
  const commands = useCommandFlags();

  const shown = useMemo(() => (rows ? filterProjects(rows, search) : []), [rows, search]);
  const state = listState(rows, loadError, shown.length);

  const quickCreate = async () => {
    if (!commands.start('quick')) return;
    try {
      const project = await createProject(quickProjectInput(new Date()));
      await addSectionRow({ project_id: project.id, category_id: MISC_CATEGORY_ID, sort_order: 1 });
      navigate(`/project/${project.id}`);
    } catch (error) {
      commands.end('quick');
      await notify(`クイック作成に失敗しました: ${errorMessage(error)}`, { kind: 'error' });
    }
  };

  const openDemo = async () => {
    if (!commands.start('demo')) return;
    try {
      for (const id of demoProjectIds(await listProjects(), DEMO_PREFIX)) await deleteWithAttachments(id);
      const id = await createDemoProject(await listHolidays());
      navigate(`/project/${id}`);
    } catch (error) {
      commands.end('demo');
      await notify(`デモの作成に失敗しました: ${errorMessage(error)}`, { kind: 'error' });
    }
  };

  const importFile = async () => {
    if (!commands.start('importing')) return;
    try {
      const result = await importProjectFile();
      if (result === null) return;
      const notice = importNotice(result);
      if (notice !== null) await notify(notice, { title: '取込', kind: 'warning' });
      navigate(`/project/${result.projectId}`);
    } catch (error) {
      await notify(`取込に失敗しました: ${errorMessage(error)}`, { title: '取込', kind: 'error' });
    } finally {
      commands.end('importing');
    }
  };

  const confirmDelete = async () => {
    if (!pendingDelete || deleting) return;
    setDeleting(true);
    try {
      await deleteWithAttachments(pendingDelete.id);
      setPendingDelete(null);
      void projects.reload();
    } catch (error) {
      await notify(`削除に失敗しました: ${errorMessage(error)}`, { kind: 'error' });
    } finally {
      setDeleting(false);
    }
  };

  const importing = commands.isRunning('importing');
  const quickCreating = commands.isRunning('quick');
  const demoCreating = commands.isRunning('demo');

  return (
    <div className="mx-auto max-w-[72rem] px-4 py-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="min-w-[16rem] flex-1">
          <h1 className="text-2xl font-bold text-[var(--heading)]">プロジェクト一覧</h1>
          <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">
            建設工事の工程表を管理します。新規作成または既存プロジェクトを選択してください。
          </p>
        </div>
        <div className="flex flex-wrap items-center justify-end gap-2">
          <button
            type="button"
            disabled={importing}
            onClick={() => void importFile()}
            title="書き出した .plinvoro ファイルからプロジェクトを取り込みます（別PCとの持ち運び・複製）"
            className={`${headerButton} border border-slate-300 bg-white hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:hover:bg-slate-700`}
          >
            {importing ? '取込中…' : '📂 取込'}
          </button>
          <button
            type="button"
            onClick={() => setBackupOpen(true)}
            title="全データのバックアップ保存・バックアップからの復元"
            className={`${headerButton} border border-slate-300 bg-white hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:hover:bg-slate-700`}
          >
            🛡 バックアップ
          </button>
          <button
            type="button"
            disabled={quickCreating}
            onClick={() => void quickCreate()}
            title="最小入力で即作成。作業名を打ち込むだけで工程表を作れます（工事名・工期は後から設定可）"
            className={`${headerButton} flex flex-col items-center bg-[var(--gold)] leading-tight font-bold text-[var(--navy)] hover:opacity-90`}
          >
            {quickCreating ? (
              '作成中…'
            ) : (
              <>
                <span>⚡ クイック作成</span>
                <span className="text-[10px] font-normal">諸口・少額工事</span>
              </>
            )}
          </button>
          <button
            type="button"
            disabled={demoCreating}
            onClick={() => void openDemo()}
            title="架空の工事で、入力済みの工程表がどう見えるかを確認できます（ガント・S字・出来高・クリティカルパス）。実案件ではないので自由に触って構いません"
            className="rounded-md border border-slate-300 bg-white px-2 py-1 text-xs shadow-sm hover:bg-slate-100 disabled:cursor-wait disabled:opacity-60 dark:border-slate-600 dark:bg-slate-800 dark:hover:bg-slate-700"
          >
            {demoCreating ? '作成中…' : '🖼 デモを見る'}
          </button>
          <button
            type="button"
            onClick={() => navigate('/new')}
            title="ウィザードで工種・棟・申請判定まで含めて作成"
            className={`${headerButton} bg-[var(--navy)] font-bold text-white hover:opacity-90`}
          >
            ＋ 新規プロジェクト
          </button>
        </div>
      </div>

      <input
        type="search"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        placeholder="プロジェクト名・場所・発注者・施工者で検索"
        aria-label="プロジェクトを検索"
        className={`${inputClass} mt-5 w-full`}
      />

      <div className="mt-5">
        {state === 'error' ? <LoadErrorBox message={`読み込みに失敗しました: ${loadError}`} /> : null}
        {state === 'loading' ? <LoadingText /> : null}
        {state === 'empty' ? (
          <div className="rounded-lg border-2 border-dashed border-slate-300 px-4 py-12 text-center dark:border-slate-600">
            <div className="text-4xl" aria-hidden="true">
              📋
            </div>
            <p className="mt-3 font-bold">まだプロジェクトがありません</p>
            <p className="mt-1 text-sm text-slate-500 dark:text-slate-400">「新規プロジェクト」ボタンから工程表を作成してください。</p>
          </div>
        ) : null}
        {state === 'cards' ? (
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
            {shown.map((project) => (
              <ProjectCard key={project.id} project={project} onDelete={setPendingDelete} />
            ))}
          </div>
        ) : null}
        {state === 'no-match' ? (
          <p className="py-8 text-center text-slate-500 dark:text-slate-400">検索条件に一致するプロジェクトがありません。</p>
        ) : null}
      </div>

      <DeleteProjectDialog
        project={pendingDelete}
        deleting={deleting}
        onCancel={() => {
          if (!deleting) setPendingDelete(null);
        }}
        onConfirm={() => void confirmDelete()}
      />
      <BackupDialog open={backupOpen} onClose={() => setBackupOpen(false)} />
    </div>
  );
}
