// The rebuild dialog's gate: how to keep a way back before the rebuild writes.
import type { ReactNode } from 'react';
import { dangerButtonClass, DialogFooter, primaryButtonClass } from '../frame/FormField';
import { Modal } from '../frame/Modal';

export type BackupChoice = 'copy' | 'export' | 'none';

export interface RebuildBackupGateProps {
  open: boolean;
  onBack: () => void;
  projectName: string;
  patchCount: number;
  choice: BackupChoice;
  onChoose: (choice: BackupChoice) => void;
  running: boolean;
  onRun: () => void;
}

export function RebuildBackupGate(props: RebuildBackupGateProps) {
  const { choice, onChoose, running } = props;
  return (
    <Modal
      open={props.open}
      onClose={props.onBack}
      title="実行前にデータを保存"
      size="sm"
      busy={running}
      footer={
        <DialogFooter
          onCancel={props.onBack}
          cancelLabel="戻る"
          onPrimary={props.onRun}
          primaryLabel={choice === 'none' ? '保存せずに実行' : '保存して実行'}
          primaryClassName={choice === 'none' ? dangerButtonClass : primaryButtonClass}
          busyLabel="実行中…"
          busy={running}
        />
      }
    >
      <p className="mb-3 text-sm">
        この操作は <b>{props.patchCount} 件</b>
        の作業の日程を書き換えます。 万一に備え、実行前に復旧できる状態を作ってください。
      </p>
      <BackupOption value="copy" choice={choice} onChoose={onChoose} label="工事のコピーを作成してから実行（推奨）">
        一覧に「{props.projectName}（再作成前 …）」として丸ごと残ります。
      </BackupOption>
      <BackupOption value="export" choice={choice} onChoose={onChoose} label=".plinvoro へ書き出してから実行">
        保存先を選びます。キャンセルすると実行も中止します。
      </BackupOption>
      <BackupOption value="none" choice={choice} onChoose={onChoose} label="保存せずに実行" danger>
        復旧手段は ↶戻る（アプリを閉じるまで）だけになります。
      </BackupOption>
    </Modal>
  );
}

function BackupOption(props: {
  value: BackupChoice;
  choice: BackupChoice;
  onChoose: (v: BackupChoice) => void;
  label: string;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <label className="mb-2 flex items-start gap-2 text-sm">
      <input type="radio" name="rebuild-backup" checked={props.choice === props.value} onChange={() => props.onChoose(props.value)} />
      <span>
        <span className={props.danger ? 'text-red-600' : ''}>{props.label}</span>
        <span className="block text-xs text-slate-500">{props.children}</span>
      </span>
    </label>
  );
}
