// Span snapping shared by the chart's drop and the bulk move: starts go forward and ends back to
// working days, and a moved span keeps its working-day length.
import { describe, expect, it } from 'vitest';
import { dayNumberIso, isoDayNumber, movedWorkingSpan, resizedWorkingSpan, type CalendarRules } from '../../../web/rules';

// 2025-04-05/06 and 04-12/13 are weekends; 04-29 (a Tuesday) is a listed holiday.
const rules: CalendarRules = { saturdayWork: false, sundayWork: false, holidayWork: false, holidays: new Set(['2025-04-29']) };
const n = isoDayNumber;

describe('moved span', () => {
  it.each([
    ['lands on a Saturday and starts on Monday', '2025-04-07', '2025-04-09', '2025-04-12', '2025-04-14', '2025-04-16', 3],
    ['keeps two working days across a weekend', '2025-04-04', '2025-04-07', '2025-04-09', '2025-04-09', '2025-04-10', 2],
    ['an end on a closed day does not shrink the span', '2025-04-02', '2025-04-04', '2025-04-03', '2025-04-03', '2025-04-07', 3],
    ['steps over a listed holiday', '2025-04-25', '2025-04-28', '2025-04-26', '2025-04-28', '2025-04-30', 2],
    ['a move back onto a weekend still snaps forward', '2025-04-14', '2025-04-15', '2025-04-12', '2025-04-14', '2025-04-15', 2],
    ['a span on closed days only counts as one working day', '2025-04-05', '2025-04-06', '2025-04-05', '2025-04-07', '2025-04-07', 1],
  ] as const)('%s', (_name, start, end, to, movedStart, movedEnd, workingDays) => {
    const moved = movedWorkingSpan(n(start), n(end), n(to), rules);
    expect([dayNumberIso(moved.start), dayNumberIso(moved.end), moved.workingDays]).toEqual([movedStart, movedEnd, workingDays]);
  });
});

describe('resized span', () => {
  it.each([
    ['a start dropped on Saturday snaps to Monday', '2025-04-03', '2025-04-10', 'resize_start', '2025-04-05', '2025-04-07', '2025-04-10'],
    ['a start snapped past the end takes the end along', '2025-04-03', '2025-04-06', 'resize_start', '2025-04-06', '2025-04-07', '2025-04-07'],
    ['an end dropped on Sunday snaps back to Friday', '2025-04-07', '2025-04-09', 'resize_end', '2025-04-13', '2025-04-07', '2025-04-11'],
    ['an end dropped on a holiday snaps back', '2025-04-21', '2025-04-25', 'resize_end', '2025-04-29', '2025-04-21', '2025-04-28'],
    ['an end snapped before the start stops at the start', '2025-04-07', '2025-04-09', 'resize_end', '2025-04-06', '2025-04-07', '2025-04-07'],
  ] as const)('%s', (_name, start, end, mode, day, snappedStart, snappedEnd) => {
    const span = resizedWorkingSpan(n(start), n(end), mode, n(day), rules);
    expect([dayNumberIso(span.start), dayNumberIso(span.end)]).toEqual([snappedStart, snappedEnd]);
  });
});
