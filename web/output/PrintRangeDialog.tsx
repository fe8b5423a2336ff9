// Chooses what a period print covers — months, weeks, a custom range or the whole period —
// and the paper, with an estimate of the printout made by the renderer's own layout.
import { useLayoutEffect, useMemo, useState } from 'react';
import type { Project, Section, Task } from '../data/types';
import { DialogFooter, FormField, inputClass } from '../frame/FormField';
import { Modal } from '../frame/Modal';
import { paperSizes, periodText, type PaperSize, type PrintKind } from './printLayout';
import {
  estimateColumnsText,
  estimateRowsText,
  listPrintMonths,
  listPrintWeeks,
  periodIndexAt,
  printBounds,
  printEstimate,
  printRangeChoice,
  type PrintRangeChoice,
  type PrintRangeState,
} from './printRange';
import { loadPrintPaper, savePrintPaper } from './printPaperMemory';

export type { PrintRangeChoice } from './printRange';

export interface PrintRangeDialogProps {
  open: boolean;
  onClose: () => void;
  project: Project;
  tasks: readonly Task[];
  sections: readonly Section[];
  onPrint: (choice: PrintRangeChoice) => void;
}

const KINDS: readonly { kind: PrintKind; label: string }[] = [
  { kind: 'monthly', label: '月間工程' },
  { kind: 'weekly', label: '週間工程' },
  { kind: 'custom', label: 'カスタム' },
  { kind: 'full', label: '全期間' },
];

const MONTH_COUNTS = [1, 2, 3] as const;
const WEEK_COUNTS = [1, 2, 4] as const;
const PAPERS: readonly PaperSize[] = ['A4', 'A3'];

function ChoiceButton({ chosen, onClick, children }: { chosen: boolean; onClick: () => void; children: string }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onClick}
      className={
        'rounded border px-3 py-1.5 text-sm ' +
        (chosen
          ? 'border-[var(--navy)] bg-[var(--navy)] font-bold text-white'
          : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200')
      }
    >
      {children}
    </button>
  );
}

const CLOSED_BOUNDS = { earliest: '', latest: '' };

export function PrintRangeDialog({ open, onClose, project, tasks, sections, onPrint }: PrintRangeDialogProps) {
  // Kept mounted while closed: the bounds walk every task, so only while shown.
  const { earliest, latest } = useMemo(() => (open ? printBounds(project, tasks) : CLOSED_BOUNDS), [open, project, tasks]);
  const months = useMemo(() => listPrintMonths(earliest, latest), [earliest, latest]);
  const weeks = useMemo(() => listPrintWeeks(earliest, latest), [earliest, latest]);

  const [state, setState] = useState<PrintRangeState>(() => ({
    kind: 'monthly',
    monthIndex: 0,
    monthCount: 1,
    weekIndex: 0,
    weekCount: 2,
    customStart: earliest,
    customEnd: latest,
    paper: loadPrintPaper('monthly'),
  }));
  const update = (patch: Partial<PrintRangeState>) => setState((s) => ({ ...s, ...patch }));

  // Every opening starts on the present month and week and on the whole custom range, before
  // its first frame is painted.
  useLayoutEffect(() => {
    if (!open) return;
    const now = new Date();
    setState((s) => ({
      ...s,
      monthIndex: periodIndexAt(months, now) ?? s.monthIndex,
      weekIndex: periodIndexAt(weeks, now) ?? s.weekIndex,
      customStart: earliest,
      customEnd: latest,
    }));
  }, [open, months, weeks, earliest, latest]);

  const choice = printRangeChoice(state, { months, weeks, earliest, latest });
  // The page keeps the dialog mounted while closed; the estimate walks every task, so only when shown.
  const estimate = open && choice ? printEstimate(choice, tasks, sections) : null;

  const chooseKind = (kind: PrintKind) => update({ kind, paper: loadPrintPaper(kind) });
  const choosePaper = (paper: PaperSize) => {
    update({ paper });
    savePrintPaper(state.kind, paper);
  };

  const footer = (
    <DialogFooter
      onCancel={onClose}
      onPrimary={() => choice && onPrint(choice)}
      primaryLabel="印刷プレビューへ"
      busyLabel="印刷プレビューへ"
      busy={false}
      primaryDisabled={!choice}
    />
  );

  return (
    <Modal open={open} onClose={onClose} title="印刷範囲の選択" size="lg" footer={footer}>
      <div className="space-y-4 text-sm">
        <p className="text-xs text-slate-500 dark:text-slate-400">
          印刷する期間を選んでください。表の日付は<b>選んだ期間ぴったり</b>（2週なら14日）で、<b>用紙1枚</b>
          に収めて印刷します。行が少ない期間は<b>空き行で用紙の下まで罫線</b>を引きます。
        </p>

        <div role="tablist" className="grid grid-cols-4 gap-1">
          {KINDS.map(({ kind, label }) => (
            <button
              key={kind}
              type="button"
              role="tab"
              aria-selected={state.kind === kind}
              onClick={() => chooseKind(kind)}
              className={
                'rounded px-2 py-2 text-sm font-bold ' +
                (state.kind === kind
                  ? 'bg-[var(--navy)] text-white'
                  : 'bg-slate-100 text-slate-700 hover:bg-slate-200 dark:bg-slate-700 dark:text-slate-200')
              }
            >
              {label}
            </button>
          ))}
        </div>

        {state.kind === 'monthly' ? (
          <div className="grid grid-cols-2 gap-4">
            <FormField label="対象月">
              <select
                className={`${inputClass} w-full`}
                value={Math.min(state.monthIndex, Math.max(months.length - 1, 0))}
                onChange={(e) => update({ monthIndex: Number(e.target.value) })}
              >
                {months.map((m, i) => (
                  <option key={m.start} value={i}>
                    {m.label}
                  </option>
                ))}
              </select>
            </FormField>
            <div>
              <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">印刷する月数</span>
              <div className="flex gap-2">
                {MONTH_COUNTS.map((n) => (
                  <ChoiceButton key={n} chosen={state.monthCount === n} onClick={() => update({ monthCount: n })}>
                    {n + 'ヶ月'}
                  </ChoiceButton>
                ))}
              </div>
            </div>
          </div>
        ) : null}

        {state.kind === 'weekly' ? (
          <div className="grid grid-cols-2 gap-4">
            <FormField label="対象週（月曜始まり）">
              <select
                className={`${inputClass} w-full`}
                value={Math.min(state.weekIndex, Math.max(weeks.length - 1, 0))}
                onChange={(e) => update({ weekIndex: Number(e.target.value) })}
              >
                {weeks.map((w, i) => (
                  <option key={w.start} value={i}>
                    {w.label}
                  </option>
                ))}
              </select>
            </FormField>
            <div>
              <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">印刷する週数</span>
              <div className="flex gap-2">
                {WEEK_COUNTS.map((n) => (
                  <ChoiceButton key={n} chosen={state.weekCount === n} onClick={() => update({ weekCount: n })}>
                    {n + '週'}
                  </ChoiceButton>
                ))}
              </div>
            </div>
          </div>
        ) : null}

        {state.kind === 'custom' ? (
          <div className="grid grid-cols-2 gap-4">
            <FormField label="開始日">
              <input
                type="date"
                className={`${inputClass} w-full`}
                value={state.customStart}
                onChange={(e) => update({ customStart: e.target.value })}
              />
            </FormField>
            <FormField label="終了日">
              <input
                type="date"
                className={`${inputClass} w-full`}
                value={state.customEnd}
                onChange={(e) => update({ customEnd: e.target.value })}
              />
            </FormField>
          </div>
        ) : null}

        {state.kind === 'full' ? (
          <p className="text-slate-500 dark:text-slate-400">
            {'工期全体（' + earliest + ' 〜 ' + latest + '）を印刷します。 長期工事では文字が小さくなるので、通常は月間／週間を推奨します。'}
          </p>
        ) : null}

        <div>
          <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">用紙</span>
          <div className="flex flex-wrap items-center gap-2">
            {PAPERS.map((size) => (
              <ChoiceButton key={size} chosen={state.paper === size} onClick={() => choosePaper(size)}>
                {paperSizes[size].label}
              </ChoiceButton>
            ))}
            <span className="text-xs text-slate-500 dark:text-slate-400">
              文字と行の大きさは A4 も A3 も同じです。A3 は日付の列が広く、1枚に入る行数が多くなります。
            </span>
          </div>
        </div>

        <section
          aria-label="印刷範囲"
          className="rounded border border-amber-300 bg-amber-50 p-3 text-amber-950 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-100"
        >
          <h3 className="mb-1 text-xs font-bold">印刷範囲</h3>
          {choice && estimate ? (
            <>
              <p className="font-bold">{choice.title + '（' + estimate.paper.label + '）'}</p>
              <p>{periodText(choice.startISO, choice.endISO)}</p>
              <ul className="mt-1 list-disc pl-5 text-xs">
                <li>{estimateColumnsText(estimate)}</li>
                <li>{estimateRowsText(estimate)}</li>
              </ul>
            </>
          ) : (
            <p className="font-bold text-red-600">範囲が不正です</p>
          )}
        </section>

        <div className="rounded border border-slate-200 bg-slate-50 p-3 text-xs text-slate-600 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-300">
          <p className="mb-1 font-bold">💡 ヒント</p>
          <ul className="list-disc space-y-0.5 pl-5">
            <li>
              週間工程：1〜2週 ＝ 現場打合せ・掲示用。<b>A4 横</b>がおすすめ（日付の下に曜日も入ります）
            </li>
            <li>
              月間工程：1ヶ月は A4 横、2〜3ヶ月や作業の多い工事は <b>A3 横</b>が読みやすい
            </li>
            <li>プリンタ／PDF の用紙も同じ（A4 横・A3 横）にしてください。表の上に表題（例: 2週間工程表）・期間・工事名・作成日が入ります</li>
          </ul>
        </div>
      </div>
    </Modal>
  );
}
