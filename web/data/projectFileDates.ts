// Dates of a project file as stored: "YYYY-MM-DD" only. Variants that other tools or hand edits
// plausibly wrote and that read one way only (unpadded, slashes or dots, full-width characters)
// are rewritten; anything else, or a day that is no real date from 1900 to 2200, is refused, and
// so is a task's planned pair with one date only or the end before the start. Pure.
import { isDateInEntryRange, MAX_ENTRY_YEAR, MIN_ENTRY_YEAR, plannedPairFault } from '../rules';
import { CONTENT_WRONG, type RowPlace } from './projectFileChecks';

const VARIANT = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$/;

/** The stored form of a date text; null when it has none (empty, or no reading of one day). */
export function storedDateText(text: string): string | null {
  // NFKC turns full-width digits and separators ("２０２６－１１－２０") into ASCII ones.
  const match = VARIANT.exec(text.normalize('NFKC').trim());
  if (!match) return null;
  const date = `${match[1]}-${match[2].padStart(2, '0')}-${match[3].padStart(2, '0')}`;
  return isDateInEntryRange(date) ? date : null;
}

export function wrongDateMessage(place: RowPlace, column: string, value: string): string {
  return `${CONTENT_WRONG}${place}の ${column}「${value}」は${MIN_ENTRY_YEAR}年から${MAX_ENTRY_YEAR}年までの日付（YYYY-MM-DD）ではありません`;
}

/**
 * A date column's value as it is stored: null for a missing or blank one, else its stored form;
 * a text with no such form refuses the file, naming the row and the column.
 */
export function importedDate(value: unknown, place: RowPlace, column: string): string | null {
  if (value === null || value === undefined) return null;
  const text = String(value);
  if (text.trim() === '') return null;
  const date = storedDateText(text);
  if (date === null) throw new Error(wrongDateMessage(place, column, text.length > 40 ? text.slice(0, 40) + '…' : text));
  return date;
}

/**
 * Refuses a task whose planned dates (in their stored form) are one without the other or end
 * before they start, naming the row and the column at fault.
 */
export function checkPlannedPair(place: RowPlace, start: string | null, end: string | null): void {
  switch (plannedPairFault(start, end)) {
    case 'half':
      throw new Error(start === null
        ? `${CONTENT_WRONG}${place}の planned_start がありません（planned_end「${end}」だけでは期間になりません）`
        : `${CONTENT_WRONG}${place}の planned_end がありません（planned_start「${start}」だけでは期間になりません）`);
    case 'reversed':
      throw new Error(`${CONTENT_WRONG}${place}の planned_end「${end}」が planned_start「${start}」より前です`);
  }
}
