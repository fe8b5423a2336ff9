// Whole-window screens of the start-up and the not-found screen of unknown routes.
import { BrandBar } from './BrandBar';

export function LoadingScreen() {
  return (
    <div className="flex h-screen flex-col bg-slate-50 dark:bg-slate-900">
      <BrandBar />
      <div className="flex flex-1 flex-col items-center justify-center gap-2">
        <h1 className="text-4xl font-bold text-[var(--heading)]">Plinvoro</h1>
        <p className="text-slate-500 dark:text-slate-400">プリンヴォロ</p>
        <p className="mt-4 text-sm text-slate-400">データベースを初期化しています...</p>
      </div>
    </div>
  );
}

export function DatabaseErrorScreen({ message }: { message: string }) {
  return (
    <div className="flex h-screen flex-col bg-slate-50 dark:bg-slate-900">
      <BrandBar />
      <div className="flex flex-1 items-center justify-center overflow-auto p-6">
        <div
          role="alert"
          className="w-full max-w-[672px] rounded-lg border border-red-300 bg-white p-6 shadow-sm dark:border-red-800 dark:bg-slate-800"
        >
          <h2 className="text-lg font-bold text-red-700 dark:text-red-400">データベースの初期化に失敗しました</h2>
          <pre className="mt-4 rounded bg-red-50 p-3 font-mono text-sm whitespace-pre-wrap [overflow-wrap:anywhere] text-red-800 dark:bg-red-950 dark:text-red-200">
            {message}
          </pre>
          <p className="mt-4 text-xs text-slate-500 dark:text-slate-400">
            ウィンドウ側の権限の設定、SQL サービスの初期化、データを保存するフォルダ（AppData）への書き込み権限を確認してから、プログラムを起動し直してください。
          </p>
        </div>
      </div>
    </div>
  );
}

export function NotFoundPage() {
  return (
    <div className="flex h-full items-center justify-center text-slate-400">ページが見つかりません。</div>
  );
}
