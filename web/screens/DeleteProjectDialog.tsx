// Asks before a project and everything in it is deleted.
import { dangerButtonClass, DialogFooter } from '../frame/FormField';
import { Modal } from '../frame/Modal';
import type { ProjectListRow } from '../data/projects';
import { periodText } from './projectList';

export function DeleteProjectDialog({
  project,
  deleting,
  onCancel,
  onConfirm,
}: {
  project: ProjectListRow | null;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  return (
    <Modal
      open={project !== null}
      onClose={onCancel}
      busy={deleting}
      title="プロジェクトの削除"
      size="md"
      footer={
        <DialogFooter
          onCancel={onCancel}
          onPrimary={onConfirm}
          primaryLabel="削除する"
          busyLabel="削除中..."
          busy={deleting}
          primaryClassName={dangerButtonClass}
        />
      }
    >
      {project ? (
        <div className="space-y-3 text-sm">
          <p>
            以下のプロジェクトを削除します。<strong>関連するセクション・タスク・依存関係・検査記録も全て削除されます</strong>。 この操作は取り消せません。
          </p>
          <div className="space-y-0.5 rounded border border-slate-200 bg-slate-50 p-3 dark:border-slate-700 dark:bg-slate-900">
            <div className="font-bold">{project.name}</div>
            {project.location ? <div>場所: {project.location}</div> : null}
            {project.contractor ? <div>施工: {project.contractor}</div> : null}
            <div>工期: {periodText(project.start_date, project.planned_end)}</div>
            <div>
              タスク数: {project.task_count}（完了 {project.completed_count}）
            </div>
          </div>
          <p className="text-red-600 dark:text-red-400">※ Excel 出力済みのファイルや別途バックアップは影響を受けません。</p>
        </div>
      ) : null}
    </Modal>
  );
}
