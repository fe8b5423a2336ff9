// The project page's warning about stored dates that are no real day from 1900 to 2200: the page
// shows them as absent (`readableDates.ts`), so the user learns which to mend.
import { unreadableDatesText } from './readableDates';

export function UnreadableDatesNotice({ names, projectFields }: { names: readonly string[]; projectFields: readonly string[] }) {
  const lines = unreadableDatesText(names, projectFields);
  if (lines.length === 0) return null;
  return (
    <div
      role="alert"
      className="no-print border-b border-amber-300 bg-amber-50 px-4 py-2 text-sm [overflow-wrap:anywhere] text-amber-800 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-200"
    >
      {lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
    </div>
  );
}
