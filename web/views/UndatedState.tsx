// The empty state of the earned-value views while no construction task has planned dates.

/** The empty state shown while no task has planned dates. */
export function UndatedState({ text }: { text: string }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-2 px-6 py-10 text-center">
      <div className="text-4xl" aria-hidden="true">
        📅
      </div>
      <p className="font-bold text-slate-700 dark:text-slate-200">計画日付のある作業がまだありません</p>
      <p className="max-w-xl text-sm text-slate-500 dark:text-slate-400">{text}</p>
    </div>
  );
}
