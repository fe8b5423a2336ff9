// The task's own off days ("入らない日"): one button per day of its planned span. Closed days
// (unworked weekends and holidays) are free anyway and cannot be chosen.
import { isClosedDay, type ClosedDayContext } from '../rules';
import { dayOf } from '../schedule/isoDays';

const WEEKDAYS = '日月火水木金土';

export interface OffDayPickerProps {
  days: readonly string[];
  selected: ReadonlySet<string>;
  closed: Omit<ClosedDayContext, 'offDays'>;
  onToggle: (day: string) => void;
}

export function OffDayPicker({ days, selected, closed, onToggle }: OffDayPickerProps) {
  const chosen = days.filter((d) => selected.has(d) && !isClosedDay(dayOf(d), closed)).length;
  return (
    <fieldset className="rounded border border-slate-200 p-3 dark:border-slate-700">
      <legend className="px-1 text-xs font-medium text-slate-600 dark:text-slate-300">
        入らない日{chosen > 0 ? `（${chosen}日）` : ''} — 日付を押すと入らない日になり、もう一度で戻ります。ガントではバーを Alt+クリック
      </legend>
      <div className="flex flex-wrap gap-1">
        {days.map((day) => {
          const date = dayOf(day);
          const label = `${date.getMonth() + 1}/${date.getDate()}(${WEEKDAYS[date.getDay()]})`;
          if (isClosedDay(date, closed)) {
            return (
              <button
                key={day}
                type="button"
                disabled
                title="閉所日（土日祝）はもともと空きます"
                className="rounded border border-dashed border-slate-300 px-1.5 py-0.5 text-xs text-slate-400 line-through"
              >
                {label}
              </button>
            );
          }
          const off = selected.has(day);
          return (
            <button
              key={day}
              type="button"
              aria-pressed={off}
              title={off ? 'クリックで戻す' : 'クリックでこの日を除外'}
              onClick={() => onToggle(day)}
              className={`rounded border px-1.5 py-0.5 text-xs ${
                off
                  ? 'border-amber-400 bg-amber-100 text-amber-800 line-through dark:bg-amber-900 dark:text-amber-100'
                  : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200'
              }`}
            >
              {label}
            </button>
          );
        })}
      </div>
      <p className="mt-2 text-xs text-slate-500 dark:text-slate-400">
        除外した日はバーを空けて点線で繋ぎます（閉所日と同じ見せ方。画面・PDF・Excel 共通）。日数・出来高の計算は変わりません。
      </p>
    </fieldset>
  );
}
