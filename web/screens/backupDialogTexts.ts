// Labels of backup files and the texts of the backup dialog's questions and notices.

const AUTO = /^auto-(\d{4})(\d{2})(\d{2})\.db$/;
const PRE_RESTORE = /^pre-restore-(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})\.db$/;

/** "auto-20250102.db" reads "自動バックアップ 2025/01/02"; other names show as they are. */
export function backupLabel(name: string): string {
  const auto = AUTO.exec(name);
  if (auto) return `自動バックアップ ${auto[1]}/${auto[2]}/${auto[3]}`;
  const pre = PRE_RESTORE.exec(name);
  if (pre) return `復元前の退避 ${pre[1]}/${pre[2]}/${pre[3]} ${pre[4]}:${pre[5]}`;
  return name;
}

export function restoreQuestion(label: string): string {
  return (
    `「${label}」の内容で現在の全データを置き換えます。\n\n` +
    '実行前に現在のデータは backups フォルダへ退避されます（この操作は退避からやり直せます）。\n' +
    '復元後、アプリを再読み込みします。よろしいですか？'
  );
}

export function backupSavedText(path: string): string {
  return `バックアップを保存しました:\n${path}`;
}
