// Builds the support report on request, copies it for an e-mail, and can show it for copying
// by hand when the clipboard refuses.
import { useEffect, useRef, useState } from 'react';
import { disabledButtonLook } from '../frame/FormField';
import { copyToClipboard } from '../frame/clipboard';
import { readLogTail } from '../frame/logForwarding';
import { SUPPORT_MAIL_ADDRESS } from '../frame/productSettings';
import { buildSupportReport } from '../frame/supportReport';

const LOG_TAIL_LINES = 40;
const COPIED_MS = 2000;

export function SupportBox({ version }: { version: string }) {
  const [report, setReport] = useState('');
  const [logPath, setLogPath] = useState<string | null>(null);
  const [shown, setShown] = useState(false);
  const [copied, setCopied] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  const [copying, setCopying] = useState(false);
  const reportField = useRef<HTMLTextAreaElement>(null);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const focusField = useRef(false);

  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  // After a failed copy the open field takes the focus, which selects the report for Ctrl+C.
  useEffect(() => {
    if (shown && copyFailed && focusField.current) {
      focusField.current = false;
      reportField.current?.focus();
    }
  }, [shown, copyFailed, report]);

  async function buildReport(): Promise<string> {
    const tail = await readLogTail(LOG_TAIL_LINES);
    const text = buildSupportReport({
      version,
      route: window.location.hash,
      userAgent: navigator.userAgent,
      logTail: tail?.lines,
    });
    setLogPath(tail?.path ?? null);
    setReport(text);
    return text;
  }

  async function copy() {
    setCopying(true);
    setCopied(false);
    setCopyFailed(false);
    try {
      const text = await buildReport();
      setShown(true);
      let ok = false;
      try {
        ok = await copyToClipboard(text);
      } catch {
        ok = false;
      }
      if (ok) {
        setCopied(true);
        clearTimeout(copiedTimer.current);
        copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
      } else {
        focusField.current = true;
        setCopyFailed(true);
      }
    } finally {
      setCopying(false);
    }
  }

  async function toggle() {
    if (shown) {
      setShown(false);
      return;
    }
    await buildReport();
    setShown(true);
  }

  return (
    <section
      aria-label="サポート"
      className="space-y-2 rounded-lg border border-slate-200 bg-white p-4 text-sm dark:border-slate-700 dark:bg-slate-800"
    >
      <div className="flex flex-wrap items-center gap-x-3 gap-y-2">
        <span className="font-bold">サポート</span>
        <span className="min-w-0 flex-1">
          困ったときは［サポート用の情報をコピー］を押し、メールに貼り付けて {SUPPORT_MAIL_ADDRESS} へお送りください。
        </span>
        <button
          type="button"
          className={`rounded border border-transparent bg-[var(--navy)] px-3 py-1.5 text-white enabled:hover:opacity-90 ${disabledButtonLook}`}
          disabled={copying}
          onClick={() => void copy()}
        >
          {copied ? '✓ コピーしました' : 'サポート用の情報をコピー'}
        </button>
        <button
          type="button"
          aria-expanded={shown}
          className="rounded border border-slate-300 bg-white px-3 py-1.5 text-slate-700 hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200"
          onClick={() => void toggle()}
        >
          {shown ? '内容を閉じる' : '内容を見る'}
        </button>
      </div>
      <p className="text-xs text-slate-500 dark:text-slate-400">
        {'コピーされるのは、版数・動作環境と、このPCに残している最近のログ（起動・エラー・警告の記録）だけです。' +
          '工事の名前や作業の中身は入れず、ファイルの場所も伏せます。ログは外へは送りません。'}
      </p>
      {copyFailed && (
        <p role="status" className="text-xs text-amber-700 dark:text-amber-400">
          コピーできませんでした。下の欄の文面を選んであるので、Ctrl+C でコピーしてください（欄をクリックすると全体が選ばれます）。
        </p>
      )}
      {shown && (
        <div className="space-y-1">
          <textarea
            ref={reportField}
            aria-label="サポート用の情報"
            readOnly
            value={report}
            onFocus={(event) => event.currentTarget.select()}
            className="h-48 w-full resize-y rounded border border-slate-300 bg-slate-50 p-2 font-mono text-xs dark:border-slate-600 dark:bg-slate-900"
          />
          {logPath !== null && (
            <p className="text-xs text-slate-500 dark:text-slate-400">
              ログの保存場所: <code className="font-mono select-all">{logPath}</code>
              （ファイルごと送っていただくこともできます）
            </p>
          )}
        </div>
      )}
    </section>
  );
}
