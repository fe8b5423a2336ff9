// Calendar and task rules: pure functions over dates, working days, off days and tasks, with no
// state and no I/O. Other folders import them from here.

export type { Day } from './dates';
export { toIsoDate, normalizeIsoDate, parseIsoDate, addDays, diffDays, isValidDay } from './dates';
export { shiftIso, isoDiff, shiftStoredDate } from './dateTexts';
export {
  isDateInEntryRange,
  dateEntryProblem,
  ENTRY_RANGE_DAYS,
  isStorableDate,
  taskDatesProblem,
  plannedPairFault,
  datesReadable,
  withReadableDates,
  withReadableProjectDates,
  MAX_ENTRY_YEAR,
  MIN_ENTRY_YEAR,
  TASK_DATE_COLUMNS,
  TASK_DATE_LABELS,
  type TaskDateColumn,
  type TaskDates,
} from './dateEntry';

export type { CalendarRules } from './calendar';
export {
  isNonWorkingDay,
  addWorkingDays,
  subtractWorkingDays,
  countWorkingDays,
  nextWorkingDay,
  prevWorkingDay,
} from './calendar';
export { dayNumber, fromDayNumber, isDayNumberInRange, weekdayOf } from './dayNumber';
export {
  isoDayNumber,
  dayNumberIso,
  addWorkingDayNumbers,
  subtractWorkingDayNumbers,
  countWorkingDayNumbers,
  nextWorkingDayNumber,
  prevWorkingDayNumber,
  isNonWorkingDayNumber,
} from './workingDayNumbers';
export { daysFromQuantity, measureEntryProblem, measureEntryRefused, NEGATIVE_MEASURE_MESSAGE, numberOrNull } from './quantity';
export type { MovedSpan } from './spanSnapping';
export { movedWorkingSpan, resizedWorkingSpan } from './spanSnapping';

export { parseOffDays, serializeOffDays, toggleOffDay, shiftOffDays } from './offDays';
export type { ClosedDayContext, ClosedSpan, ClosedDayStyle } from './closedDays';
export { isClosedDay, closedSpans, closedDayStyle } from './closedDays';

export type { TaskFields } from './taskFields';
export type { TaskKind } from './taskKind';
export { taskKind, isNoteTask, withoutNotes, hasPlannedDates } from './taskKind';
export type { ActualDragMode, StatusCounts } from './progress';
export { progressFraction, actualSpan, actualProgressSpan, actualDragPatch, countStatus } from './progress';
export type { WeightMode } from './weights';
export { weightMode, taskWeights } from './weights';
