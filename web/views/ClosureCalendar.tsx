// One month of the closure records: a Monday-first calendar whose days in the period are buttons.

import type { ClosureDay } from '../schedule/analysisTypes';
import { formatClosureRate } from '../schedule/closure';
import { formatYearMonth } from './basisFormat';
import { calendarCells, dayClassOf, dayTooltip, monthClosure } from './closureDays';

const WEEKDAYS = ['月', '火', '水', '木', '金', '土', '日'];

export interface ClosureCalendarProps {
  ym: string;
  days: readonly ClosureDay[];
  todayISO: string;
  saving: boolean;
  onDay: (day: ClosureDay) => void;
}

export function ClosureCalendar({ ym, days, todayISO, saving, onDay }: ClosureCalendarProps) {
  const { leading, dates } = calendarCells(ym, days);
  const { closed, target } = monthClosure(days);
  return (
    <div className="rounded border border-gray-200 p-2" aria-label={formatYearMonth(ym)}>
      <div className="mb-1 flex justify-between text-xs">
        <span className="font-bold">{formatYearMonth(ym)}</span>
        <span className="tabular-nums">{formatClosureRate(closed, target)}</span>
      </div>
      <div className="grid grid-cols-7 gap-0.5 text-center text-xs">
        {WEEKDAYS.map((w) => (
          <div key={w} className="text-gray-500">
            {w}
          </div>
        ))}
        {Array.from({ length: leading }, (_, i) => (
          <div key={`blank-${i}`} />
        ))}
        {dates.map(({ iso, dayNumber, day }) =>
          day ? (
            <button
              key={iso}
              type="button"
              title={dayTooltip(day)}
              disabled={saving}
              onClick={() => onDay(day)}
              className={`rounded py-0.5 tabular-nums ${dayClassOf(day)} ${iso === todayISO ? 'ring-2 ring-amber-400' : ''} ${day.past ? '' : 'opacity-70'}`}
            >
              {dayNumber}
            </button>
          ) : (
            <div key={iso} className="py-0.5 text-gray-300 tabular-nums">
              {dayNumber}
            </div>
          ),
        )}
      </div>
    </div>
  );
}
