// The project page's warning about tasks whose stored dates are no real day from 1900 to 2200
// (an older file, a hand-edit): the page shows them undated, so the user learns which to mend.
import { MAX_ENTRY_YEAR, MIN_ENTRY_YEAR } from '../rules';

/** Names listed before the rest is only counted, so the warning stays one short line. */
const NAMES_SHOWN = 10;

export function unreadableDatesText(names: readonly string[]): string {
  const listed = names.slice(0, NAMES_SHOWN).map((n) => `「${n}」`).join('');
  const rest = names.length > NAMES_SHOWN ? `ほか ${names.length - NAMES_SHOWN} 件` : '';
  return (
    `⚠ 次の作業の日付が読めないか${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年の範囲外のため、その日付を外して表示しています：` +
    `${listed}${rest}。作業を開いて日付を入れ直してください。`
  );
}

export function UnreadableDatesNotice({ names }: { names: readonly string[] }) {
  if (names.length === 0) return null;
  return (
    <div
      role="alert"
      className="no-print border-b border-amber-300 bg-amber-50 px-4 py-2 text-sm [overflow-wrap:anywhere] text-amber-800 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-200"
    >
      {unreadableDatesText(names)}
    </div>
  );
}
