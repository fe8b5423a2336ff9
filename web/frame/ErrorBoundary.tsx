// Replaces a screen that failed to render by a recovery panel with a support report. The work
// itself is safe (every edit is saved as it happens); the panel lets the user go on and, if the
// failure repeats, send the report.
import { errorMessage } from '../host/errorMessage';
import { Component, createRef, type ErrorInfo, type ReactNode } from 'react';
import { APP_VERSION, getAppVersion } from '../host/app';
import { BrandBar } from './BrandBar';
import { copyToClipboard } from './clipboard';
import { readLogTail } from './logForwarding';
import { SUPPORT_MAIL_ADDRESS } from './productSettings';
import { buildSupportReport } from './supportReport';

export interface ErrorBoundaryProps {
  children?: ReactNode;
  /** A change (the route path) clears a shown error. */
  resetKey?: unknown;
  fullScreen?: boolean;
}

interface ErrorBoundaryState {
  hasError: boolean;
  error: unknown;
  componentStack: string;
  report: string;
  copied: boolean;
  copyFailed: boolean;
  lastResetKey: unknown;
}

const COPIED_MS = 2000;
const LOG_TAIL_LINES = 40;

function cleared(resetKey: unknown): ErrorBoundaryState {
  return {
    hasError: false,
    error: null,
    componentStack: '',
    report: '',
    copied: false,
    copyFailed: false,
    lastResetKey: resetKey,
  };
}

function currentRoute(): string {
  return typeof window === 'undefined' ? '' : window.location.hash;
}

function userAgent(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = cleared(this.props.resetKey);
  private reportField = createRef<HTMLTextAreaElement>();
  private copiedTimer: ReturnType<typeof setTimeout> | undefined;

  static getDerivedStateFromError(error: unknown): Partial<ErrorBoundaryState> {
    return { hasError: true, error };
  }

  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: ErrorBoundaryState) {
    return Object.is(props.resetKey, state.lastResetKey) ? null : cleared(props.resetKey);
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const componentStack = info.componentStack ?? '';
    // Through the log forwarding this also reaches the host's log.
    console.error('[Plinvoro] 画面の表示で例外:', error, componentStack);
    const base = { error, componentStack, route: currentRoute(), userAgent: userAgent() };
    this.setState({ componentStack, report: buildSupportReport({ ...base, version: APP_VERSION }) });

    void Promise.all([getAppVersion(), readLogTail(LOG_TAIL_LINES)]).then(([version, tail]) => {
      if (!this.state.hasError || this.state.error !== error) return;
      this.setState({ report: buildSupportReport({ ...base, version, logTail: tail?.lines }) });
    });
  }

  componentWillUnmount(): void {
    clearTimeout(this.copiedTimer);
  }

  private reset = () => {
    clearTimeout(this.copiedTimer);
    this.setState(cleared(this.props.resetKey));
  };

  private goHome = () => {
    window.location.hash = '#/';
    this.reset();
  };

  private copyReport = async () => {
    this.setState({ copyFailed: false });
    const ok = await copyToClipboard(this.state.report);
    if (ok) {
      this.setState({ copied: true });
      clearTimeout(this.copiedTimer);
      this.copiedTimer = setTimeout(() => this.setState({ copied: false }), COPIED_MS);
    } else {
      this.setState({ copyFailed: true }, () => {
        this.reportField.current?.focus();
        this.reportField.current?.select();
      });
    }
  };

  render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    const panel = this.renderPanel();
    if (!this.props.fullScreen) {
      return <div className="flex h-full items-center justify-center overflow-auto p-6">{panel}</div>;
    }
    return (
      <div className="flex h-screen flex-col bg-slate-50 dark:bg-slate-900">
        <BrandBar />
        <div className="flex flex-1 items-center justify-center overflow-auto p-6">{panel}</div>
      </div>
    );
  }

  private renderPanel(): ReactNode {
    const { report, copied, copyFailed, error } = this.state;
    const plainButton =
      'rounded border border-slate-300 bg-white px-3 py-1.5 text-slate-700 hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200';
    return (
      <div
        role="alert"
        className="w-full max-w-[672px] space-y-3 rounded-lg border border-red-300 bg-red-50 p-5 text-sm text-slate-800 dark:border-red-800 dark:bg-red-950 dark:text-slate-100"
      >
        <h2 className="text-base font-bold text-red-700 dark:text-red-300">画面の表示中に問題が起きました</h2>
        <p>ここまでに入力した内容は保存されています（作業ごとに保存しています。毎日の自動バックアップもあります）。</p>
        <p>
          下の［もう一度表示する］か［ダッシュボードへ戻る］でお使いを続けられます。
          同じことが続くときは、［サポート用の情報をコピー］を押して、メールに貼り付けて {SUPPORT_MAIL_ADDRESS}{' '}
          へお送りください（工事の名前や作業の中身は入っていません）。
        </p>
        <div className="flex flex-wrap gap-2">
          <button type="button" className={plainButton} onClick={this.reset}>
            もう一度表示する
          </button>
          <button type="button" className={plainButton} onClick={this.goHome}>
            ダッシュボードへ戻る
          </button>
          <button
            type="button"
            className="rounded bg-[var(--navy)] px-3 py-1.5 text-white hover:opacity-90"
            onClick={this.copyReport}
          >
            {copied ? '✓ コピーしました' : 'サポート用の情報をコピー'}
          </button>
        </div>
        {copyFailed ? (
          <p role="status" className="text-red-700 dark:text-red-300">
            コピーできませんでした。下の欄の文面を選んであるので、Ctrl+C でコピーしてください（欄をクリックすると全体が選ばれます）。
          </p>
        ) : null}
        <p className="[overflow-wrap:anywhere]">エラーの内容: {errorMessage(error)}</p>
        <textarea
          ref={this.reportField}
          readOnly
          aria-label="サポート用の情報"
          value={report}
          onFocus={(event) => event.currentTarget.select()}
          className="h-40 w-full resize-none rounded border border-slate-300 bg-white p-2 font-mono text-xs dark:border-slate-600 dark:bg-slate-900"
        />
      </div>
    );
  }
}
