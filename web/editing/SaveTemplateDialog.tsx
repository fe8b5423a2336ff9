// Saves one section's steps, spacing and inner links as a user template. The project is not
// changed, so no undo step is taken.
import { errorMessage } from '../host/errorMessage';
import { useMemo, useState } from 'react';
import { TEMPLATE_NAME_MAX, buildTemplateSnapshot, templateSummary } from '../data/templateSnapshot';
import type { CategoryMap, Section } from '../data/types';
import { insertUserTemplate } from '../data/userTemplates';
import { Modal } from '../frame/Modal';
import { useResetOnKey } from '../frame/useResetOnKey';
import { workRulesOf } from '../schedule/basisReport';
import { useProjectStore } from '../schedule/projectStore';
import { DialogFooter, FormField, inputClass, primaryButtonClass } from '../frame/FormField';
import { templateBaseName, templateInput, templateNameTooLong } from './saveTemplateForm';

export interface SaveTemplateDialogProps {
  open: boolean;
  onClose: () => void;
  section: Section | null;
  categoryMap: CategoryMap;
}

export function SaveTemplateDialog({ open, onClose, section, categoryMap }: SaveTemplateDialogProps) {
  const project = useProjectStore((state) => state.project);
  const tasks = useProjectStore((state) => state.tasks);
  const dependencies = useProjectStore((state) => state.dependencies);
  const holidays = useProjectStore((state) => state.holidays);

  const baseName = section ? templateBaseName(section, categoryMap) : '';
  const [name, setName] = useState(baseName);
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [savedName, setSavedName] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // Opening, or another base name, starts afresh; so does closing.
  useResetOnKey(open ? baseName : null, () => {
    setName(baseName);
    setNote('');
    setError(null);
    setSavedName(null);
    setBusy(false);
  });

  const snapshot = useMemo(() => {
    if (!section || !project) return null;
    const own = tasks.filter((task) => task.section_id === section.id);
    if (own.length === 0) return null;
    return buildTemplateSnapshot(section, baseName, own, dependencies, workRulesOf(project, holidays));
  }, [section, project, tasks, dependencies, holidays, baseName]);

  if (!section || !project) return null;

  const summary = snapshot ? templateSummary(snapshot) : null;
  const tooLong = templateNameTooLong(name);
  const input = snapshot ? templateInput(name, note, snapshot) : null;

  const save = async () => {
    if (busy || !input) return;
    setBusy(true);
    setError(null);
    try {
      await insertUserTemplate(input);
      setSavedName(input.name);
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const footer =
    savedName !== null ? (
      <button type="button" className={primaryButtonClass} onClick={onClose}>
        閉じる
      </button>
    ) : (
      <DialogFooter
        onCancel={onClose}
        onPrimary={() => void save()}
        primaryLabel="保存する"
        busyLabel="保存中..."
        busy={busy}
        primaryDisabled={!input}
      />
    );

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={`マイテンプレートに保存：${baseName}`}
      size="md"
      busy={busy}
      error={error}
      footer={footer}
    >
      {savedName !== null ? (
        <p role="status" className="rounded border border-green-300 bg-green-50 p-3 text-sm text-green-800 dark:border-green-800 dark:bg-green-950 dark:text-green-200">
          「{savedName}」を保存しました。ほかの工事では［＋ 工種セクション］の［マイテンプレート］か、新規作成の「3. 工種選択」から使えます。
        </p>
      ) : !snapshot || !summary ? (
        <p className="text-sm text-slate-600 dark:text-slate-300">この工種には作業がありません。作業を入れてから保存してください。</p>
      ) : (
        <div className="space-y-3 text-sm">
          <FormField label="テンプレートの名前">
            <input
              type="text"
              className={`${inputClass} w-full`}
              placeholder="例: RC 基礎（布基礎・2 回打ち）"
              value={name}
              disabled={busy}
              aria-invalid={tooLong || undefined}
              onChange={(event) => setName(event.target.value)}
            />
          </FormField>
          {tooLong ? (
            <p className="text-xs text-red-600">
              名前は {TEMPLATE_NAME_MAX} 文字までにしてください。
            </p>
          ) : null}
          <FormField label="メモ（任意）">
            <input
              type="text"
              className={`${inputClass} w-full`}
              placeholder="例: 延床 300㎡ 前後の木造 2 階建て向け"
              value={note}
              disabled={busy}
              onChange={(event) => setNote(event.target.value)}
            />
          </FormField>
          <div data-testid="template-summary" className="rounded border border-slate-200 bg-slate-50 p-3 dark:border-slate-700 dark:bg-slate-900">
            作業 <b>{summary.steps}</b> 件・工種の中の矢印 <b>{summary.deps}</b> 本・ 最初の作業から最後の作業の終わりまで{' '}
            <b>{summary.spanWorkdays}</b> 稼働日
            {summary.undated > 0 ? (
              <div className="mt-1 text-amber-700 dark:text-amber-300">
                日付の入っていない作業 {summary.undated} 件は、使うときも日付なしで入ります。
              </div>
            ) : null}
          </div>
          <div className="space-y-1 rounded border border-amber-300 bg-amber-50 p-3 text-xs text-amber-800 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-200">
            <p>残すもの：作業の名前・並び・種別・日数（稼働日の数）・作業どうしの間隔・工種の中の矢印・申請名・待ち日数・歩掛・1日の人数・天候の影響・色。</p>
            <p>残さないもの（この工事だけの値）：日付・数量・金額・進捗・実績・担当・メモ・その作業だけの入らない日・ほかの工種と繋がる矢印。</p>
            <p>使うときは、その工事の稼働曜日と祝日に合わせて日付を置き直します。</p>
          </div>
        </div>
      )}
    </Modal>
  );
}
