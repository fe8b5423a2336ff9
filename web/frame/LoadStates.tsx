// What a screen shows while its data loads, and when loading failed.

export function LoadingText() {
  return <p className="py-8 text-center text-slate-500 dark:text-slate-400">読み込み中...</p>;
}

export function LoadErrorBox({ message }: { message: string }) {
  return (
    <div
      role="alert"
      className="rounded border border-red-300 bg-red-50 p-3 text-sm whitespace-pre-wrap [overflow-wrap:anywhere] text-red-700 dark:border-red-800 dark:bg-red-950 dark:text-red-200"
    >
      {message}
    </div>
  );
}
