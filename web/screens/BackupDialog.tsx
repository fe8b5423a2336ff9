// Manual backup, restore from a listed or picked backup, and the list of automatic backups.
// A successful restore reloads the page, which opens the restored database from scratch.
import { errorMessage } from '../host/errorMessage';
import { useCallback, useEffect, useRef, useState } from 'react';
import { backupNow, listBackups, pickRestoreFile, restoreBackup, type BackupEntry } from '../data/backup';
import { disabledButtonLook } from '../frame/FormField';
import { Modal } from '../frame/Modal';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { confirmDialog, notify } from '../frame/messageBoxes';
import { backupLabel, backupSavedText, restoreQuestion } from './backupDialogTexts';

export interface BackupDialogProps {
  open: boolean;
  onClose: () => void;
  /** Starts the application again on the restored database. */
  reload?: () => void;
}

const NO_BACKUPS: BackupEntry[] = [];

export function BackupDialog({ open, onClose, reload = () => window.location.reload() }: BackupDialogProps) {
  // Each opening lists the backups again; a list that fails to load shows as empty.
  const listed = useAsyncLoad(open ? () => listBackups().catch(() => NO_BACKUPS) : null, [open]);
  const backups = listed.loading ? null : (listed.data ?? null);
  const [busy, setBusy] = useState(false);
  // The flag itself guards the commands: a second press before the re-render is ignored too.
  const busyRef = useRef(false);

  const setBusyFlag = (value: boolean) => {
    busyRef.current = value;
    setBusy(value);
  };

  useEffect(() => {
    if (!open) return;
    busyRef.current = false;
    setBusy(false);
  }, [open]);

  const manualBackup = async () => {
    if (busyRef.current) return;
    setBusyFlag(true);
    try {
      const path = await backupNow();
      if (path !== null) await notify(backupSavedText(path), { title: 'バックアップ' });
    } catch (error) {
      await notify(`バックアップに失敗しました: ${errorMessage(error)}`, { title: 'バックアップ', kind: 'error' });
    } finally {
      setBusyFlag(false);
    }
  };

  const restore = useCallback(
    async (path: string, label: string) => {
      const yes = await confirmDialog(restoreQuestion(label), { title: '復元の確認' });
      if (!yes || busyRef.current) return;
      setBusyFlag(true);
      try {
        await restoreBackup(path);
      } catch (error) {
        await notify(`復元に失敗しました: ${errorMessage(error)}`, { title: '復元', kind: 'error' });
        setBusyFlag(false);
        return;
      }
      // Stays busy: the page is about to start again.
      reload();
    },
    [reload],
  );

  const restoreListed = (entry: BackupEntry) => {
    if (busyRef.current) return;
    void restore(entry.absPath, backupLabel(entry.name));
  };

  const restoreFromFile = async () => {
    if (busyRef.current) return;
    let path: string | null;
    try {
      path = await pickRestoreFile();
    } catch (error) {
      await notify(`復元に失敗しました: ${errorMessage(error)}`, { title: '復元', kind: 'error' });
      return;
    }
    if (path !== null) await restore(path, path);
  };

  return (
    <Modal open={open} onClose={onClose} busy={busy} title="バックアップ／復元" size="md">
      <div className="space-y-4 text-sm">
        <p className="text-slate-600 dark:text-slate-300">
          起動時に 1 日 1 回、自動で世代バックアップ（最大 10 世代）を保存しています。 PC の入れ替え・故障に備え、任意の場所（USB・共有フォルダ等）への手動バックアップも定期的に行ってください。
        </p>
        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            disabled={busy}
            onClick={() => void manualBackup()}
            className={`rounded border border-transparent bg-[var(--navy)] px-4 py-2 font-bold text-white enabled:hover:opacity-90 ${disabledButtonLook}`}
          >
            💾 今すぐバックアップ…
          </button>
          <button
            type="button"
            disabled={busy}
            onClick={() => void restoreFromFile()}
            className="rounded border border-red-500 px-4 py-2 text-red-600 hover:bg-red-50 disabled:opacity-50 dark:text-red-400 dark:hover:bg-red-950"
          >
            📂 ファイルから復元…
          </button>
        </div>
        <div>
          <h3 className="mb-2 font-bold">自動バックアップ（新しい順）</h3>
          {backups === null ? (
            <p className="text-slate-500">読み込み中…</p>
          ) : backups.length === 0 ? (
            <p className="text-slate-500">まだありません（次回起動時に作成されます）。</p>
          ) : (
            <ul className="max-h-[15rem] divide-y divide-slate-200 overflow-y-auto rounded border border-slate-200 dark:divide-slate-700 dark:border-slate-700">
              {backups.map((entry) => (
                <li key={entry.name} className="flex items-center gap-2 px-3 py-2" data-backup-name={entry.name}>
                  <span className="min-w-0 flex-1 truncate">{backupLabel(entry.name)}</span>
                  <button
                    type="button"
                    disabled={busy}
                    onClick={() => restoreListed(entry)}
                    className="shrink-0 rounded border border-slate-300 px-2 py-1 text-xs hover:bg-slate-100 disabled:opacity-50 dark:border-slate-600 dark:hover:bg-slate-700"
                  >
                    この時点に復元
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      </div>
    </Modal>
  );
}
